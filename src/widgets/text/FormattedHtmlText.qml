import QtQuick
import Korvane.Widgets

// A question or correction text in the caller's style (font, colour, line height): plain text
// wraps as it is; markup goes through the rich-text engine, laid out at once, but only as the
// sanitiser rebuilds it: nothing in it names a file or an address, so the engine opens nothing,
// and links are their text. Markup too deep or too large to lay out shows the text it holds.
Text {
    property string source

    readonly property string normalized: FormattedTextSupport.plain(source)
    readonly property bool tagged: FormattedTextSupport.isMarkup(normalized)
    readonly property string safeMarkup: tagged ? FormattedTextSupport.html(normalized) : ""
    readonly property bool markup: safeMarkup.length > 0

    text: markup ? safeMarkup : tagged ? FormattedTextSupport.textContent(normalized) : normalized
    textFormat: markup ? Text.RichText : Text.PlainText
    wrapMode: Text.Wrap
}
