import QtQuick
import Korvane.Widgets

// Shown while the client starts.
Rectangle {
    color: Theme.pageGrey

    Column {
        anchors.centerIn: parent
        spacing: 10

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Korvane")
            color: Theme.ink
            font.pixelSize: Theme.fontSplashTitle
            font.weight: Font.Bold
            font.letterSpacing: -0.5
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Student Hub")
            color: Theme.muted
            font.pixelSize: Theme.fontSplashTagline
            font.weight: Font.Medium
            font.letterSpacing: 2
        }
    }
}
