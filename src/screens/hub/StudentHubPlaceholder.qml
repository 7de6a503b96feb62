import QtQuick

// Stands where the hub will be, so sign-in has somewhere to lead.
Rectangle {
    property QtObject controller

    color: "#F4F5F7"

    Text {
        anchors.centerIn: parent
        text: "Espace étudiant"
        color: "#101828"
        font.pixelSize: 28
        font.weight: Font.Bold
    }
}
