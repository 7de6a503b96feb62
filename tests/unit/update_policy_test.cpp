// What the start-up and on-demand checks make of the update policy as the API reads it, and what
// the update dialog refuses to start with.
#include "services/update/update_decision.h"

#include <QtTest>

using namespace korvane;

namespace {

// 64 digits in mixed case, so a reader that forgets to fold the digest to lower case fails the
// comparisons below.
const char* const kDigest = "ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef0123456789";

// Policies written with single quotes, to keep the rows readable.
QByteArray policyText(const QByteArray& text)
{
    // replace() works in place, hence the copy. Every single quote becomes a double one, so a
    // policy text here cannot hold an apostrophe.
    QByteArray json = text;
    return json.replace('\'', '"');
}

// The policy as the server sends it, read as the API reads it.
OnDemandUpdate onDemandUpdate(const Json& policy, const QString& currentVersion)
{
    // The helper bears the name of the function it calls; the qualifier picks the one in korvane.
    return korvane::onDemandUpdate(readUpdatePolicy(policy), currentVersion);
}

std::optional<ForcedUpdateRequest> startupUpdateRequest(const Json& policy, const QString& currentVersion)
{
    return korvane::startupUpdateRequest(readUpdatePolicy(policy), currentVersion);
}

} // namespace

class UpdatePolicyTest : public QObject {
    Q_OBJECT

private slots:
    void digestForm()
    {
        const QString digest = QString::fromLatin1(kDigest).toLower();
        QVERIFY(isSha256Digest(digest));
        // A pattern anchored with $ also matches before a final newline, so this row of the form
        // must be tried apart from the leading newline.
        QVERIFY(!isSha256Digest(digest + u'\n'));
        QVERIFY(!isSha256Digest(u'\n' + digest));
        QVERIFY(!isSha256Digest(digest.left(63)));
        QVERIFY(!isSha256Digest(QString::fromLatin1(kDigest))); // upper case is for the reader to fold
    }

    void onDemand_data()
    {
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const auto up = int(OnDemandUpdate::Outcome::UpToDate);
        const auto open = int(OnDemandUpdate::Outcome::OpenDialog);
        const auto message = int(OnDemandUpdate::Outcome::Message);
        const QByteArray digest(kDigest);
        // onDemand() passes 1.1.1 as the running version, so an update is due when latestVersion
        // is some other text or requireUpdate is the boolean true.
        QTest::newRow("same version") << policyText("{'requireUpdate':false,'latestVersion':'1.1.1'}") << up
                                      << QStringLiteral("Application a jour.");
        // Nothing past the version is read when nothing is due.
        QTest::newRow("same version, odd message")
            << policyText("{'latestVersion':'1.1.1','message':5}") << up << QStringLiteral("Application a jour.");
        // The blanks around the address and the digest are part of the case: onDemand() expects
        // both trimmed and the digest in lower case.
        QTest::newRow("newer, address and digest") << policyText(
            "{'latestVersion':'2.0.0','downloadUrl':' https://x/setup.exe ','installerSha256':' " + digest + " '}")
                                                   << open << QString();
        // A digest that is not 64 hexadecimal digits does not open the dialog, even with a usable
        // address: the user gets a message naming the version.
        QTest::newRow("newer, digest of another form")
            << policyText("{'latestVersion':'2.0.0','downloadUrl':'https://x/setup.exe','installerSha256':'abc'}")
            << message << QStringLiteral("Version 2.0.0 disponible.");
        // requireUpdate alone makes the update due; with no version to name, the general sentence
        // is used.
        QTest::newRow("required, no digest, no version")
            << policyText("{'requireUpdate':true,'downloadUrl':'https://x/setup.exe','installerSha256':''}") << message
            << QStringLiteral("Une mise a jour est disponible.");
        // The number 2 is taken as the text "2", which differs from "1.1.1". At start-up a number
        // in this field throws instead, as startup() checks.
        QTest::newRow("number version compared as text")
            << policyText("{'latestVersion':2,'downloadUrl':'https://x/setup.exe'}") << message
            << QStringLiteral("Version 2 disponible.");
        // Versions are tested for being different, not newer: 1.1 is announced although it sorts
        // before 1.1.1.
        QTest::newRow("1.1 differs from 1.1.1")
            << policyText("{'latestVersion':'1.1'}") << message << QStringLiteral("Version 1.1 disponible.");
        QTest::newRow("requireUpdate as text")
            << policyText("{'requireUpdate':'true'}") << up << QStringLiteral("Application a jour.");
    }

