import QtQuick
import Korvane.Widgets

// The start-up screen: the logo grows and fades in while the controller runs its checks.
// Its bar shows only the window buttons, and still drags the window.
Rectangle {
    id: splash

    required property QtObject controller

    color: "#F4F5F7"

    DraggableWindow {
        anchors.fill: parent
        showLogo: false
        heroLogo: false

        Item {}
    }

    Column {
        id: logo

        anchors.centerIn: parent
        width: 280
        spacing: 10
        opacity: 0
        scale: 0.9
        Accessible.role: Accessible.Graphic
        Accessible.name: "Korvane - Student Hub"

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Korvane"
            color: "#101828"
            font.pixelSize: 52
            font.weight: Font.Bold
            font.letterSpacing: -0.5
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "STUDENT HUB"
            color: "#667085"
            font.pixelSize: 15
            font.weight: Font.DemiBold
            font.letterSpacing: 3
        }
    }

    ParallelAnimation {
        running: true

        NumberAnimation {
            target: logo
            property: "scale"
            from: 0.9
            to: 1.05
            duration: splash.controller.logoAnimationMs
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: logo
            property: "opacity"
            from: 0
            to: 1
            duration: splash.controller.logoAnimationMs * 0.6
            easing.type: Easing.InQuad
        }
    }
}
