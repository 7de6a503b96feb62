/*
 * Rewrites markup as a small, well-formed subset of HTML, in a single pass over the input.
 * Sanitizer::run hands each stretch to readText or readMarkup; a start tag found in the tags()
 * table goes through placeInStructure, which writes the end tags it implies, and then push, while
 * an end tag goes through closeDownTo. Attribute values pass through safeValue, which returns a
 * checked form or nothing. The stack of open elements is shared by all these steps and decides
 * what may be closed. Work and nesting are counted along the way, and going past a bound ends the
 * pass without a result.
 */
#include "utils/formatted_html_sanitizer.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <string_view>
#include <vector>

namespace korvane {

namespace {

// What a tag means for nesting: placeInStructure, push and endTag decide by kind. Paragraphs,
// headings and preformatted elements are told apart from others of their kind by name.
enum class Kind {
    Inline,
    Block, // closes an open paragraph
    Break, // br: inline, without content
    Rule, // hr: a block without content
    List, // ul, ol, dl
    ListItem, // li
    DefinitionItem, // dt, dd
    Table,
    TableSection, // thead, tbody, tfoot
    TableRow,
    TableCell, // td, th
    Caption,
};

// How an attribute's value is read; anything that does not read so drops the attribute.
enum class Value {
    Align, // left, right, center, justify
    VerticalAlign, // top, middle, bottom, baseline
    Direction, // ltr, rtl
    Colour, // #hex or a colour name
    Width, // a number of pixels or a percentage
    Border,
    Spacing, // cellspacing, cellpadding
    Span, // colspan, rowspan
    Ordinal, // start, value
    ListType, // 1, a, A, i, I, disc, circle, square
    FontSize, // 1 to 7, or +n / -n
    FontFace,
    Style,
};

// The name views a string literal of the table, so it needs no owner.
struct Attribute {
    std::string_view name;
    Value value;
};

struct Tag {
    std::string_view name;
    Kind kind;
    std::vector<Attribute> attributes; // besides style and dir, which every tag takes
};

// The table is built on first use and not changed afterwards. That matters because the stack of
// open elements holds pointers into it and endTag compares those pointers, so a name must have one
// entry only.
const std::vector<Tag>& tags()
{
    static const std::vector<Tag> all = [] {
        const std::vector<Attribute> blockAlign { { "align", Value::Align } };
        const std::vector<Attribute> cell { { "align", Value::Align }, { "valign", Value::VerticalAlign },
            { "bgcolor", Value::Colour }, { "width", Value::Width }, { "colspan", Value::Span },
            { "rowspan", Value::Span } };
        std::vector<Tag> list {
            { "p", Kind::Block, blockAlign },
            { "div", Kind::Block, blockAlign },
            { "center", Kind::Block, {} },
            { "blockquote", Kind::Block, {} },
            { "pre", Kind::Block, {} },
            { "br", Kind::Break, {} },
            { "hr", Kind::Rule, {} },
            { "ul", Kind::List, { { "type", Value::ListType } } },
            { "ol", Kind::List, { { "type", Value::ListType }, { "start", Value::Ordinal } } },
            { "dl", Kind::List, {} },
            { "li", Kind::ListItem, { { "type", Value::ListType }, { "value", Value::Ordinal } } },
            { "dt", Kind::DefinitionItem, {} },
            { "dd", Kind::DefinitionItem, {} },
            { "table", Kind::Table,
                { { "align", Value::Align }, { "bgcolor", Value::Colour }, { "width", Value::Width },
                    { "border", Value::Border }, { "cellspacing", Value::Spacing },
                    { "cellpadding", Value::Spacing } } },
            { "thead", Kind::TableSection, {} },
            { "tbody", Kind::TableSection, {} },
            { "tfoot", Kind::TableSection, {} },
            { "tr", Kind::TableRow,
                { { "align", Value::Align }, { "valign", Value::VerticalAlign }, { "bgcolor", Value::Colour } } },
            { "td", Kind::TableCell, cell },
            { "th", Kind::TableCell, cell },
            { "caption", Kind::Caption, blockAlign },
            { "font", Kind::Inline,
                { { "color", Value::Colour }, { "size", Value::FontSize }, { "face", Value::FontFace } } },
        };
        for (const std::string_view heading : { "h1", "h2", "h3", "h4", "h5", "h6" })
            list.push_back({ heading, Kind::Block, blockAlign });
        for (const std::string_view inlineTag :
            { "b", "strong", "i", "em", "u", "s", "strike", "del", "ins", "sub", "sup", "code", "tt", "kbd", "samp",
                "var", "small", "big", "span", "cite", "q", "abbr", "dfn", "nobr" })
            list.push_back({ inlineTag, Kind::Inline, {} });
        return list;
    }();
    return all;
}

// Expects a lower-case name, as readName gives it. A null result means the tag is not written; the
// text inside such an element is still read and kept.
const Tag* tagNamed(const QString& name)
{
    const auto& all = tags();
    const auto found = std::find_if(all.begin(), all.end(),
        [&](const Tag& tag) { return QLatin1String(tag.name.data(), qsizetype(tag.name.size())) == name; });
    return found == all.end() ? nullptr : &*found;
}

// Elements whose content is no text to show (scripts, style sheets, titles, frames): they go
// whole, up to their end tag.
bool dropsItsContent(const QString& name)
{
    static const QStringList names { QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("title"),
        QStringLiteral("textarea"), QStringLiteral("xmp"), QStringLiteral("iframe"), QStringLiteral("noembed"),
        QStringLiteral("noframes"), QStringLiteral("noscript"), QStringLiteral("template"),
        QStringLiteral("plaintext") };
    return names.contains(name);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool allOf(const QString& text, bool (*accepted)(QChar))
{
    // Empty text fails, so callers get "at least one character, and all of them accepted" from one
    // test.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), accepted);
}

bool isOneOf(const QString& value, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return value == QLatin1String(word); });
}

// A whole number (nine digits at most), clamped to `maximum`.
std::optional<QString> boundedNumber(const QString& text, int maximum)
{
    // Nine digits at most is 999999999, which fits an int, so toInt cannot overflow. A sign, a
    // unit or a blank fails the digit test.
    if (!allOf(text, isAsciiDigit) || text.size() > 9)
        return std::nullopt;
    // The number is written afresh, so leading zeros go: "007" comes out as "7".
    return QString::number(std::min(text.toInt(), maximum));
}

std::optional<QString> colour(const QString& value)
{
    if (value.startsWith(u'#')) {
        const QString hex = value.mid(1);
        // A lone "#" is refused here, because allOf fails on empty text.
        if (hex.size() <= 8 && allOf(hex, isHexDigit))
            return value;
        return std::nullopt;
    }
    // A name is judged by its letters and length alone, not looked up in a list of colours.
    if (value.size() <= 24 && allOf(value, isAsciiLetter))
        return value;
    return std::nullopt;
}

// A style value of words, colours, small numbers with their units, lists and rgb()/rgba():
// nothing that could name a resource (no "url(", no escape, no comment, no quote but the
// single quotes of a font family), and no length large enough to cost anything to lay out.
bool isSafeStyleValue(const QString& value, bool quotesAllowed)
{
    // Walks the value piece by piece. Every branch either moves i forward or refuses the whole
    // value, so the loop ends. An empty value would pass, which is why safeStyle tests for that
    // first.
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n) {
        const QChar c = value.at(i);
        if (c == u'#') {
            qsizetype end = i + 1;
            while (end < n && isHexDigit(value.at(end)))
                ++end;
            // The run must hold one to eight hex digits: "#fff" has three and passes, "#" has none
            // and fails.
            if (end - i - 1 < 1 || end - i - 1 > 8)
                return false;
            i = end;
        } else if (isAsciiDigit(c)) {
            qsizetype end = i;
            while (end < n && isAsciiDigit(value.at(end)))
                ++end;
            // The limit holds for each run of digits: "999px" passes and "1000px" fails, while
            // "1.125" is two runs, of one and three digits.
            if (end - i > 3)
                return false;
            i = end;
        } else if (c == u'(') {
            // Only rgb( and rgba( open a parenthesis, and hold nothing but numbers.
            qsizetype wordStart = i;
            // The letters before the parenthesis were already stepped over as plain text, so the
            // word is found by going back. In "rgb(1, 2, 3)" the parenthesis is at 3 and the word
            // starts at 0. The whole run of letters is taken, so "xrgb(" is refused.
            while (wordStart > 0 && isAsciiLetter(value.at(wordStart - 1)))
                --wordStart;
            const QString word = value.mid(wordStart, i - wordStart).toLower();
            if (word != QLatin1String("rgb") && word != QLatin1String("rgba"))
                return false;
            const qsizetype close = value.indexOf(u')', i);
            if (close < 0)
                return false;
            for (qsizetype k = i + 1; k < close; ++k) {
                const QChar inner = value.at(k);
                if (!isAsciiDigit(inner) && inner != u' ' && inner != u',' && inner != u'.' && inner != u'%')
                    return false;
            }
            // The inside has been checked in full, so the walk resumes after the closing
            // parenthesis. A ")" met anywhere else falls to the last branch and is refused.
            i = close + 1;
        } else if (isAsciiLetter(c) || c == u' ' || c == u'.' || c == u',' || c == u'%' || c == u'-'
            || (quotesAllowed && c == u'\'')) {
            ++i;
        } else {
            // All other characters refuse the value. The double quote has to be among them,
            // because the result is later written between double quotes without escaping. A colon,
            // a slash, a backslash and "!" end here too, so a declaration with "!important" is
            // dropped.
            return false;
        }
    }
    return true;
}

