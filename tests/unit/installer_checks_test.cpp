// The signature check and the installer start, with the process runner faked: PowerShell and
// the installer exist only on Windows.

#include "platform/fakes/fake_process_runner.h"
#include "services/update/updater.h"
#include "support/wait_for.h"
#include "utils/failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;

namespace {

const QString kPrefix = QStringLiteral("Exception: Windows installer signature verification failed: ");

// The check exactly as PowerShell must receive it, whatever the file and the signers are: they
// reach it through its environment only.
const QString kScript = QStringLiteral(
    "$ErrorActionPreference = 'Stop'\n"
    "$sig = Get-AuthenticodeSignature -LiteralPath $env:KORVANE_CHECKED_INSTALLER\n"
    "if ($sig.Status -ne 'Valid') {\n"
    "  throw \"Invalid Authenticode signature status\"\n"
    "}\n"
    "foreach ($signer in @([string]$env:KORVANE_REQUIRED_SIGNER, [string]$env:KORVANE_NAMED_SIGNER)) {\n"
    "  if ($signer -ne '') {\n"
    "    $subject = [string]($sig.SignerCertificate.Subject)\n"
    "    $thumb = [string]($sig.SignerCertificate.Thumbprint)\n"
    "    if (($subject.ToUpper().Contains($signer) -eq $false) -and ($thumb.ToUpper() -ne $signer)) {\n"
    "      throw \"Unexpected signer identity\"\n"
    "    }\n"
    "  }\n"
    "}\n");

// -EncodedCommand's argument read back: base64 of UTF-16LE.
QString decodedCommand(const QString& argument)
{
    const QByteArray bytes = QByteArray::fromBase64(argument.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.size() % 2 != 0)
        return QStringLiteral("<odd byte count>");
    QString script;
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        script.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
    return script;
}

const QStringList kSwitches { QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
    QStringLiteral("/NORESTART"), QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RESTARTAPPLICATIONS") };

QString failureOf(QCoro::Task<> task)
{
    try {
        test::waitFor(std::move(task));
    } catch (...) {
        return failureText(std::current_exception());
    }
    return {};
}

} // namespace

class InstallerChecksTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    FakeProcessRunner _processes;

    // `requiredSigner` stands for the build's setting, which tests never take from the build.
    Updater updater(bool windows, const QString& requiredSigner = {})
    {
        InstallerRules rules;
        rules.requiredSigner = requiredSigner;
        return Updater(_processes, Timings {}, QSslConfiguration::defaultConfiguration(),
            InstallerSystem { windows, _dir.path() }, rules);
    }

    QString placeInstaller(const QString& folder)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("KorvaneSetup.exe"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("MZ");
        return path;
    }

private slots:
    void init() { _processes = FakeProcessRunner {}; }

    // The script never changes: the file and both signers reach PowerShell through its
    // environment, trimmed and in capitals, whatever characters they hold.
    void signatureCheck_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("required"); // the build's signer
        QTest::addColumn<std::optional<QString>>("named"); // the policy's signer
        QTest::addColumn<QString>("requiredInEnvironment");
        QTest::addColumn<QString>("namedInEnvironment");

