import QtQuick
import Korvane.Widgets

// A white card of the profile dialog: a small grey label over its content.
Rectangle {
    id: card

    property string label
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 32
    radius: Theme.cornerPanel
    color: Theme.surface
    border.color: Theme.sandBorder

    Column {
        id: column

        x: 16
        y: 16
        width: card.width - 32
        spacing: Theme.space4

        Text {
            text: card.label
            textFormat: Text.PlainText
            color: Theme.placeholder
            font.pixelSize: Theme.fontCaption
            font.weight: Font.DemiBold
        }
    }
}