// The declarations of a style attribute that only change how text looks.
std::optional<QString> safeStyle(const QString& style)
{
    static const QStringList properties { QStringLiteral("color"), QStringLiteral("background-color"),
        QStringLiteral("font-weight"), QStringLiteral("font-style"), QStringLiteral("font-size"),
        QStringLiteral("font-family"), QStringLiteral("font-variant"), QStringLiteral("text-decoration"),
        QStringLiteral("text-align"), QStringLiteral("text-indent"), QStringLiteral("text-transform"),
        QStringLiteral("vertical-align"), QStringLiteral("white-space"), QStringLiteral("line-height"),
        QStringLiteral("margin"), QStringLiteral("margin-top"), QStringLiteral("margin-bottom"),
        QStringLiteral("margin-left"), QStringLiteral("margin-right"), QStringLiteral("padding"),
        QStringLiteral("padding-top"), QStringLiteral("padding-bottom"), QStringLiteral("padding-left"),
        QStringLiteral("padding-right") };
    QStringList kept;
    // Each declaration is judged alone, so a refused one does not take the others with it: "color:
    // red; position: fixed" gives "color: red".
    for (const QString& declaration : style.split(u';')) {
        // The first colon parts name and value; a second one stays in the value and makes
        // isSafeStyleValue refuse it.
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (value.isEmpty() || !properties.contains(property)
            || !isSafeStyleValue(value, property == QLatin1String("font-family")))
            continue;
        // codeStyle splits the result again at "; " and at the first colon, so this exact form,
        // with the property in lower case, must stay in step with it.
        kept.append(property + QStringLiteral(": ") + value);
    }
    // No result, rather than an empty one, lets the caller leave the attribute out.
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QStringLiteral("; "));
}

