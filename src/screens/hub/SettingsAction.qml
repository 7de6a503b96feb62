import QtQuick
import Korvane.Widgets

// One row of the settings dialog: icon box, label, value and a chevron. A `danger` row is an
// irreversible step, drawn in red. The row under the keyboard's focus is tinted as under the pointer.
Item {
    id: row

    property string icon
    property string label
    property string value
    property bool danger: false

    signal triggered

    height: 60
    Accessible.role: Accessible.Button
    Accessible.name: value.length > 0 ? qsTr("%1 : %2").arg(label).arg(value) : label
    Accessible.onPressAction: row.triggered()
    activeFocusOnTab: true
    Keys.onSpacePressed: event => {
        if (!event.isAutoRepeat) row.triggered()
    }
    Keys.onReturnPressed: event => {
        if (!event.isAutoRepeat) row.triggered()
    }

    FocusRing { controlRadius: Theme.cornerCard; inset: true }

    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.space2
        radius: Theme.cornerCard
        color: area.containsMouse || row.activeFocus ? (row.danger ? Theme.dangerSoft : Theme.sandHover) : "transparent"
    }

    Rectangle {
        id: iconBox

        anchors.left: parent.left
        anchors.leftMargin: Theme.space7
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: Theme.controlRadius
        color: row.danger ? Theme.dangerSoft : Theme.sand
        border.color: row.danger ? Theme.dangerBorder : "transparent"

        AppIcon { anchors.centerIn: parent; icon: row.icon; size: 18; color: row.danger ? Theme.danger : Theme.ink }
    }

    Text {
        anchors.left: iconBox.right
        anchors.leftMargin: Theme.space6
        anchors.right: valueText.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        color: row.danger ? Theme.dangerText : Theme.ink
        font.pixelSize: Theme.fontControl
        font.weight: Font.Bold
    }

    Text {
        id: valueText

        anchors.right: chevron.left
        anchors.rightMargin: Theme.space3
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        visible: row.value.length > 0
        textFormat: Text.PlainText
        color: Theme.muted
        font.pixelSize: Theme.fontBody
    }

    AppIcon {
        id: chevron

        anchors.right: parent.right
        anchors.rightMargin: Theme.space7
        anchors.verticalCenter: parent.verticalCenter
        icon: "chevron-right"
        size: 16
        color: row.danger ? Theme.dangerBorder : Theme.placeholder
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.triggered()
    }
}
