import QtQuick
import Korvane.Widgets

// The dark diagonal gradient of the workspace banners with the geometric pattern above it.
Rectangle {
    id: banner

    property bool compact: true

    color: Theme.ink
    clip: true

    // A vertical gradient, turned and large enough to cover the corners.
    Rectangle {
        anchors.centerIn: parent
        width: Math.hypot(banner.width, banner.height)
        height: width
        rotation: -Math.atan2(banner.height, banner.width) * 180 / Math.PI - 90
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.bannerTop }
            GradientStop { position: 0.58; color: Theme.ink }
            GradientStop { position: 1.0; color: Theme.bannerBottom }
        }
    }

    MoroccanHeroBackdrop {
        anchors.fill: parent
        compact: banner.compact
    }
}