// Turns a value as written into the text to put between double quotes, or nothing to drop the
// attribute. attributeText does not escape what it gets, so no branch may let a double quote
// through.
std::optional<QString> safeValue(Value kind, const QString& raw)
{
    // An entity could spell anything once the engine decodes it; no allowed value needs one.
    if (raw.contains(u'&'))
        return std::nullopt;
    const QString value = raw.trimmed();
    const QString lower = value.toLower();
    switch (kind) {
    case Value::Align:
        return isOneOf(lower, { "left", "right", "center", "justify" }) ? std::optional(lower) : std::nullopt;
    case Value::VerticalAlign:
        return isOneOf(lower, { "top", "middle", "bottom", "baseline" }) ? std::optional(lower) : std::nullopt;
    case Value::Direction:
        return isOneOf(lower, { "ltr", "rtl" }) ? std::optional(lower) : std::nullopt;
    case Value::Colour:
        return colour(value);
    case Value::Width:
        // A percentage is capped at 100 and a plain number at 4000: "150%" gives "100%" and "5000"
        // gives "4000". "50px" fits neither form and is dropped.
        if (value.endsWith(u'%')) {
            const auto percent = boundedNumber(value.chopped(1), 100);
            return percent ? std::optional(*percent + u'%') : std::nullopt;
        }
        return boundedNumber(value, 4000);
    case Value::Border:
        return boundedNumber(value, 20);
    case Value::Spacing:
        return boundedNumber(value, 50);
    case Value::Span:
        return boundedNumber(value, 50);
    case Value::Ordinal:
        return boundedNumber(value, 99999);
    // The one-letter types are compared as written, since "a" and "A" number a list differently;
    // the words are accepted in any case.
    case Value::ListType:
        return isOneOf(value, { "1", "a", "A", "i", "I" }) || isOneOf(lower, { "disc", "circle", "square" })
            ? std::optional(value)
            : std::nullopt;
    // One digit, or a sign and one digit: "4" and "+2" pass, "8" fails on its digit, and "12"
    // fails because its first character is not a sign.
    case Value::FontSize:
        return value.size() <= 2 && !value.isEmpty() && isAsciiDigit(value.back()) && value.back() <= u'7'
                && (value.size() == 1 || value.front() == u'+' || value.front() == u'-')
            ? std::optional(value)
            : std::nullopt;
    // Quotes are not accepted, so a list of families has to be written bare, parted by commas.
    case Value::FontFace: {
        const bool plain = value.size() <= 64 && allOf(value, [](QChar c) {
            return isAsciiLetter(c) || isAsciiDigit(c) || c == u' ' || c == u',' || c == u'-';
        });
        return plain ? std::optional(value) : std::nullopt;
    }
    // The one kind whose value may be kept in part.
    case Value::Style:
        return safeStyle(value);
    }
    return std::nullopt;
}

