import QtQuick

// Shown while the client starts.
Rectangle {
    color: "#F4F5F7"

    Column {
        anchors.centerIn: parent
        spacing: 10

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Korvane"
            color: "#101828"
            font.pixelSize: 44
            font.weight: Font.Bold
            font.letterSpacing: -0.5
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Student Hub"
            color: "#667085"
            font.pixelSize: 17
            font.weight: Font.Medium
            font.letterSpacing: 2
        }
    }
}
