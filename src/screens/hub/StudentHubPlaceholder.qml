import QtQuick
import Korvane.Widgets

// Stands for a screen still to be built, with a way back.
Rectangle {
    id: placeholder

    required property QtObject controller

    color: Theme.pageGrey

    CustomTitleBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Korvane - Student Hub"
        backgroundColor: parent.color
        showLogo: true
        heroLogo: true
    }

    Column {
        anchors.centerIn: parent
        spacing: 20

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Bientot disponible"
            color: Theme.ink
            font.pixelSize: 28
            font.weight: Font.Bold
        }
        FilledButton {
            objectName: "backButton"
            anchors.horizontalCenter: parent.horizontalCenter
            dark: true
            text: "Retour"
            onClicked: placeholder.controller.back()
        }
    }
}
