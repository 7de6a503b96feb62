#include "formatted_text_support.h"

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
    return normalizeFormattedHtml(text);
}

} // namespace korvane
