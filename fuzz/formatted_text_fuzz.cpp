// The normalisation of formatted question text: the tag test, plain-text normalisation, the text
// handed to the HTML renderer, the plain-text reduction of markup and the escaping, and the
// sanitiser that rebuilds markup for the renderer. None of them fails; each keeps the promise its
// header makes.
//
// Input: one text, read both as UTF-8 (as the server's text arrives) and as raw UTF-16 code
// units (so lone surrogates and every invisible character are reached directly).

#include "fuzz_support.h"
#include "utils/formatted_html_sanitizer.h"
#include "utils/formatted_text.h"

#include <QStringList>

#include <algorithm>

using namespace korvane;

namespace {

bool isInvisibleBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x00AD:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
        return true;
    default:
        return false;
    }
}

bool hasInvisibleBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isInvisibleBreak);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The tag pattern "</?[a-zA-Z][^>]*>" by hand: a "<", maybe a "/", a letter, and a ">" later on.
bool holdsTag(const QString& text)
{
    const qsizetype lastClose = text.lastIndexOf(QLatin1Char('>'));
    for (qsizetype i = 0; i < lastClose; ++i) {
        if (text.at(i) != QLatin1Char('<'))
            continue;
        qsizetype letter = i + 1;
        if (letter < text.size() && text.at(letter) == QLatin1Char('/'))
            ++letter;
        if (letter < lastClose && isAsciiLetter(text.at(letter)))
            return true;
    }
    return false;
}

QString unescapeHtml(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

bool isBlankAtEnds(const QString& text)
{
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    return !text.isEmpty() && (blank(text.front()) || blank(text.back()));
}

// What the sanitiser hands on: every "<" opens a tag of its allowlist that closes with ">",
// no tag names a resource or holds an entity, an escape or a comment, the tags nest properly,
// and text holds no ">".
void checkSanitized(const QString& safe)
{
    static const QStringList allowed = QStringLiteral(
        "p div center blockquote pre br hr ul ol dl li dt dd table thead tbody tfoot tr td th caption font h1 h2 "
        "h3 h4 h5 h6 b strong i em u s strike del ins sub sup code tt kbd samp var small big span cite q abbr "
        "dfn nobr")
                                           .split(QLatin1Char(' '));
    QStringList open;
    qsizetype at = 0;
    while (at < safe.size()) {
        const qsizetype tagStart = safe.indexOf(QLatin1Char('<'), at);
        const qsizetype textEnd = tagStart < 0 ? safe.size() : tagStart;
        FUZZ_CHECK(!QStringView(safe).mid(at, textEnd - at).contains(QLatin1Char('>')));
        if (tagStart < 0)
            break;
        const qsizetype tagEnd = safe.indexOf(QLatin1Char('>'), tagStart);
        FUZZ_CHECK(tagEnd > tagStart);
        const QString tag = safe.mid(tagStart + 1, tagEnd - tagStart - 1);
        for (const char* resource : { "src", "href", "url", "import", "background=", "\\", "&", "/*", "<", "(" }) {
            if (QLatin1String(resource) == QLatin1String("(")) {
                // Only rgb() and rgba() hold a parenthesis.
                FUZZ_CHECK(tag.count(QLatin1Char('('))
                    == tag.count(QLatin1String("rgb("), Qt::CaseInsensitive)
                        + tag.count(QLatin1String("rgba("), Qt::CaseInsensitive));
            } else {
                FUZZ_CHECK(!tag.contains(QLatin1String(resource), Qt::CaseInsensitive));
            }
        }
        const bool closing = tag.startsWith(QLatin1Char('/'));
        const bool empty = tag.endsWith(QLatin1String(" /"));
        const QString name = tag.mid(closing ? 1 : 0).section(QLatin1Char(' '), 0, 0);
        FUZZ_CHECK(allowed.contains(name));
        if (closing) {
            FUZZ_CHECK(!open.isEmpty() && open.back() == name);
            open.removeLast();
        } else if (!empty) {
            open.append(name);
        }
        at = tagEnd + 1;
    }
    FUZZ_CHECK(open.isEmpty());
}

void checkSanitizer(const QString& markup)
{
    const std::optional<QString> safe = sanitizeFormattedHtml(markup);
    if (!safe)
        return;
    checkSanitized(*safe);
    FUZZ_CHECK(sanitizeFormattedHtml(*safe) == safe);
    // Past looser bounds, the same markup still comes out the same.
    FUZZ_CHECK(sanitizeFormattedHtml(markup, FormattedHtmlBounds { 8, 8, 32, 100000, 80 }) == safe);
}

void check(const QString& text)
{
    checkSanitizer(text);
    checkSanitizer(normalizeFormattedHtml(text));

    FUZZ_CHECK(looksLikeMarkup(text) == holdsTag(text));

    const QString plain = normalizePlainFormattedText(text);
    FUZZ_CHECK(!plain.contains(QLatin1Char('\r')) && !hasInvisibleBreak(plain));
    FUZZ_CHECK(normalizePlainFormattedText(plain) == plain);
    FUZZ_CHECK(stripInvisibleBreakChars(plain) == plain);

    const QString escaped = escapeHtml(text);
    for (const char special : { '<', '>', '"', '\'' })
        FUZZ_CHECK(!escaped.contains(QLatin1Char(special)));
    FUZZ_CHECK(unescapeHtml(escaped) == text);

    const QString html = normalizeFormattedHtml(text);
    if (plain.trimmed().isEmpty()) {
        FUZZ_CHECK(html.isEmpty());
    } else if (looksLikeMarkup(plain)) {
        FUZZ_CHECK(html == plain);
    } else {
        // Plain text reaches the renderer escaped, each line break a "<br />", nothing lost.
        FUZZ_CHECK(!html.contains(QLatin1Char('\n')));
        QString lines = html;
        lines.replace(QLatin1String("<br />"), QLatin1String("\n"));
        FUZZ_CHECK(!lines.contains(QLatin1Char('<')) && !lines.contains(QLatin1Char('>')));
        FUZZ_CHECK(unescapeHtml(lines) == plain);
    }

    const QString reduced = plainTextFromFormattedHtml(text);
    FUZZ_CHECK(!hasInvisibleBreak(reduced));
    FUZZ_CHECK(!isBlankAtEnds(reduced));
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')))
        FUZZ_CHECK(reduced == stripInvisibleBreakChars(text).trimmed());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check(fuzz::text(data, size));
    check(QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2)));
    return 0;
}
