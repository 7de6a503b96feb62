#include "services/update/signer_identity.h"

#include <QCryptographicHash>
#include <QMap>
#include <QStringDecoder>

#include <algorithm>

namespace korvane {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    return (c.unicode() | 0x20) - u'a' + 10;
}

bool isBlank(QChar c)
{
    return c == u' ';
}

QString canonicalType(QString type)
{
    type = type.toUpper();
    if (type.startsWith(QLatin1String("OID.")))
        type = type.mid(4);
    static const QMap<QString, QString> shortNames { { QStringLiteral("2.5.4.3"), QStringLiteral("CN") },
        { QStringLiteral("2.5.4.10"), QStringLiteral("O") }, { QStringLiteral("2.5.4.11"), QStringLiteral("OU") },
        { QStringLiteral("2.5.4.6"), QStringLiteral("C") }, { QStringLiteral("2.5.4.7"), QStringLiteral("L") },
        { QStringLiteral("2.5.4.8"), QStringLiteral("S") }, { QStringLiteral("ST"), QStringLiteral("S") },
        { QStringLiteral("2.5.4.9"), QStringLiteral("STREET") },
        { QStringLiteral("0.9.2342.19200300.100.1.25"), QStringLiteral("DC") },
        { QStringLiteral("1.2.840.113549.1.9.1"), QStringLiteral("E") },
        { QStringLiteral("EMAILADDRESS"), QStringLiteral("E") } };
    return shortNames.value(type, type);
}

bool isSpecial(QChar c)
{
    return QStringView(u",=+<>#;\\\" ").contains(c);
}

class NameParser {
public:
    explicit NameParser(QStringView text)
        : _text(text)
    {
    }

    std::optional<QList<NameAttribute>> parse()
    {
        QList<NameAttribute> attributes;
        skipBlanks();
        if (atEnd())
            return attributes;
        for (;;) {
            auto attribute = parseAttribute();
            if (!attribute)
                return std::nullopt;
            attributes.append(std::move(*attribute));
            skipBlanks();
            if (atEnd())
                return attributes;
            const QChar separator = _text[_at];
            if (separator != u',' && separator != u';' && separator != u'+')
                return std::nullopt;
            ++_at;
        }
    }

private:
    [[nodiscard]] bool atEnd() const { return _at >= _text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(_text[_at]))
            ++_at;
    }
    [[nodiscard]] bool endsValue() const
    {
        return atEnd() || _text[_at] == u',' || _text[_at] == u';' || _text[_at] == u'+';
    }

    std::optional<NameAttribute> parseAttribute()
    {
        skipBlanks();
        const qsizetype typeStart = _at;
        while (!atEnd() && (_text[_at].isLetterOrNumber() || _text[_at] == u'.' || _text[_at] == u'-')
            && _text[_at].unicode() < 0x80)
            ++_at;
        if (_at == typeStart)
            return std::nullopt;
        NameAttribute attribute;
        attribute.type = canonicalType(_text.sliced(typeStart, _at - typeStart).toString());
        skipBlanks();
        if (atEnd() || _text[_at] != u'=')
            return std::nullopt;
        ++_at;
        skipBlanks();
        if (!atEnd() && _text[_at] == u'"') {
            if (!parseQuoted(attribute))
                return std::nullopt;
        } else if (!atEnd() && _text[_at] == u'#') {
            if (!parseEncoded(attribute))
                return std::nullopt;
        } else if (!parsePlain(attribute)) {
            return std::nullopt;
        }
        return attribute;
    }

    // "\" and what follows it: a special character, or a byte as two hexadecimal digits.
    bool parseEscape(QByteArray& utf8)
    {
        ++_at;
        if (atEnd())
            return false;
        const QChar c = _text[_at];
        if (isHexDigit(c) && _at + 1 < _text.size() && isHexDigit(_text[_at + 1])) {
            utf8.append(char(hexValue(c) * 16 + hexValue(_text[_at + 1])));
            _at += 2;
            return true;
        }
        if (!isSpecial(c))
            return false;
        utf8.append(QString(c).toUtf8());
        ++_at;
        return true;
    }

    static std::optional<QString> decoded(const QByteArray& utf8)
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(utf8);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }

    bool parsePlain(NameAttribute& attribute)
    {
        QByteArray utf8;
        qsizetype significant = 0; // the length before unescaped trailing blanks
        while (!endsValue()) {
            const QChar c = _text[_at];
            if (c == u'\\') {
                if (!parseEscape(utf8))
                    return false;
                significant = utf8.size();
                continue;
            }
            if (c == u'"')
                return false;
            // A surrogate pair goes whole.
            const qsizetype length = c.isHighSurrogate() && _at + 1 < _text.size() ? 2 : 1;
            utf8.append(_text.sliced(_at, length).toUtf8());
            _at += length;
            if (!isBlank(c))
                significant = utf8.size();
        }
        utf8.truncate(significant);
        const auto value = decoded(utf8);
        if (!value)
            return false;
        attribute.value = *value;
        return true;
    }

    bool parseQuoted(NameAttribute& attribute)
    {
        ++_at;
        QByteArray utf8;
        for (;;) {
            if (atEnd())
                return false;
            const QChar c = _text[_at];
            if (c == u'"') {
                if (_at + 1 < _text.size() && _text[_at + 1] == u'"') {
                    utf8.append('"');
                    _at += 2;
                    continue;
                }
                ++_at;
                break;
            }
            if (c == u'\\') {
                if (!parseEscape(utf8))
                    return false;
                continue;
            }
            const qsizetype length = c.isHighSurrogate() && _at + 1 < _text.size() ? 2 : 1;
            utf8.append(_text.sliced(_at, length).toUtf8());
            _at += length;
        }
        skipBlanks();
        if (!endsValue())
            return false;
        const auto value = decoded(utf8);
        if (!value)
            return false;
        attribute.value = *value;
        return true;
    }

    bool parseEncoded(NameAttribute& attribute)
    {
        ++_at;
        const qsizetype start = _at;
        while (!atEnd() && isHexDigit(_text[_at]))
            ++_at;
        const qsizetype digits = _at - start;
        if (digits == 0 || digits % 2 != 0)
            return false;
        attribute.value = _text.sliced(start, digits).toString().toLower();
        attribute.encoded = true;
        skipBlanks();
        return endsValue();
    }

    QStringView _text;
    qsizetype _at = 0;
};

