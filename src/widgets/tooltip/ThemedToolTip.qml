import QtQuick
import QtQuick.Controls.Basic as Basic
import Korvane.Widgets

// The hint shown over a control under the pointer, in the theme's look: a white card with the
// sand hairline and dark caption text, instead of the toolkit's pale yellow box. Declared inside
// the control it explains, it shows above it.
Basic.ToolTip {
    id: tip

    objectName: "themedToolTip"
    padding: Theme.space4
    leftPadding: Theme.space5
    rightPadding: Theme.space5
    margins: Theme.space3
    font.pixelSize: Theme.fontCaption
    font.weight: Font.DemiBold

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        color: Theme.ink
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: Theme.cornerSmall
        color: Theme.surface
        border.color: Theme.sandOutline
    }
}