// An attribute as read: the name in lower case, the value without its quotes but otherwise
// untouched. The value is empty when there was no "=".
struct RawAttribute {
    QString name;
    QString value;
};

// The tags that take the caller's code look, when one is given: one block and four inline
// elements.
bool isCode(const Tag& tag)
{
    return isOneOf(QLatin1String(tag.name.data(), qsizetype(tag.name.size())), { "pre", "code", "tt", "kbd", "samp" });
}

// The look's declarations, then those of the author's safe `style` that it leaves alone. Written
// so, a second pass gives the same text.
QString codeStyle(const FormattedHtmlCodeLook& look, const std::optional<QString>& authored)
{
    // The author's value for these properties is dropped even when the look adds no background of
    // its own. The look's own declarations are thus also dropped when the output is read again,
    // and written anew just once.
    static const QStringList taken { QStringLiteral("font-family"), QStringLiteral("font-size"),
        QStringLiteral("font-weight"), QStringLiteral("background-color") };
    static const QRegularExpression notInAName(QStringLiteral("[^A-Za-z0-9 _-]"));
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // The name is put between single quotes inside a double-quoted attribute, so whatever could
    // end either is removed, as is the comma: "My'Font" becomes "MyFont".
    QString family = look.family;
    family.remove(notInAName);
    QStringList declarations { QStringLiteral("font-family: '%1'").arg(family),
        QStringLiteral("font-size: %1px").arg(look.pixelSize), QStringLiteral("font-weight: normal") };
    // A tint in any form but "#" and six hex digits is left out, and the rest of the look still
    // applies.
    if (colour.match(look.tint).hasMatch())
        declarations.append(QStringLiteral("background-color: ") + look.tint.toLower());
    // The input comes from safeStyle, hence the "; " separator. With a pixel size of 13, "color:
    // red; font-size: 20px" adds only "color: red", and the size stays 13px.
    for (const QString& declaration : authored.value_or(QString()).split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        if (!taken.contains(declaration.section(u':', 0, 0)))
            declarations.append(declaration);
    }
    return declarations.join(QStringLiteral("; "));
}

// Reads the markup once, from left to right, and writes the safe markup as it goes. Every
// element it writes is on `_open` until it writes its end tag, so the result is well formed
// and its depth is known at every step.
class Sanitizer {
public:
    Sanitizer(
        const QString& markup, const FormattedHtmlBounds& bounds, const std::optional<FormattedHtmlCodeLook>& code)
        : _in(markup)
        , _bounds(bounds)
        , _code(code)
    {
        _out.reserve(markup.size());
    }

