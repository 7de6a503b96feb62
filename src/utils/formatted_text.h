#pragma once

#include <QString>

namespace korvane {

// The texts the server writes for questions and corrections arrive as plain text or as an HTML
// fragment. A text is markup when it holds something shaped like a tag: "<", an optional "/", an
// ASCII letter, then anything up to ">". So "a < b" and "<3" stay plain, "x<y et y>z" does not.
bool looksLikeMarkup(const QString& text);

// Line ends unified to "\n" and invisible break characters (soft hyphen, zero-width space,
// non-joiner and joiner, word joiner, byte order mark) removed.
QString normalizePlainFormattedText(const QString& text);

// Ready for the rich-text renderer: blank text gives "", markup is passed on as it is, and plain
// text is escaped with its line breaks turned into "<br />".
QString normalizeFormattedHtml(const QString& text);

// Markup reduced to readable plain text, for the places that cannot show markup.
QString plainTextFromFormattedHtml(const QString& text);

QString escapeHtml(const QString& text);
// Also makes each lone surrogate U+FFFD, as the functions above do before reading the text.
QString stripInvisibleBreakChars(const QString& text);

} // namespace korvane
