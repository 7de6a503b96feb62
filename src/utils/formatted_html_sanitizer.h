#pragma once

#include <QString>

#include <optional>

namespace korvane {

// What the rich-text engine may be given of the server's markup. The engine reads local files
// itself for images, style sheets and backgrounds (a "file://host/..." address is a share on
// another machine, "file:///dev/zero" never ends), and lays nested tables out in time that
// doubles per level, so markup is rebuilt from an allowlist before any view sees it:
// - only the tags of question text (paragraphs, divisions, headings, line breaks, lists, tables,
//   preformatted text, inline formatting) stay, each with the few attributes it needs, whose
//   values are colours, alignments or small numbers; every other tag goes, its text stays;
// - nothing that names a resource survives: no image, link target, background, base, link,
//   style sheet, and only style declarations of an allowlist whose values cannot hold "url(";
// - links are shown as their text;
// - the result is well formed: every element is closed, text holds no "<" or ">".
// The engine lays every table cell out twice, so work doubles with each table around an
// element: what one text may hold is counted in elements, each counting 2^n inside n tables,
// and its text as one element per 80 characters, weighed the same way.
struct FormattedHtmlBounds {
    int tableDepth = 4; // tables open inside each other
    int listDepth = 4; // lists (ul, ol, dl) open inside each other
    int depth = 16; // elements of any kind open inside each other
    int elements = 2000; // weighed as above
    int charactersPerElement = 80;
};

// How code (pre, code, tt, kbd, samp) is drawn whatever the text around it looks like: the
// engine would draw it in the caller's font, which for a question is its large bold statement.
// Its family, size and tint replace the author's; the author's other declarations stay.
struct FormattedHtmlCodeLook {
    QString family;
    int pixelSize = 14;
    QString tint; // "#rrggbb", behind the code
};

// The safe markup, or nothing when the text goes past one of `bounds`: it is then shown as the
// plain text it holds. With a `code` look, every code element carries it.
std::optional<QString> sanitizeFormattedHtml(const QString& markup, const FormattedHtmlBounds& bounds = {},
    const std::optional<FormattedHtmlCodeLook>& code = std::nullopt);

} // namespace korvane