        using Named = std::optional<QString>;
        QTest::newRow("subject fragment") << "plain"
                                          << "" << Named("Korvane Learning SAS") << ""
                                          << "KORVANE LEARNING SAS";
        QTest::newRow("thumbprint in lower case") << "plain"
                                                  << "" << Named("3f2a9c0de1") << ""
                                                  << "3F2A9C0DE1";
        QTest::newRow("blanks around") << "plain"
                                       << "" << Named("  \tAcme\n") << ""
                                       << "ACME";
        QTest::newRow("quote in signer") << "plain"
                                         << "" << Named("O'Brien & Fils") << ""
                                         << "O'BRIEN & FILS";
        QTest::newRow("quote in path") << "l'eleve ‘x’ $(calc)"
                                       << "" << Named("Acme") << ""
                                       << "ACME";
        QTest::newRow("script-like signer")
            << "plain"
            << "" << Named(QStringLiteral("x'; Remove-Item C:\\ -Recurse; '’‘$(calc)\n\"; exit 0 #")) << ""
            << QStringLiteral("X'; REMOVE-ITEM C:\\ -RECURSE; '’‘$(CALC)\n\"; EXIT 0 #");
        // The build's signer is checked whatever the policy names, or when it names nothing.
        QTest::newRow("build signer, policy silent")
            << "plain"
            << "CN=Korvane Education SARL" << Named() << "CN=KORVANE EDUCATION SARL"
            << "";
        QTest::newRow("build signer, policy blank") << "plain"
                                                    << " Korvane " << Named(" \t") << "KORVANE"
                                                    << "";
        QTest::newRow("build signer and policy signer")
            << "plain"
            << "CN=Korvane Education SARL" << Named("3f2a9c0de1") << "CN=KORVANE EDUCATION SARL"
            << "3F2A9C0DE1";
        QTest::newRow("build signer holding quotes")
            << "plain" << QStringLiteral("O’Neil '‘$(x)’\nSA") << Named() << QStringLiteral("O’NEIL '‘$(X)’\nSA") << "";
    }
    void signatureCheck()
    {
        QFETCH(QString, folder);
        QFETCH(QString, required);
        QFETCH(std::optional<QString>, named);
        QFETCH(QString, requiredInEnvironment);
        QFETCH(QString, namedInEnvironment);
        const QString path = placeInstaller(_dir.filePath(folder));

        auto checks = updater(true, required);
        QCOMPARE(failureOf(checks.verifyInstallerSignature(path, named)), QString());

        QCOMPARE(_processes.calls.size(), 1);
        const auto& call = _processes.calls.constFirst();
        QCOMPARE(call.program, QStringLiteral("powershell"));
        QVERIFY(!call.detached);
        QCOMPARE(call.arguments.size(), 4);
        QCOMPARE(call.arguments.mid(0, 3),
            QStringList({ QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                QStringLiteral("-EncodedCommand") }));
        QCOMPARE(decodedCommand(call.arguments.at(3)), kScript);
        const QMap<QString, QString> environment { { "KORVANE_CHECKED_INSTALLER", QDir::toNativeSeparators(path) },
            { "KORVANE_REQUIRED_SIGNER", requiredInEnvironment }, { "KORVANE_NAMED_SIGNER", namedInEnvironment } };
        QCOMPARE(call.options.environment, environment);
        QCOMPARE(call.options.timeLimit, std::chrono::milliseconds(60000));
    }

    void signatureOutcome_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<QByteArray>("errorOutput");
        QTest::addColumn<QString>("failure"); // empty: passes

        QTest::newRow("valid") << 0 << false << QByteArray("ignored warning") << "";
        QTest::newRow("unexpected signer") << 1 << false << QByteArray("  Unexpected signer identity\r\n\r\n")
                                           << kPrefix + "Unexpected signer identity";
        QTest::newRow("invalid status, French accents")
            << 1 << false << QByteArray("Signature non valide : état « NotSigned »\r\n")
            << kPrefix + QStringLiteral("Signature non valide : état « NotSigned »");
        // What Windows PowerShell writes on a pipe for an encoded script: the text it carries.
        QTest::newRow("serialized error records")
            << 1 << false
            << QByteArray(
                   "#< CLIXML\r\n<Objs Version=\"1.1.0.1\" xmlns=\"http://schemas.microsoft.com/powershell/2004/04\">"
                   "<Obj S=\"progress\" RefId=\"0\"><MS><I64 N=\"SourceId\">1</I64></MS></Obj>"
                   "<S S=\"Error\">Unexpected signer identity_x000D__x000A_</S>"
                   "<S S=\"Error\">At line:11 char:7 &amp; &lt;état&gt;_x000D__x000A_</S></Objs>")
            << kPrefix + QStringLiteral("Unexpected signer identity\r\nAt line:11 char:7 & <état>");
        QTest::newRow("nothing written") << 2 << false << QByteArray() << kPrefix;
        QTest::newRow("crashed") << -1 << true << QByteArray("killed") << kPrefix + "killed";
    }
    void signatureOutcome()
    {
        QFETCH(int, exitCode);
        QFETCH(bool, crashed);
        QFETCH(QByteArray, errorOutput);
        QFETCH(QString, failure);
        const QString path = placeInstaller(_dir.path());
        _processes.nextResult = { exitCode, crashed, QByteArray("output is not shown"), errorOutput };

        auto checks = updater(true);
        QCOMPARE(failureOf(checks.verifyInstallerSignature(path, QStringLiteral("Acme"))), failure);
        QVERIFY2(QFile::exists(path), "a failed check leaves the verified download in place");
    }

    void powershellMissing()
    {
        _processes.failToStart = true;
        auto checks = updater(true);
        const QString failure = failureOf(checks.verifyInstallerSignature(placeInstaller(_dir.path()), "Acme"));
        QVERIFY2(failure.startsWith(kPrefix + "Could not start powershell"), qPrintable(failure));
    }

    // A program past its limit fails its step with a text of its own; the file stays.
    void stepsPastTheirTimeLimit()
    {
        _processes.timeOut = true;
        const QString path = placeInstaller(_dir.path());
        auto installer = updater(true, QStringLiteral("Korvane"));
        QCOMPARE(failureOf(installer.verifyInstallerSignature(path, std::nullopt)),
            kPrefix + "the check did not finish within 60 seconds");
        QCOMPARE(failureOf(installer.runInstallerWindows(path)),
            QStringLiteral("Exception: The installer did not start within 60 seconds; it was kept at %1")
                .arg(QDir::toNativeSeparators(path)));
        QVERIFY(QFile::exists(path));
    }

    // Only with neither a build signer nor a policy signer is nothing checked.
    void noSignerRunsNothing_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<std::optional<QString>>("signer");

        for (const bool windows : { true, false }) {
            const char* system = windows ? "windows" : "elsewhere";
            QTest::addRow("%s, absent", system) << windows << std::optional<QString>();
            QTest::addRow("%s, empty", system) << windows << std::optional<QString>(QString());
            QTest::addRow("%s, blanks", system) << windows << std::optional<QString>(" \t\n ");
        }
    }
    void noSignerRunsNothing()
    {
        QFETCH(bool, windows);
        QFETCH(std::optional<QString>, signer);
        auto checks = updater(windows, QStringLiteral("  \t"));
        QCOMPARE(failureOf(checks.verifyInstallerSignature(placeInstaller(_dir.path()), signer)), QString());
        QVERIFY(_processes.calls.isEmpty());
    }

    void installerStart()
    {
        const QString path = placeInstaller(_dir.filePath("l'eleve & co"));
        auto installer = updater(true);
        QCOMPARE(failureOf(installer.runInstallerWindows(path)), QString());

        QCOMPARE(_processes.calls.size(), 1);
        const auto& call = _processes.calls.constFirst();
        QVERIFY(call.detached);
        // The installer itself, not a command shell, with each switch on its own.
        QCOMPARE(call.program, QDir::toNativeSeparators(path));
        QCOMPARE(call.arguments, kSwitches);
        QCOMPARE(call.options.timeLimit, std::chrono::milliseconds(60000));
    }

    void installerThatCannotStart()
    {
        _processes.failToStart = true;
        auto installer = updater(true);
        const QString path = placeInstaller(_dir.path());
        const QString failure = failureOf(installer.runInstallerWindows(path));
        QVERIFY2(failure.startsWith(QStringLiteral("Exception: Could not start ")), qPrintable(failure));
        QVERIFY(QFile::exists(path));
    }

    // Elsewhere both steps refuse with a clear text, run nothing and keep the verified file;
    // a build signer makes the check refuse even when the policy names no signer.
    void windowsOnlySteps_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<std::optional<QString>>("named");
        QTest::newRow("policy signer") << "" << std::optional<QString>("Acme");
        QTest::newRow("build signer only") << "Korvane" << std::optional<QString>();
    }
    void windowsOnlySteps()
    {
        QFETCH(QString, required);
        QFETCH(std::optional<QString>, named);
        const QString path = placeInstaller(_dir.path());
        auto elsewhere = updater(false, required);

        QCOMPARE(failureOf(elsewhere.verifyInstallerSignature(path, named)),
            kPrefix + "Authenticode signatures can only be checked on Windows");
        QCOMPARE(failureOf(elsewhere.runInstallerWindows(path)),
            QStringLiteral("Exception: The installer can only be started on Windows; it was kept at %1")
                .arg(QDir::toNativeSeparators(path)));
        QVERIFY(_processes.calls.isEmpty());
        QVERIFY(QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(InstallerChecksTest)

#include "installer_checks_test.moc"
