import QtQuick
import Korvane.Widgets

// One action of the alert dialog: filled in its tint, outlined, or bare text.
KeyboardButton {
    id: action

    // "filled", "outlined" or "text".
    property string kind: "filled"
    property color tint: Theme.ink

    // The toolkit's own press action clicks nothing.
    Accessible.onPressAction: if (action.enabled) action.clicked()
    leftPadding: kind === "text" ? Theme.space6 : Theme.space9
    rightPadding: leftPadding
    topPadding: 9
    bottomPadding: 9
    font.pixelSize: Theme.fontBody
    font.weight: Font.DemiBold

    FocusRing { controlRadius: Theme.controlRadius }

    contentItem: Text {
        text: action.text
        textFormat: Text.PlainText
        font: action.font
        color: !action.enabled ? Theme.disabledText : action.kind === "filled" ? Theme.onDark : action.tint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitHeight: 38
        radius: Theme.controlRadius
        color: {
            if (!action.enabled)
                return action.kind === "filled" ? Theme.disabledFill : "transparent";
            if (action.kind === "filled")
                return action.down ? Qt.darker(action.tint, 1.25)
                     : action.hovered ? Qt.lighter(action.tint, 1.25) : action.tint;
            return action.down || action.hovered
                    ? Qt.rgba(action.tint.r, action.tint.g, action.tint.b, 0.08) : "transparent";
        }
        border.width: action.kind === "outlined" ? 1 : 0
        border.color: action.enabled ? action.tint : Theme.disabledText
    }
}
