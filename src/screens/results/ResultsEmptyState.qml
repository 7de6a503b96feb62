import QtQuick
import Korvane.Widgets

// Nothing to show: a lightbulb with a question mark.
Column {
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: "Aucune donnee disponible"

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: 72
        radius: 36
        color: "#F3EEE6"

        AppIcon {
            anchors.centerIn: parent
            icon: "bulb"
            size: 32
            color: "#6B5B45"
        }
        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            width: 22
            height: 22
            radius: 11
            color: "#6B5B45"
            Text {
                anchors.centerIn: parent
                text: "?"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Aucune donnee disponible"
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }
}