    // Meant for one call per object, as nothing resets the position or the counts. Each reader
    // moves _at on by at least one character, so the loop ends.
    std::optional<QString> run()
    {
        while (_at < _in.size() && !_pastBound) {
            if (_in.at(_at) == u'<')
                readMarkup();
            else
                readText();
        }
        // What was written so far is given up instead of being returned cut short.
        if (_pastBound)
            return std::nullopt;
        // Elements the markup left open get their end tags here, innermost first.
        closeDownTo(0);
        return _out;
    }

private:
    // The three arguments are held by reference and must outlive the object; sanitizeFormattedHtml
    // uses it within a single expression.
    const QString& _in;
    const FormattedHtmlBounds& _bounds;
    const std::optional<FormattedHtmlCodeLook>& _code;
    QString _out;
    // The next character to read. Each reader leaves it just after what it took, or at the end of
    // the input.
    qsizetype _at = 0;
    // The open elements, outermost first, as pointers into tags(). Elements without content, br
    // and hr, are never put here.
    std::vector<const Tag*> _open;
    // How many tables, and below how many lists, are on _open. Only push and closeDownTo change
    // the counts, together with the stack; a count that drifted would give wrong weights and
    // bounds.
    int _tables = 0;
    int _lists = 0;
    qint64 _elementWork = 0;
    qint64 _textWork = 0; // in characters
    // Once set it stays set. Callers of push and placeInStructure stop on it, and run ends its
    // loop.
    bool _pastBound = false;

    // Inside n tables, everything is laid out 2^n times.
    [[nodiscard]] qint64 weight() const { return qint64(1) << _tables; }

    void spend()
    {
        // Characters are summed before the division, so many short runs still add up: at 100
        // characters per element, ten runs of 40 cost 4. The max keeps a setting of zero from
        // dividing by zero.
        if (_elementWork + _textWork / std::max(1, _bounds.charactersPerElement) > _bounds.elements)
            _pastBound = true;
    }

    void readText()
    {
        const qsizetype next = _in.indexOf(u'<', _at);
        const qsizetype end = next < 0 ? _in.size() : next;
        appendText(QStringView(_in).mid(_at, end - _at));
        // Text is charged by its length in the input, before any escaping. Inside one table, 250
        // characters count as 500.
        _textWork += (end - _at) * weight();
        spend();
        _at = end;
    }

    // Entities stay as written: the engine decodes them into text, never into markup.
    [[nodiscard]] bool inPreformatted() const
    {
        return std::any_of(_open.begin(), _open.end(), [](const Tag* tag) { return tag->name == "pre"; });
    }

    void appendText(QStringView text)
    {
        // The engine makes each line of preformatted text a paragraph of its own, and the caller's
        // line height then parts their tints; breaks keep the lines in one tinted block.
        const bool breakLines = _code && inPreformatted();
        // With a code look, "a" and "b" on two lines inside pre come out as "a<br />b"; without
        // one, the line break is copied as it is. An "&" is copied too, so existing entities are
        // not escaped twice.
        for (const QChar c : text) {
            if (c == u'\n' && breakLines)
                _out += QLatin1String("<br />");
            else if (c == u'<')
                _out += QLatin1String("&lt;");
            else if (c == u'>')
                _out += QLatin1String("&gt;");
            else
                _out += c;
        }
    }

    // Without a match the rest of the input is skipped, so an unclosed comment drops all that
    // follows it.
    void skipPast(QStringView end)
    {
        const qsizetype found = _in.indexOf(end, _at, Qt::CaseInsensitive);
        _at = found < 0 ? _in.size() : found + end.size();
    }

    void readMarkup()
    {
        const QStringView rest = QStringView(_in).mid(_at);
        // Comments are tested before the other "<!" forms, because a comment may hold a ">" that
        // must not end it.
        if (rest.startsWith(QLatin1String("<!--"))) {
            _at += 4;
            skipPast(u"-->");
        } else if (rest.size() > 1 && (rest.at(1) == u'!' || rest.at(1) == u'?')) {
            skipPast(u">");
        } else if (rest.size() > 2 && rest.at(1) == u'/' && isAsciiLetter(rest.at(2))) {
            _at += 2;
            const QString name = readName();
            // Anything after the name of an end tag is ignored.
            skipPast(u">");
            endTag(name);
        } else if (rest.size() > 1 && isAsciiLetter(rest.at(1))) {
            ++_at;
            readStartTag();
        } else {
            // A "<" that starts no markup is text: "a < b" gives "a &lt; b". Only this one
            // character is taken, and readText goes on from the next.
            _out += QLatin1String("&lt;");
            ++_at;
        }
    }

    QString readName()
    {
        const qsizetype start = _at;
        // Stopping at "/" lets "<br/>" give the name "br".
        while (_at < _in.size() && !isHtmlSpace(_in.at(_at)) && _in.at(_at) != u'/' && _in.at(_at) != u'>')
            ++_at;
        return _in.mid(start, _at - start).toLower();
    }

