pragma ComponentBehavior: Bound

import QtQuick
import Korvane.Widgets
import Korvane.Screens.Results

// A matching answer in its tinted box: one line per pair, in the answer's order, or the raw text
// when the answer could not be read as pairs.
Rectangle {
    id: root

    property string text
    property list<matchingEntry> entries
    property color accent: Theme.muted

    readonly property bool hasEntries: entries.length > 0

    implicitWidth: 480
    // Both texts keep their last line's extra spacing below them; the box pads both sides alike.
    implicitHeight: (hasEntries ? pairs.height : raw.implicitHeight) - (raw.lineHeight - 1) * pairMetrics.height + 2 * 12
    radius: Theme.controlRadius
    color: Qt.rgba(accent.r, accent.g, accent.b, 0.06)
    border.width: 1
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.18)

    Column {
        id: pairs
        visible: root.hasEntries
        x: 14
        y: 12
        width: root.width - 2 * 14
        spacing: Theme.space3

        Repeater {
            model: root.hasEntries ? root.entries : []
            delegate: Item {
                id: entry

                required property matchingEntry modelData
                required property int index
                width: pairs.width
                height: pair.implicitHeight

                Rectangle {
                    // Centred on the words of the pair's first row, which may wrap.
                    y: pairMetrics.ascent - pairMetrics.xHeight / 2 - height / 2
                    width: 6
                    height: 6
                    radius: width / 2
                    color: root.accent
                }
                Text {
                    id: pair
                    objectName: "pair" + (entry.index + 1)
                    x: 16
                    width: parent.width - x
                    text: entry.modelData.styledLine
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontBody
                    // Verbatim: no ligature of the font turns "->" into an arrow.
                    font.preferShaping: false
                    lineHeight: 1.35
                    color: Theme.ink
                }
            }
        }
    }

    FontMetrics {
        id: pairMetrics
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
    }

    // Not read as markup: it is the student's text as stored.
    Text {
        id: raw
        objectName: "rawAnswer"
        visible: !root.hasEntries
        x: 14
        y: 12
        width: root.width - 2 * 14
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontBody
        // Verbatim: no ligature of the font turns "->" into an arrow.
        font.preferShaping: false
        lineHeight: 1.35
        color: Theme.ink
    }
}
