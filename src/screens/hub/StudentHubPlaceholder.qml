import QtQuick
import Korvane.Widgets

// Stands where the hub will be, so sign-in has somewhere to lead.
Rectangle {
    property QtObject controller

    color: "#F4F5F7"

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
        color: "#101828"
        font.pixelSize: 28
        font.weight: Font.Bold
    }
}
