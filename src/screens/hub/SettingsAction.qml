import QtQuick
import Korvane.Widgets

// One row of the settings dialog: icon box, label, value and a chevron.
Item {
    id: row

    property string icon
    property string label
    property string value

    signal triggered

    height: 60
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("%1 : %2").arg(label).arg(value)
    Accessible.onPressAction: row.triggered()
    activeFocusOnTab: true
    Keys.onSpacePressed: row.triggered()
    Keys.onReturnPressed: row.triggered()

    Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        radius: Theme.cornerCard
        color: area.containsMouse ? Theme.sandHover : "transparent"
    }

    Rectangle {
        id: iconBox

        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: Theme.controlRadius
        color: Theme.sand

        AppIcon { anchors.centerIn: parent; icon: row.icon; size: 18; color: Theme.ink }
    }

    Text {
        anchors.left: iconBox.right
        anchors.leftMargin: 12
        anchors.right: valueText.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        color: Theme.ink
        font.pixelSize: Theme.fontControl
        font.weight: Font.Bold
    }

    Text {
        id: valueText

        anchors.right: chevron.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        textFormat: Text.PlainText
        color: Theme.muted
        font.pixelSize: Theme.fontBody
    }

    AppIcon {
        id: chevron

        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        icon: "chevron-right"
        size: 16
        color: Theme.placeholder
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.triggered()
    }
}
