/*
 * Tells plain text from markup and turns either into markup for the rich-text engine or into
 * readable plain text. Each function that matches a pattern first repairs the UTF-16, directly or
 * through stripInvisibleBreakChars. Where invisible characters are removed, this happens before
 * tags are looked for, so one hidden just after a "<" cannot keep the tag from being recognised.
 */
#include "utils/formatted_text.h"

#include <QRegularExpression>

namespace korvane {

namespace {

// The regular expressions match nothing at all in text that is not valid UTF-16, so a lone
// surrogate (text pasted or cut mid-character) would let every tag and invisible character
// through; it stands for no character anyway and is shown as the replacement character.
QString withValidUtf16(const QString& text)
{
    if (QStringView(text).isValidUtf16())
        return text;
    QString valid = text;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QChar c = valid.at(i);
        // Steps over the low half of a real pair; otherwise the next turn would take it for a lone
        // surrogate and replace it.
        if (c.isHighSurrogate() && i + 1 < valid.size() && valid.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            valid[i] = QChar::ReplacementCharacter;
    }
    return valid;
}

const QRegularExpression& htmlTagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("</?[a-zA-Z][^>]*>"));
    return pattern;
}

const QRegularExpression& invisibleBreakCharsPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[\\x{00AD}\\x{200B}\\x{200C}\\x{200D}\\x{2060}\\x{FEFF}]"));
    return pattern;
}

QString unifiedLineEnds(QString text)
{
    // Pairs go first: were the lone "\r" replaced earlier, each "\r\n" would become two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// QString::trimmed leaves the byte order mark, which counts as white space here.
QString trimmedWithByteOrderMarks(const QString& text)
{
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    // Stops at start, so an all-blank text gives an empty string.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool looksLikeMarkup(const QString& text)
{
    return htmlTagPattern().match(withValidUtf16(text)).hasMatch();
}

QString stripInvisibleBreakChars(const QString& text)
{
    QString stripped = withValidUtf16(text);
    stripped.remove(invisibleBreakCharsPattern());
    return stripped;
}

QString normalizePlainFormattedText(const QString& text)
{
    return stripInvisibleBreakChars(unifiedLineEnds(text));
}

QString escapeHtml(const QString& text)
{
    QString escaped = text;
    // The ampersand goes first, or it would escape those the next lines add: "<" would end as
    // "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

QString normalizeFormattedHtml(const QString& text)
{
    QString normalized = normalizePlainFormattedText(text);
    // Tested after the removal, so a text of zero-width spaces alone counts as blank.
    if (normalized.trimmed().isEmpty())
        return {};
    if (looksLikeMarkup(normalized))
        return normalized;
    // Escaping comes before the line breaks, whose own brackets would otherwise be escaped: "a <
    // b\nc" gives "a &lt; b<br />c".
    return escapeHtml(normalized).replace(QLatin1Char('\n'), QStringLiteral("<br />"));
}

QString plainTextFromFormattedHtml(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blockEnd(
        QStringLiteral("</(p|div|li|h[1-6])>"), QRegularExpression::CaseInsensitiveOption);
    // The "\b" keeps longer names that begin with "li", such as "<link>", from becoming bullets.
    static const QRegularExpression listItem(QStringLiteral("<li\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));

    QString plain = stripInvisibleBreakChars(text);
    // Tags that carry layout become characters before anyTag deletes the rest:
    // "<ul><li>A</li><li>B</li></ul>" gives "• A" and "• B" on two lines, the last line end being
    // trimmed.
    plain.replace(lineBreak, QStringLiteral("\n"));
    plain.replace(blockEnd, QStringLiteral("\n"));
    plain.replace(listItem, QStringLiteral("\u2022 "));
    plain.replace(anyTag, QString());
    // Entities are decoded once the tags are gone, so an escaped "&lt;b&gt;" stays as the visible
    // text "<b>".
    plain.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    plain.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    plain.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    plain.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    plain.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    plain.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    return trimmedWithByteOrderMarks(plain);
}

} // namespace korvane
