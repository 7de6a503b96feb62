/*
 * Strips armour lines and whitespace from the text, decodes what remains as strict base64, and
 * tells the raw form from the DER form by decoded length.
 */
#include "utils/rescue_public_key.h"

#include <QString>

namespace korvane {

namespace {

constexpr qsizetype kRawKeyBytes = 32;
// DER of SubjectPublicKeyInfo { AlgorithmIdentifier { id-X25519 (1.3.101.110) }, BIT STRING (32 bytes) }.
const QByteArray kX25519InfoPrefix = QByteArray::fromHex("302a300506032b656e032100");

} // namespace

std::optional<QByteArray> parseRescuePublicKey(QStringView text)
{
    QString body = text.toString();
    body.remove(QStringLiteral("-----BEGIN PUBLIC KEY-----"));
    body.remove(QStringLiteral("-----END PUBLIC KEY-----"));
    body.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (body.isEmpty())
        return std::nullopt;
    // A character outside Latin-1 becomes a question mark, which the aborting decoder rejects
    // instead of skipping.
    const auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || body.contains(QLatin1Char('-')))
        return std::nullopt;
    if (decoded.decoded.size() == kRawKeyBytes)
        return decoded.decoded;
    // The DER form must be exactly 12 + 32 = 44 bytes, so a truncated or longer key fails even
    // when its prefix matches.
    if (decoded.decoded.size() == kX25519InfoPrefix.size() + kRawKeyBytes
        && decoded.decoded.startsWith(kX25519InfoPrefix))
        return decoded.decoded.sliced(kX25519InfoPrefix.size());
    return std::nullopt;
}

} // namespace korvane
