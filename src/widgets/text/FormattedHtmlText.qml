import QtQuick
import Korvane.Widgets

// A question or correction text in the caller's style (font, colour, line height): plain text
// wraps as it is; markup goes through the rich-text engine, laid out at once. Links lead nowhere:
// nothing outside the exam opens from a question.
Text {
    property string source

    readonly property string normalized: FormattedTextSupport.plain(source)
    readonly property bool markup: FormattedTextSupport.isMarkup(normalized)

    text: markup ? FormattedTextSupport.html(normalized) : normalized
    textFormat: markup ? Text.RichText : Text.PlainText
    wrapMode: Text.Wrap
}
