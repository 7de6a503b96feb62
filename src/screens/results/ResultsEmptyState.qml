import QtQuick
import Korvane.Widgets

// Nothing to show: a lightbulb with a question mark.
Column {
    spacing: Theme.space6
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Aucune donnee disponible")

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: 72
        radius: width / 2
        color: Theme.sand

        AppIcon {
            objectName: "emptyStateIcon"
            anchors.centerIn: parent
            icon: "bulb-question"
            size: 36
            color: Theme.sandInk
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Aucune donnee disponible")
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontControl
        font.weight: Font.DemiBold
    }
}
