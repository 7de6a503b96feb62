import QtQuick
import Korvane.Widgets
import Korvane.Screens.Splash

// The start-up screen: the logo grows and fades in while the controller runs its checks.
// Its bar shows only the window buttons, and still drags the window.
Rectangle {
    id: splash

    required property SplashScreenController controller

    color: Theme.pageGrey

    DraggableWindow {
        anchors.fill: parent
        showLogo: false
        heroLogo: false

        Item {}
    }

    Image {
        id: logo
        objectName: "splashLogo"
        property string heroTag: "app_logo"

        anchors.centerIn: parent
        width: 280
        height: 280 * 280 / 770
        source: "qrc:/assets/images/dastrel_logo.png"
        sourceSize.width: 560
        fillMode: Image.PreserveAspectFit
        smooth: true
        // Decoded off the interface thread: the window's first frame does not wait for it, and
        // the logo is still transparent when it arrives.
        asynchronous: true
        opacity: 0
        scale: 0.9
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Korvane - Student Hub")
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