    void skipSpaces()
    {
        while (_at < _in.size() && isHtmlSpace(_in.at(_at)))
            ++_at;
    }

    // The attributes up to the tag's ">"; false when the text ends first (the tag is dropped).
    bool readAttributes(std::vector<RawAttribute>& attributes)
    {
        while (true) {
            // Slashes count as separators, so "<br />" and "<br>" read the same.
            while (_at < _in.size() && (isHtmlSpace(_in.at(_at)) || _in.at(_at) == u'/'))
                ++_at;
            if (_at >= _in.size())
                return false;
            if (_in.at(_at) == u'>') {
                ++_at;
                return true;
            }
            // The first character is taken whatever it is. A stray "=" would otherwise stop the
            // name loop at once, and the outer loop would never move on.
            const qsizetype nameStart = _at++;
            while (_at < _in.size() && !isHtmlSpace(_in.at(_at)) && _in.at(_at) != u'=' && _in.at(_at) != u'>'
                && _in.at(_at) != u'/')
                ++_at;
            RawAttribute attribute { _in.mid(nameStart, _at - nameStart).toLower(), {} };
            skipSpaces();
            if (_at < _in.size() && _in.at(_at) == u'=') {
                ++_at;
                skipSpaces();
                if (_at >= _in.size())
                    return false;
                const QChar quote = _in.at(_at);
                if (quote == u'"' || quote == u'\'') {
                    // A quoted value runs to the same quote, so a ">" inside it does not end the
                    // tag.
                    const qsizetype close = _in.indexOf(quote, _at + 1);
                    if (close < 0)
                        return false;
                    attribute.value = _in.mid(_at + 1, close - _at - 1);
                    _at = close + 1;
                } else {
                    const qsizetype start = _at;
                    // Here a slash belongs to the value; only a space or ">" ends it.
                    while (_at < _in.size() && !isHtmlSpace(_in.at(_at)) && _in.at(_at) != u'>')
                        ++_at;
                    attribute.value = _in.mid(start, _at - start);
                }
            }
            attributes.push_back(std::move(attribute));
        }
    }

    void readStartTag()
    {
        const QString name = readName();
        std::vector<RawAttribute> attributes;
        if (!readAttributes(attributes)) {
            // The input ended inside the tag or its quoted value, so nothing is left to read as
            // text.
            _at = _in.size();
            return;
        }
        // Tested before the table lookup: a tag that is merely unknown would lose its tags but
        // have its content shown as text.
        if (dropsItsContent(name)) {
            // What lies before the end tag is not read as markup, and the end tag is found in any
            // case. If there is none, both skips end at the end of the input.
            skipPast(QString(QStringLiteral("</") + name));
            skipPast(u">");
            return;
        }
        if (const Tag* tag = tagNamed(name))
            startTag(*tag, attributes);
    }

    // The innermost open element of one of `kinds`, searched no further than an element of
    // `boundaries`; -1 when there is none.
    [[nodiscard]] int innermost(
        std::initializer_list<Kind> kinds, std::initializer_list<Kind> boundaries, const QString& name = {}) const
    {
        for (int i = int(_open.size()) - 1; i >= 0; --i) {
            const Tag& tag = *_open[std::size_t(i)];
            const bool named = name.isEmpty() || QLatin1String(tag.name.data(), qsizetype(tag.name.size())) == name;
            // The match is tested before the boundary, so an element whose kind is in both sets is
            // found.
            if (named && std::find(kinds.begin(), kinds.end(), tag.kind) != kinds.end())
                return i;
            if (std::find(boundaries.begin(), boundaries.end(), tag.kind) != boundaries.end())
                return -1;
        }
        return -1;
    }

    // The one place that writes end tags and takes elements off the stack. The size is how many
    // elements stay open, so closeDownTo(i) closes element i too, and closeDownTo(i + 1) keeps it.
    void closeDownTo(std::size_t size)
    {
        while (_open.size() > size) {
            const Tag& tag = *_open.back();
            _out += QLatin1String("</") + QLatin1String(tag.name.data(), qsizetype(tag.name.size())) + u'>';
            _tables -= tag.kind == Kind::Table ? 1 : 0;
            _lists -= tag.kind == Kind::List ? 1 : 0;
            _open.pop_back();
        }
    }

