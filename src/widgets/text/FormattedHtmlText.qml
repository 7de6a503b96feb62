import QtQuick
import Korvane.Widgets

// A question or correction text in the caller's style (font, colour, line height): plain text
// wraps as it is; markup goes through the rich-text engine, laid out at once, but only as the
// sanitiser rebuilds it: nothing in it names a file or an address, so the engine opens nothing,
// and links are their text. Markup too deep or too large to lay out shows the text it holds.
// Code in the markup is drawn as the code editor draws it, at the size of running text, on a
// tint, whatever the caller's style: a question's statement is large and bold.
Text {
    property string source
    property string codeFamily: Theme.fontCode
    property int codePixelSize: Theme.fontBody
    property color codeTint: Theme.codeTint

    readonly property string normalized: FormattedTextSupport.plain(source)
    readonly property bool tagged: FormattedTextSupport.isMarkup(normalized)
    readonly property string safeMarkup: tagged ? FormattedTextSupport.html(normalized, codeFamily, codePixelSize, codeTint) : ""
    readonly property bool markup: safeMarkup.length > 0

    text: markup ? safeMarkup : tagged ? FormattedTextSupport.textContent(normalized) : normalized
    textFormat: markup ? Text.RichText : Text.PlainText
    wrapMode: Text.Wrap
}
