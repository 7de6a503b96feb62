// Which signing certificates a pinned signer accepts: its subject read as a distinguished name,
// the way Windows writes it, or its thumbprint.

#include "services/update/signer_identity.h"

#include <QtTest>

using namespace korvane;

namespace {

using Name = QList<NameAttribute>;

// Stands for the certificate: its thumbprints are the known digests of "abc".
const QByteArray kCertificate = QByteArrayLiteral("abc");
// The matching rows depend on single digits of this value: its first pair is put in capitals as
// "A9", and its last digit, d, is changed to e to give a digest that must not match.
const QString kSha1 = QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
const QString kSha256 = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

const QString kOurs = QStringLiteral("CN=Korvane Education SARL, O=Korvane Education SARL, L=Casablanca, "
                                     "S=Casablanca-Settat, C=MA");

QString spaced(const QString& digits, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        if (i > 0)
            out += separator;
        out += digits.mid(i, 2);
    }
    return out;
}

} // namespace

// Qt Test pairs a slot with the one of the same name plus _data: the _data slot fills the table,
// then the other runs once per row. QFETCH finds a column by name and needs the exact type given
// to addColumn, so the two slots change together.
class SignerIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("text");
        // The optional keeps two results apart: no value means the text was refused, while a value
        // holding an empty list is a name without attributes.
        QTest::addColumn<std::optional<Name>>("name");

        auto plain = [](const char* type, const QString& value) { return NameAttribute { type, value, false }; };
        using Parsed = std::optional<Name>;
        QTest::newRow("as Windows writes it") << "CN=Korvane Education SARL, O=Korvane Education SARL, C=MA"
                                              << Parsed({ plain("CN", "Korvane Education SARL"),
                                                     plain("O", "Korvane Education SARL"), plain("C", "MA") });
        QTest::newRow("attribute names in any case, identifiers, ST")
            << "cn=a,Oid.2.5.4.10=b,2.5.4.11=c,st=d,emailAddress=e@f"
            << Parsed({ plain("CN", "a"), plain("O", "b"), plain("OU", "c"), plain("S", "d"), plain("E", "e@f") });
        QTest::newRow("blanks around separators and equals signs")
            << "  CN = Korvane  ;  O=x  " << Parsed({ plain("CN", "Korvane"), plain("O", "x") });
        QTest::newRow("escaped comma and plus")
            << "CN=Korvane\\, SARL\\+, O=x" << Parsed({ plain("CN", "Korvane, SARL+"), plain("O", "x") });
        QTest::newRow("escaped backslash, quote and blanks at both ends")
            << "CN=\\ a\\\\b\\\"c\\ " << Parsed({ plain("CN", " a\\b\"c ") });
        // One character may span several escapes: C3 and A9 are the two bytes of a single é, so
        // bytes have to be collected before they are decoded as UTF-8.
        QTest::newRow("UTF-8 in hexadecimal escapes")
            << "CN=Soci\\C3\\A9t\\c3\\a9" << Parsed({ plain("CN", "Société") });
        QTest::newRow("quoted value with comma and doubled quote")
            << "CN=\"Korvane, \"\"Education\"\" SARL\", O=x"
            << Parsed({ plain("CN", "Korvane, \"Education\" SARL"), plain("O", "x") });
        QTest::newRow("quoted value with an escaped quote") << "O=\"a\\\"b\"" << Parsed({ plain("O", "a\"b") });
        // Only the first equals sign splits type from value; the second is part of the OU's text
        // and opens no CN.
        QTest::newRow("a name inside a value")
            << "OU=CN=Korvane Education SARL, CN=Evil"
            << Parsed({ plain("OU", "CN=Korvane Education SARL"), plain("CN", "Evil") });
        QTest::newRow("several attributes in one RDN") << "CN=a + O=b" << Parsed({ plain("CN", "a"), plain("O", "b") });
        // The digits after # are kept as text, folded to lower case and not decoded. An identifier
        // with no short name stays as written.
        QTest::newRow("encoded value") << "1.2.3.4=#0C03414243, CN=a"
                                       << Parsed({ NameAttribute { "1.2.3.4", "0c03414243", true }, plain("CN", "a") });
        QTest::newRow("empty name") << "" << Parsed(Name {});
        QTest::newRow("empty value") << "CN=" << Parsed({ plain("CN", "") });
        // This row and those below it in the table expect no value: one fault anywhere refuses the
        // whole text, so "CN=a," does not yield the CN read before the separator.
        QTest::newRow("no equals sign") << "Korvane Education SARL" << Parsed();
        QTest::newRow("no type") << "=a" << Parsed();
        QTest::newRow("unterminated quote") << "CN=\"Korvane" << Parsed();
        QTest::newRow("text after a quoted value") << "CN=\"a\"b" << Parsed();
        QTest::newRow("bare quote inside") << "CN=a\"b" << Parsed();
        QTest::newRow("unknown escape") << "CN=a\\qb" << Parsed();
        QTest::newRow("escape at the end") << "CN=a\\" << Parsed();
        QTest::newRow("escaped bytes that are not UTF-8") << "CN=\\C3" << Parsed();
        QTest::newRow("odd hexadecimal value") << "CN=#abc" << Parsed();
        QTest::newRow("trailing separator") << "CN=a," << Parsed();
    }
    void names()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Name>, name);
        QCOMPARE(parseDistinguishedName(text), name);
    }

    // Which texts name a signer at all.
    void signerForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("understood");

        QTest::newRow("CN") << "CN=Korvane Education SARL" << true;
        QTest::newRow("CN and O") << "CN=Korvane Education SARL, O=Korvane Education SARL" << true;
        QTest::newRow("SHA-1") << kSha1 << true;
        QTest::newRow("SHA-256") << kSha256 << true;
        QTest::newRow("a bare name") << "Korvane Education SARL" << false;
        QTest::newRow("O without CN") << "O=Korvane Education SARL" << false;
        // This text is a valid name with an empty value in names_data, yet it cannot serve as a
        // signer, so SignerIdentity::parse has to check more than the syntax.
        QTest::newRow("an empty CN") << "CN=" << false;
        QTest::newRow("an empty O") << "CN=a, O=" << false;
        QTest::newRow("a malformed name") << "CN=\"Korvane" << false;
        QTest::newRow("too few digits") << "3f2a9c0de1" << false;
        // A thumbprint has exactly 40 or 64 digits; one digit fewer or more is refused and not
        // taken for a shortened digest.
        QTest::newRow("39 digits") << kSha1.left(39) << false;
        QTest::newRow("41 digits") << kSha1 + "0" << false;
        QTest::newRow("not hexadecimal") << QString(kSha1).replace(0, 1, "g") << false;
        QTest::newRow("empty") << "" << false;
    }
    void signerForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, understood);
        QCOMPARE(SignerIdentity::parse(text).has_value(), understood);
    }

    // The signers here have to parse, because matching() stops at its QVERIFY otherwise; texts
    // that must be refused belong in signerForms_data.
    void matching_data()
    {
        QTest::addColumn<QString>("signer");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("matches");

        const QString cn = QStringLiteral("CN=Korvane Education SARL");
        const QString cnAndO = QStringLiteral("CN=Korvane Education SARL, O=Korvane Education SARL");
        QTest::newRow("exact CN") << cn << kOurs << true;
        QTest::newRow("exact CN and O") << cnAndO << kOurs << true;
        QTest::newRow("CN and O in the other order")
            << "O=Korvane Education SARL, CN=Korvane Education SARL" << kOurs << true;
        QTest::newRow("values in another case") << "cn=KORVANE education sarl" << kOurs << true;
        // The signer lists what must be equal, not the whole subject: S is in kOurs but not in the
        // signer, and the match stands.
        QTest::newRow("more attributes named, all equal")
            << "CN=Korvane Education SARL, O=Korvane Education SARL, C=MA, L=Casablanca" << kOurs << true;
        QTest::newRow("subject with only CN") << cn << "CN=Korvane Education SARL" << true;
        QTest::newRow("a longer CN") << cn << "CN=Korvane Education SARL Holdings, O=Korvane Education SARL" << false;
        QTest::newRow("a shorter CN") << cn << "CN=Korvane Education, O=Korvane Education SARL" << false;
        QTest::newRow("a prefix before the CN") << cn << "CN=Not Korvane Education SARL" << false;
        QTest::newRow("CN blank-padded inside quotes") << cn << "CN=\" Korvane Education SARL\"" << false;
        QTest::newRow("the name in O only") << cn << "CN=Evil Corp, O=Korvane Education SARL" << false;
        QTest::newRow("the name inside OU") << cn << "OU=CN=Korvane Education SARL, CN=Evil Corp" << false;
        QTest::newRow("the name inside a quoted CN")
            << cn << "CN=\"Korvane Education SARL, O=Korvane Education SARL\"" << false;
        QTest::newRow("the name with an escaped comma") << cn << "CN=Korvane Education SARL\\, Evil Corp, O=x" << false;
        // A subject with two CNs is refused whichever of them is right: here the first equals the
        // signer's, in the next row the second does.
        QTest::newRow("a second CN") << cn << "CN=Korvane Education SARL + CN=Evil Corp, O=x" << false;
        QTest::newRow("a second CN in another RDN") << cn << "CN=Evil Corp, CN=Korvane Education SARL" << false;
        QTest::newRow("right CN, other O") << cnAndO << "CN=Korvane Education SARL, O=Evil Corp" << false;
        QTest::newRow("right CN, no O") << cnAndO << "CN=Korvane Education SARL, C=MA" << false;
        QTest::newRow("right CN, longer O")
            << cnAndO << "CN=Korvane Education SARL, O=Korvane Education SARL Holdings" << false;
        // The subject's CN is in the # form, which parsing leaves undecoded and flagged, so it
        // does not equal a plain CN.
        QTest::newRow("encoded CN") << "CN=abc"
                                    << "CN=#0c03616263" << false;
        QTest::newRow("unreadable subject") << cn << "CN=\"Korvane Education SARL" << false;
        QTest::newRow("empty subject") << cn << "" << false;
        // A subject never stands for a thumbprint, nor a thumbprint for a subject.
        QTest::newRow("SHA-1") << kSha1 << "CN=anything" << true;
        // With an empty subject the match can only come from the certificate's digest.
        QTest::newRow("SHA-1 in capitals") << kSha1.toUpper() << "" << true;
        QTest::newRow("SHA-1 with blanks") << spaced(kSha1, u' ') << "" << true;
        QTest::newRow("SHA-1 with colons, mixed case") << spaced(kSha1, u':').replace(0, 2, "A9") << "" << true;
        // The text opens with an invisible left-to-right mark, U+200E. It has to be dropped along
        // with the blanks, or the digit count would be off by one.
        QTest::newRow("SHA-1 copied from Windows' dialog") << QChar(0x200E) + spaced(kSha1, u' ') << "" << true;
        QTest::newRow("SHA-256") << kSha256 << "" << true;
        QTest::newRow("SHA-256 with blanks around") << "  " + kSha256.toUpper() + "\n"
                                                    << "" << true;
        QTest::newRow("another SHA-1") << QString(kSha1).replace(39, 1, "e") << "" << false;
        QTest::newRow("another SHA-256") << QString(kSha256).replace(0, 1, "c") << "" << false;
        QTest::newRow("the SHA-1 as a subject") << kSha1 << "CN=" + kSha1 << true;
        // The value is the certificate's real SHA-256, but the CN= in front makes the signer a
        // name, so it is compared with the subject alone.
        QTest::newRow("a thumbprint in the subject") << "CN=" + kSha256 << "CN=Korvane" << false;
    }
    void matching()
    {
        QFETCH(QString, signer);
        QFETCH(QString, subject);
        QFETCH(bool, matches);
        const auto identity = SignerIdentity::parse(signer);
        QVERIFY(identity);
        QCOMPARE(identity->matches(subject, kCertificate), matches);
    }

    void thumbprintNeedsTheCertificate()
    {
        const auto identity = SignerIdentity::parse(kSha1);
        QVERIFY(identity);
        // The subject is the expected one but there are no certificate bytes, and that must not
        // satisfy a pinned digest.
        QVERIFY(!identity->matches(kOurs, QByteArray()));
        QVERIFY(!identity->matches(kOurs, "abd"));
    }
};

QTEST_GUILESS_MAIN(SignerIdentityTest)

#include "signer_identity_test.moc"
