import QtQuick
import Korvane.Widgets

// Stands where the hub will be, so sign-in has somewhere to lead.
Rectangle {
    property QtObject controller

    color: Theme.pageGrey

    CustomTitleBar {
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Korvane - Student Hub"
        backgroundColor: parent.color
        showLogo: true
        heroLogo: true
    }

    Text {
        anchors.centerIn: parent
        text: "Espace étudiant"
        color: Theme.ink
        font.pixelSize: 28
        font.weight: Font.Bold
    }
}
