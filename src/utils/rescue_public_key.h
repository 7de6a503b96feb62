#pragma once

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace korvane {

// The school's X25519 public key as administrators and builds write it, turned into its 32 raw
// bytes. Three forms are accepted, blanks and line breaks aside:
// - what `openssl pkey -in school.key -pubout` prints (a PEM "PUBLIC KEY"),
// - the one base64 line between its armour lines (the DER SubjectPublicKeyInfo, "MCowBQYDK2VuAyEA…"),
// - the base64 of the 32 raw bytes.
// Anything else, another algorithm's key included, gives nothing.
std::optional<QByteArray> parseRescuePublicKey(QStringView text);

} // namespace korvane