    // Does nothing for -1, so a result of innermost can be passed on without a test.
    void closeThrough(int index)
    {
        if (index >= 0)
            closeDownTo(std::size_t(index));
    }

    // Matches h1 to h6; hr also has two letters, but its kind is Rule.
    static bool isHeading(const Tag& tag)
    {
        return tag.kind == Kind::Block && tag.name.size() == 2 && tag.name[0] == 'h';
    }

    // A table, a cell or a caption ends the search, so a block inside a cell closes a paragraph of
    // that cell and none around the table.
    [[nodiscard]] int innermostParagraph() const
    {
        return innermost({ Kind::Block }, { Kind::Table, Kind::TableCell, Kind::Caption }, QStringLiteral("p"));
    }

    // The implied end tags of HTML that hand-written question text leans on ("<li>a<li>b",
    // "<p>a<p>b", "<td>a<td>b"); and the table parts that have no table around them are dropped.
    bool placeInStructure(const Tag& tag)
    {
        static const std::initializer_list<Kind> cellScope { Kind::Table, Kind::TableCell, Kind::Caption };
        switch (tag.kind) {
        case Kind::Block:
        case Kind::Rule:
        case Kind::List:
        case Kind::Table:
            // What is open inside the paragraph closes with it and is not opened again:
            // "<p><b>a<p>b" gives "<p><b>a</b></p><p>b</p>".
            closeThrough(innermostParagraph());
            // A heading directly inside another one ends it: "<h1>a<h2>b" becomes two headings
            // side by side.
            if (isHeading(tag) && !_open.empty() && isHeading(*_open.back()))
                closeDownTo(_open.size() - 1);
            return true;
        case Kind::ListItem:
            // The search stops at the nearest list, so in "<ul><li>a<ul><li>b" the second item
            // meets the inner ul first and leaves the outer item open. An item without any list
            // around it is kept.
            closeThrough(innermost({ Kind::ListItem }, { Kind::List, Kind::Table, Kind::TableCell, Kind::Caption }));
            closeThrough(innermostParagraph());
            return true;
        // dt and dd share this kind, so each ends the other.
        case Kind::DefinitionItem:
            closeThrough(
                innermost({ Kind::DefinitionItem }, { Kind::List, Kind::Table, Kind::TableCell, Kind::Caption }));
            closeThrough(innermostParagraph());
            return true;
        case Kind::Inline:
        case Kind::Break:
            return true;
        case Kind::TableSection:
        case Kind::Caption: {
            const int table = innermost({ Kind::Table }, {});
            if (table < 0)
                return false;
            // The table itself stays open, and all that is open inside it is closed.
            closeDownTo(std::size_t(table) + 1);
            return true;
        }
        case Kind::TableRow: {
            const int table = innermost({ Kind::Table }, {});
            if (table < 0)
                return false;
            const int section = innermost({ Kind::TableSection }, { Kind::Table });
            // Keeps the section open if there is one, else the table. With the table at 0 and
            // tbody at 1, two elements stay; without a section the search gives -1, and one stays.
            closeDownTo(std::size_t(std::max(table, section)) + 1);
            return true;
        }
        case Kind::TableCell: {
            if (innermost({ Kind::Table }, {}) < 0)
                return false;
            closeThrough(innermost({ Kind::TableCell }, { Kind::Table }));
            const int row = innermost({ Kind::TableRow }, { Kind::Table });
            // A cell without a row gets one, charged and bounded like a written one:
            // "<table><td>a" gives "<table><tr><td>a</td></tr></table>". The row is placed first,
            // so that it lands directly in its table or section.
            if (row < 0) {
                const Tag& rowTag = *tagNamed(QStringLiteral("tr"));
                return placeInStructure(rowTag) && push(rowTag, {});
            }
            // Closes whatever was opened between the row and this cell, so the cell becomes a
            // direct child of the row.
            closeDownTo(std::size_t(row) + 1);
            return true;
        }
        }
        return false;
    }

