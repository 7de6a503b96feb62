#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace korvane {

// One attribute of a distinguished name.
struct NameAttribute {
    // In capitals, with the usual short name for the common object identifiers ("2.5.4.3",
    // "OID.2.5.4.3" and "cn" are all "CN"; "ST" is "S", as Windows writes it).
    QString type;
    // Unescaped and unquoted; for a value written as "#" and hexadecimal digits, those digits in
    // lower case, with `encoded` set.
    QString value;
    bool encoded = false;

    bool operator==(const NameAttribute&) const = default;
};

// A distinguished name as text, the way RFC 4514 writes it and the way Windows shows a
// certificate's subject: attributes separated by "," (or ";"), "+" between those of one RDN,
// values quoted ("…", a quote inside doubled or escaped) or escaped ("\," "\+" "\\" "\"" and
// "\" with two hexadecimal digits of UTF-8), blanks around separators and "=" ignored. The
// attributes come in the order written; none when the text is malformed.
std::optional<QList<NameAttribute>> parseDistinguishedName(QStringView text);

// The publisher an installer must be signed by, named one of two ways:
// - a distinguished name such as "CN=Korvane Education SARL" or "CN=…, O=…": it must name CN,
//   and every attribute type it names must have exactly the same values in the certificate's
//   subject (compared without regard to case, as X.500 compares these names); attributes it
//   does not name are free. "CN=Korvane" therefore matches neither "CN=Korvane Holdings" nor
//   "CN=Evil, O=Korvane" nor a subject with a second CN;
// - a certificate thumbprint: 40 (SHA-1) or 64 (SHA-256) hexadecimal digits, in any case, with
//   or without blanks or colons between them.
class SignerIdentity {
public:
    // None when the text is neither form.
    static std::optional<SignerIdentity> parse(const QString& text);

    // The certificate's subject as Windows shows it and the certificate itself (DER), whose
    // digest is its thumbprint.
    [[nodiscard]] bool matches(const QString& subject, const QByteArray& certificate) const;

private:
    QByteArray _thumbprint; // 20 or 32 bytes, or empty for a name
    QList<NameAttribute> _name;
};

} // namespace korvane