    void onDemand()
    {
        QFETCH(QByteArray, policy);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        const OnDemandUpdate update = onDemandUpdate(Json::parse(policy.toStdString()), QStringLiteral("1.1.1"));
        QCOMPARE(int(update.outcome), outcome);
        QCOMPARE(update.message, message);
        // Only the row with both an address and a valid digest gets here, so its expected request
        // is written out and not given in columns.
        if (update.outcome == OnDemandUpdate::Outcome::OpenDialog) {
            QCOMPARE(update.request.downloadUrl, QStringLiteral("https://x/setup.exe"));
            QCOMPARE(update.request.installerSha256, QString::fromLatin1(kDigest).toLower());
            QCOMPARE(update.request.latestVersion, QStringLiteral("2.0.0"));
            QCOMPARE(update.request.currentVersion, QStringLiteral("1.1.1"));
        }
    }

    // A field that must be text fails the whole check once an update is due.
    void onDemandFailures()
    {
        // The same numeric message passes in the row with an equal version, where nothing is due
        // and the field is not read.
        QVERIFY_THROWS_EXCEPTION(std::exception,
            onDemandUpdate(
                Json::parse(policyText("{'requireUpdate':true,'message':5}").toStdString()), QStringLiteral("1.1.1")));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            onDemandUpdate(
                Json::parse(policyText("{'latestVersion':'2','downloadUrl':[]}").toStdString()), QStringLiteral("1")));
    }

    // At start-up only the boolean true asks for the dialog, and only with an address and a digest;
    // the digest's form is checked later, by the dialog.
    void startup()
    {
        const auto read = [](const char* policy) {
            return startupUpdateRequest(Json::parse(policyText(policy).toStdString()), QStringLiteral("1.1.1"));
        };
        QVERIFY(!read("{'requireUpdate':'true','downloadUrl':'https://x/setup.exe','installerSha256':'ab'}"));
        // The blank digest trims to nothing and counts as absent, so no dialog is asked for.
        QVERIFY(!read("{'requireUpdate':true,'downloadUrl':'https://x/setup.exe','installerSha256':' '}"));
        // "AB" is neither blank nor a valid digest. It passes this step folded to "ab", and only
        // updateStartRefusal turns it down.
        const auto odd = read("{'requireUpdate':true,'downloadUrl':'https://x/setup.exe','installerSha256':'AB'}");
        QVERIFY(odd);
        QCOMPARE(odd->installerSha256, QStringLiteral("ab"));
        QCOMPARE(updateStartRefusal(odd->downloadUrl, odd->installerSha256),
            QStringLiteral("Intégrité indisponible: SHA-256 invalide."));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            read("{'requireUpdate':true,'downloadUrl':'https://x/a.exe','installerSha256':'ab','latestVersion':2}"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            read("{'requireUpdate':true,'downloadUrl':'https://x/a.exe','installerSha256':'ab','message':2}"));
    }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("refusal");
        const QString digest = QString::fromLatin1(kDigest);
        QTest::newRow("unparsable") << QStringLiteral("https://exa mple.com/setup.exe") << digest
                                    << QStringLiteral("URL invalide.");
        // An empty address is not reported as invalid; having no scheme, it fails the HTTPS test
        // instead.
        QTest::newRow("empty") << QString() << digest
                               << QStringLiteral("Lien de mise à jour non sécurisé (HTTPS requis).");
        QTest::newRow("http") << QStringLiteral("http://x/setup.exe") << digest
                              << QStringLiteral("Lien de mise à jour non sécurisé (HTTPS requis).");
        QTest::newRow("bad digest") << QStringLiteral("https://x/setup.exe") << QStringLiteral("abc")
                                    << QStringLiteral("Intégrité indisponible: SHA-256 invalide.");
        QTest::newRow("msi") << QStringLiteral("https://x/setup.msi") << digest
                             << QStringLiteral("Une erreur est survenue ! (Windows)");
        // Scheme and file extension count in any case. The digest has blanks in front and capitals
        // in it, which isSha256Digest refuses as they stand, so updateStartRefusal has to tidy it
        // first.
        QTest::newRow("upper-case exe") << QStringLiteral("HTTPS://x/SETUP.EXE") << (QStringLiteral("  ") + digest)
                                        << QString();
    }

    void startRefusals()
    {
        QFETCH(QString, url);
        QFETCH(QString, digest);
        QFETCH(QString, refusal);
        // An empty text stands for "no refusal", which is what the accepted row has in its
        // expected column.
        QCOMPARE(updateStartRefusal(url, digest).value_or(QString()), refusal);
    }
};

QTEST_GUILESS_MAIN(UpdatePolicyTest)
#include "update_policy_test.moc"
