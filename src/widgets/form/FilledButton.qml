import QtQuick
import Korvane.Widgets

// The filled button of the theme: indigo with a white semi-bold label, or near-black where a
// screen asks for it. While busy it shows a small white progress ring in place of its label and
// cannot be pressed. Disabled, it turns grey with a grey label.
KeyboardButton {
    id: button

    property bool dark: false
    property bool busy: false

    implicitHeight: 44
    implicitWidth: Math.max(88, implicitContentWidth + 32)
    enabled: !busy
    Accessible.name: text
    // Qt Quick Controls publish a press action that clicks nothing: it is wired to the click here.
    Accessible.onPressAction: if (button.enabled) button.clicked()

    FocusRing { controlRadius: Theme.controlRadius }

    contentItem: FilledButtonLabel {
        text: button.text
        busy: button.busy
        color: button.enabled || button.busy ? Theme.onDark : Theme.disabledText
    }
    background: Rectangle {
        radius: Theme.controlRadius
        color: !button.enabled && !button.busy ? Theme.disabledFill
             : button.dark ? (button.down ? Theme.inkPressed : Theme.ink)
                           : (button.down ? Theme.accentPressed : Theme.accent)
        opacity: button.busy ? 0.85 : 1
    }
}