// The values of one attribute type, in a form where equal names are equal texts.
QStringList valuesOf(const QList<NameAttribute>& name, const QString& type)
{
    QStringList values;
    for (const NameAttribute& attribute : name) {
        if (attribute.type == type)
            values.append(
                (attribute.encoded ? QStringLiteral("#") : QStringLiteral("=")) + attribute.value.toCaseFolded());
    }
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

std::optional<QList<NameAttribute>> parseDistinguishedName(QStringView text)
{
    return NameParser(text).parse();
}

std::optional<SignerIdentity> SignerIdentity::parse(const QString& text)
{
    // Blanks and colons between the digits, and the invisible direction mark that Windows'
    // certificate dialog puts in front of a thumbprint copied from it.
    QString digits;
    bool onlyDigits = true;
    for (const QChar c : text) {
        if (c.isSpace() || c == u':' || c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0xFEFF))
            continue;
        if (!isHexDigit(c)) {
            onlyDigits = false;
            break;
        }
        digits.append(c);
    }
    SignerIdentity identity;
    if (onlyDigits && (digits.size() == 40 || digits.size() == 64)) {
        identity._thumbprint = QByteArray::fromHex(digits.toLatin1());
        return identity;
    }
    if (!text.contains(u'='))
        return std::nullopt;
    const auto name = parseDistinguishedName(text);
    if (!name || valuesOf(*name, QStringLiteral("CN")).isEmpty())
        return std::nullopt;
    if (std::any_of(name->cbegin(), name->cend(), [](const NameAttribute& a) { return a.value.isEmpty(); }))
        return std::nullopt;
    identity._name = *name;
    return identity;
}

bool SignerIdentity::matches(const QString& subject, const QByteArray& certificate) const
{
    if (!_thumbprint.isEmpty()) {
        const auto algorithm = _thumbprint.size() == 20 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256;
        return !certificate.isEmpty() && QCryptographicHash::hash(certificate, algorithm) == _thumbprint;
    }
    const auto subjectName = parseDistinguishedName(subject);
    if (!subjectName)
        return false;
    for (const NameAttribute& attribute : _name) {
        if (valuesOf(*subjectName, attribute.type) != valuesOf(_name, attribute.type))
            return false;
    }
    return true;
}

} // namespace korvane
