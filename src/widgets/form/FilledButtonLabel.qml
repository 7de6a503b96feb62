import QtQuick
import QtQuick.Controls.Basic
import Korvane.Widgets

// The filled button's content: its white label, or a small white progress ring in its place
// while busy. As wide as the label either way, so the button keeps its width.
Item {
    id: root

    property string text
    property bool busy: false
    property color color: Theme.onDark

    implicitWidth: label.implicitWidth

    Text {
        id: label
        anchors.centerIn: parent
        visible: !root.busy
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontControl
        font.weight: Font.DemiBold
    }
    BusyIndicator {
        objectName: "busyRing"
        anchors.centerIn: parent
        visible: root.busy
        running: visible
        width: 22
        height: 22
        // The style's own padding would shrink the ring to 10 pixels inside these 22.
        padding: 0
        palette.dark: Theme.onDark
    }
}
