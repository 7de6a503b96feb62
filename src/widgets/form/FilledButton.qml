import QtQuick
import QtQuick.Controls
import Korvane.Widgets

// The filled button of the theme: indigo with a white semi-bold label, or near-black where a
// screen asks for it. While busy it shows a small white progress ring in place of its label and
// cannot be pressed.
Button {
    id: button

    property bool dark: false
    property bool busy: false

    implicitHeight: 44
    implicitWidth: Math.max(88, label.implicitWidth + 32)
    enabled: !busy
    focusPolicy: Qt.NoFocus
    Accessible.name: text

    contentItem: Item {
        Text {
            id: label
            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            textFormat: Text.PlainText
            color: Theme.onDark
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        BusyIndicator {
            objectName: "busyRing"
            anchors.centerIn: parent
            visible: button.busy
            running: visible
            width: 22
            height: 22
            // The style's own padding would shrink the ring to 10 pixels inside these 22.
            padding: 0
            palette.dark: Theme.onDark
        }
    }
    background: Rectangle {
        radius: Theme.controlRadius
        color: button.dark ? (button.down ? Theme.inkPressed : Theme.ink)
                           : (button.down ? Theme.accentPressed : Theme.accent)
        opacity: button.busy ? 0.85 : 1
    }
}