    // Writes a start tag whose place is already prepared; the attributes come as finished text
    // with a leading space. False means a bound was passed.
    bool push(const Tag& tag, const QString& attributes)
    {
        // The weight is taken before a table counts itself. A table at the top costs 1, and its
        // row and cell cost 2 each, 5 in all.
        _elementWork += weight();
        spend();
        if (_pastBound)
            return false;
        const QLatin1String name(tag.name.data(), qsizetype(tag.name.size()));
        if (tag.kind == Kind::Break || tag.kind == Kind::Rule) {
            _out += u'<' + name + attributes + QLatin1String(" />");
            return true;
        }
        _tables += tag.kind == Kind::Table ? 1 : 0;
        _lists += tag.kind == Kind::List ? 1 : 0;
        // The new element is included in all three tests: with a depth of 20 and 20 elements open,
        // 21 is past the bound. The counts are not taken back, since the output is given up.
        if (int(_open.size()) + 1 > _bounds.depth || _tables > _bounds.tableDepth || _lists > _bounds.listDepth) {
            _pastBound = true;
            return false;
        }
        _open.push_back(&tag);
        _out += u'<' + name + attributes + u'>';
        return true;
    }

    QString attributeText(const Tag& tag, const std::vector<RawAttribute>& attributes) const
    {
        QString text;
        QStringList seen;
        std::optional<QString> authoredStyle;
        for (const RawAttribute& attribute : attributes) {
            // The first of several attributes with one name wins, as in HTML, even if its value is
            // then refused.
            if (seen.contains(attribute.name))
                continue;
            seen.append(attribute.name);
            std::optional<Value> kind;
            // The author's style is held back so that it can be merged with the look; writing both
            // would give the tag two style attributes.
            if (attribute.name == QLatin1String("style") && _code && isCode(tag)) {
                authoredStyle = safeValue(Value::Style, attribute.value);
                continue;
            }
            if (attribute.name == QLatin1String("style"))
                kind = Value::Style;
            else if (attribute.name == QLatin1String("dir"))
                kind = Value::Direction;
            for (const Attribute& allowed : tag.attributes) {
                if (QLatin1String(allowed.name.data(), qsizetype(allowed.name.size())) == attribute.name)
                    kind = allowed.value;
            }
            // An attribute that is neither style, dir nor listed for this tag is dropped, whatever
            // its value.
            if (!kind)
                continue;
            if (const auto value = safeValue(*kind, attribute.value))
                text += u' ' + attribute.name + QLatin1String("=\"") + *value + u'"';
        }
        // Written even when the tag had no style, so all code elements get the look.
        if (_code && isCode(tag))
            text += QLatin1String(" style=\"") + codeStyle(*_code, authoredStyle) + u'"';
        return text;
    }

    void startTag(const Tag& tag, const std::vector<RawAttribute>& attributes)
    {
        // Comes before push because it writes the implied end tags, which must precede the new
        // start tag in the output.
        if (!placeInStructure(tag) || _pastBound)
            return;
        push(tag, attributeText(tag, attributes));
    }

    void endTag(const QString& name)
    {
        // An end tag whose element is not open writes nothing either: in "<b><i>a</b>b</i>" the
        // "</b>" closes both elements, and the later "</i>" finds no match.
        const Tag* tag = tagNamed(name);
        if (!tag || tag->kind == Kind::Break || tag->kind == Kind::Rule)
            return;
        // An end tag closes its element and what is open inside it, but no table part closes
        // anything outside its table, and nothing else reaches out of a table cell.
        const bool tablePart = tag->kind == Kind::TableSection || tag->kind == Kind::TableRow
            || tag->kind == Kind::TableCell || tag->kind == Kind::Caption;
        for (int i = int(_open.size()) - 1; i >= 0; --i) {
            const Tag& open = *_open[std::size_t(i)];
            if (&open == tag) {
                closeDownTo(std::size_t(i));
                return;
            }
            // Only "</table>" may close a table, and it takes the innermost one.
            if (open.kind == Kind::Table && tag->kind != Kind::Table)
                return;
            // A table part may pass an open cell, so "</tr>" also closes its td; a "</div>" in a
            // cell cannot close a div outside it.
            if (!tablePart && tag->kind != Kind::Table && (open.kind == Kind::TableCell || open.kind == Kind::Caption))
                return;
        }
    }
};

} // namespace

// No value means a bound was passed. Empty markup gives an empty text, which is a result, so
// callers must tell the two apart.
std::optional<QString> sanitizeFormattedHtml(
    const QString& markup, const FormattedHtmlBounds& bounds, const std::optional<FormattedHtmlCodeLook>& code)
{
    return Sanitizer(markup, bounds, code).run();
}

} // namespace korvane
