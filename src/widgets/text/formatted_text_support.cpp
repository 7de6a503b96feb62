/*
 * Thin forwarding to the formatted-text utilities; both html() overloads normalise first and
 * sanitise last, so what they return is always the sanitiser's output or an empty string.
 */
#include "formatted_text_support.h"

#include "utils/formatted_html_sanitizer.h"
#include "utils/formatted_text.h"

namespace korvane {

bool FormattedTextSupport::isMarkup(const QString& text)
{
    return looksLikeMarkup(text);
}

QString FormattedTextSupport::plain(const QString& text)
{
    return normalizePlainFormattedText(text);
}

QString FormattedTextSupport::html(const QString& text)
{
    return sanitizeFormattedHtml(normalizeFormattedHtml(text)).value_or(QString());
}

QString FormattedTextSupport::html(
    const QString& text, const QString& codeFamily, int codePixelSize, const QColor& codeTint)
{
    // HexRgb leaves out the alpha channel, so a translucent tint is passed on as its opaque
    // colour.
    return sanitizeFormattedHtml(normalizeFormattedHtml(text), {},
        FormattedHtmlCodeLook { codeFamily, codePixelSize, codeTint.name(QColor::HexRgb) })
        .value_or(QString());
}

QString FormattedTextSupport::textContent(const QString& text)
{
    return plainTextFromFormattedHtml(text);
}

} // namespace korvane
