#include "services/api/response_body.h"

#include "utils/bounded_json.h"
#include "utils/failure.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace korvane {

namespace {

struct MediaType {
    QByteArray essence; // "application/json", lower case
    QByteArray charset; // lower case, unquoted, empty when absent
};

MediaType parseContentType(const QByteArray& header)
{
    MediaType type;
    const QList<QByteArray> parts = header.split(';');
    type.essence = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        type.charset = value.toLower();
    }
    return type;
}

Failure invalidBytes(const QByteArray& charset)
{
    return unreadableResponse(
        QCoreApplication::translate("ResponseBody", "octets invalides en %1").arg(QString::fromLatin1(charset)));
}

qsizetype codeUnitBytes(const QByteArray& charset)
{
    switch (QStringConverter::encodingForName(charset.constData()).value_or(QStringConverter::Utf8)) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return 2;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

} // namespace

Failure unreadableResponse(const QString& reason)
{
    return Failure::format(
        QCoreApplication::translate("ResponseBody", "Réponse du serveur illisible (%1)").arg(reason));
}

QString decodeBody(const HttpResponse& response)
{
    // Nothing this large is read as JSON: refused before it costs a decoding.
    if (static_cast<std::size_t>(response.body.size()) > kJsonMaxBytes)
        throw unreadableResponse(jsonRefusalReason(JsonRefusal::TooLarge));
    const MediaType type = parseContentType(response.contentType);
    QByteArray charset = type.charset;
    if (charset.isEmpty())
        charset = type.essence == "application/json" ? QByteArrayLiteral("utf-8") : QByteArrayLiteral("iso-8859-1");

    if (charset == "us-ascii" || charset == "ascii") {
        for (const char byte : response.body) {
            if (static_cast<unsigned char>(byte) > 0x7F)
                throw invalidBytes(charset);
        }
        return QString::fromLatin1(response.body);
    }

    // Stateless: a body cut inside its last character is an error, not a character held back
    // for a next chunk that never comes.
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(response.body); // an unknown charset is no usable charset
    // The decoder drops a trailing partial code unit of the wide encodings without a word.
    if (const qsizetype unit = codeUnitBytes(charset); response.body.size() % unit != 0)
        throw invalidBytes(charset);
    QString text = decoder.decode(response.body);
    if (decoder.hasError())
        throw invalidBytes(charset);
    return text;
}

QString quotedServerText(const QString& text)
{
    qsizetype end = 0;
    for (qsizetype characters = 0; end < text.size(); ++characters) {
        if (characters == kServerQuoteMaxChars)
            return text.left(end) + QChar(0x2026);
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate() ? 2 : 1;
    }
    return text;
}

std::optional<Json> tryDecodeMap(const QString& text)
{
    BoundedJson parsed = parseBoundedJson(text.toStdString());
    if (parsed.beyondLimits())
        throw unreadableResponse(jsonRefusalReason(parsed.refusal));
    if (!parsed.value || !parsed.value->is_object())
        return std::nullopt;
    return std::move(parsed.value);
}

} // namespace korvane
