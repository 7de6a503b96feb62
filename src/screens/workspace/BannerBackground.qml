import QtQuick
import Korvane.Widgets

// The dark diagonal gradient of the workspace banners with the geometric pattern above it, rounded
// at its corners like the container it stands in. Both are painted in one pass that cuts away what
// lies outside the corners: the software renderer cannot clip children to a rounded shape.
Item {
    id: banner

    property bool compact: true
    property real radius: 0
    // A band at the top of a rounded dialog rounds its top corners only.
    property real topRadius: radius
    property real bottomRadius: radius

    MoroccanHeroBackdrop {
        objectName: "bannerBackdrop"
        anchors.fill: parent
        compact: banner.compact
        topRadius: banner.topRadius
        bottomRadius: banner.bottomRadius
        fillStart: Theme.bannerTop
        fillMiddle: Theme.ink
        fillEnd: Theme.bannerBottom
    }
}
