// The signature check and the installer start, with the process runner faked: PowerShell and
// the installer exist only on Windows.

#include "platform/fakes/fake_app_info.h"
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

// Failures of the signature check start with this text, while those of the installer start carry
// only "Exception: ". The expected texts below rely on that difference.
const QString kPrefix = QStringLiteral("Exception: Windows installer signature verification failed: ");

// The check exactly as PowerShell must receive it, whatever the file is: the path reaches it
// through its environment only, and the signers never reach it.
const QString kScript = QStringLiteral(
    "$ErrorActionPreference = 'Stop'\n"
    "$sig = Microsoft.PowerShell.Security\\Get-AuthenticodeSignature -LiteralPath $env:KORVANE_CHECKED_INSTALLER\n"
    "if ($sig.Status -ne 'Valid') {\n"
    "  throw \"Invalid Authenticode signature status\"\n"
    "}\n"
    "$certificate = $sig.SignerCertificate\n"
    "if ($null -eq $certificate) {\n"
    "  throw \"No signer certificate\"\n"
    "}\n"
    "[Console]::Out.WriteLine([Convert]::ToBase64String($certificate.RawData))\n"
    "[Console]::Out.WriteLine([Convert]::ToBase64String([Text.Encoding]::UTF8.GetBytes([string]$certificate.Subject)))"
    "\n");

// Stands for the signer certificate: the thumbprints are the known digests of "abc".
const QByteArray kCertificate = QByteArrayLiteral("abc");
const QString kSha1 = QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D");
const QString kSubject = QStringLiteral("CN=Korvane Education SARL, O=Korvane Education SARL, L=Rabat, C=MA");

// What the script writes for a valid signature: the certificate, then its subject, in base64.
QByteArray reported(const QString& subject, const QByteArray& certificate = kCertificate)
{
    // One base64 line each, ended as Windows ends them; "abc" gives "YWJj\r\n". Base64 over UTF-8
    // keeps accents in the subject independent of the console's code page.
    return certificate.toBase64() + "\r\n" + subject.toUtf8().toBase64() + "\r\n";
}

// -EncodedCommand's argument read back: base64 of UTF-16LE.
QString decodedCommand(const QString& argument)
{
    // With this option a malformed argument decodes to nothing, so the comparison with the script
    // fails instead of passing over stray characters.
    const QByteArray bytes = QByteArray::fromBase64(argument.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // UTF-16 takes two bytes per unit. An odd count would make the loop reach for a byte past the
    // end, so it is reported as a text that cannot equal the script.
    if (bytes.size() % 2 != 0)
        return QStringLiteral("<odd byte count>");
    QString script;
    // The low byte comes first: 0x24 0x00 becomes U+0024, the "$" the script begins with. The
    // quint8 casts keep a byte of 0x80 or more from being sign-extended into the high half.
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        script.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
    return script;
}

// Compared as a whole list, so the order and the split into separate arguments both count.
const QStringList kSwitches { QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
    QStringLiteral("/NORESTART"), QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RESTARTAPPLICATIONS") };

// Runs the task to its end and turns the outcome into a string: the exception's text when it
// throws, an empty string when it succeeds. Tests can then compare success and failure alike with
// QCOMPARE.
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
    // Shared by the tests of this class, and also the temporary folder handed to the Updater. It
    // lasts as long as the test object.
    QTemporaryDir _dir;
    // The Updater runs its programs through this object: a test sets the outcome before the call
    // and reads the recorded calls after it.
    FakeProcessRunner _processes;
    FakeAppInfo _app;

    // `requiredSigner` stands for the build's setting, which tests never take from the build.
    Updater updater(bool windows, const QString& requiredSigner = {}, const QString& windowsFolder = "C:\\Windows")
    {
        // Only the signer is set here; the other rules keep their defaults. An empty signer means
        // that the build asks for none.
        InstallerRules rules;
        rules.requiredSigner = requiredSigner;
        // The system is described by values, so both the Windows and the other branch can be
        // tested on any machine. Without Windows the system folder is left empty.
        return Updater(_processes, _app, Timings {}, QSslConfiguration::defaultConfiguration(),
            InstallerSystem { windows, _dir.path(), windows ? windowsFolder : QString() }, rules);
    }

    QString placeInstaller(const QString& folder)
    {
        // Creates missing parents and is content with a folder that exists, so rows can share one.
        // The file is truncated and written anew on each call, and closed when the function
        // returns.
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("KorvaneSetup.exe"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("MZ");
        return path;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a start
    // failure or time-out set by one test does not leak into the next. The default output reports
    // a certificate whose subject is kSubject; tests that need another one replace it.
    void init()
    {
        _processes = FakeProcessRunner {};
        _processes.nextResult.output = reported(kSubject);
    }

    // The system's own PowerShell, by its full path, with an environment of nothing but the
    // system's folders and the file; the script never changes, whatever the path holds.
    void signatureCheckRequest_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("windowsFolder");

        QTest::newRow("plain") << "plain"
                               << "C:\\Windows";
        // PowerShell treats the typographic quotes as quotes too, and would run $(...) inside a
        // double-quoted string. The expected script is the same for this row as for the plain one,
        // which shows that the path was not pasted into it.
        QTest::newRow("quotes and a subexpression in the path") << "l'eleve ‘x’ $(calc)"
                                                                << "C:\\Windows";
        // The program path, the drive and the search paths must follow the given folder: D:\WINNT
        // has to give D: as SystemDrive.
        QTest::newRow("Windows elsewhere") << "plain"
                                           << "D:\\WINNT";
    }
    void signatureCheckRequest()
    {
        QFETCH(QString, folder);
        QFETCH(QString, windowsFolder);
        const QString path = placeInstaller(_dir.filePath(folder));

        // This signer matches the CN of the default subject, so the check passes and the request
        // can be examined from a successful run.
        auto checks = updater(true, QStringLiteral("CN=Korvane Education SARL"), windowsFolder);
        QCOMPARE(failureOf(checks.verifyInstallerSignature(path, std::nullopt)), QString());

        QCOMPARE(_processes.calls.size(), 1);
        const auto& call = _processes.calls.constFirst();
        QCOMPARE(call.program, windowsFolder + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
        // The check has to wait for the output and the exit code, which a detached start would not
        // give it.
        QVERIFY(!call.detached);
        QCOMPARE(call.arguments.size(), 4);
        QCOMPARE(call.arguments.mid(0, 3),
            QStringList({ QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
                QStringLiteral("-EncodedCommand") }));
        // Decoded rather than compared in base64, so a mismatch shows readable script text.
        QCOMPARE(decodedCommand(call.arguments.at(3)), kScript);
        const QString shell = windowsFolder + "\\System32\\WindowsPowerShell\\v1.0";
        // For C:\Windows this gives SystemDrive C: and a PATH of System32, the Windows folder and
        // the PowerShell folder. PSModulePath names only the system's modules, the place the
        // script's Microsoft.PowerShell.Security call has to load from.
        const QMap<QString, QString> environment { { "SystemRoot", windowsFolder }, { "windir", windowsFolder },
            { "SystemDrive", windowsFolder.left(2) },
            { "PATH", windowsFolder + "\\System32;" + windowsFolder + ";" + shell },
            { "PSModulePath", shell + "\\Modules" }, { "TEMP", QDir::toNativeSeparators(_dir.path()) },
            { "TMP", QDir::toNativeSeparators(_dir.path()) },
            { "KORVANE_CHECKED_INSTALLER", QDir::toNativeSeparators(path) } };
        // The whole map is compared, so an extra variable fails the test just as a missing one
        // does.
        QCOMPARE(call.options.environment, environment);
        QVERIFY2(!call.options.inheritEnvironment, "nothing of the client's own environment reaches PowerShell");
        QCOMPARE(call.options.timeLimit, std::chrono::milliseconds(60000));
    }

    // The certificate PowerShell reports is held against the build's signer and the policy's,
    // each of which must match it.
    void signerMatch_data()
    {
        // Values must be streamed with the exact column type. A bare literal becomes a QString, so
        // the optional and byte array columns need Named(...) and QByteArray.
        QTest::addColumn<QString>("required"); // the build's signer
        QTest::addColumn<std::optional<QString>>("named"); // the policy's signer
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("failure"); // empty: passes

        using Named = std::optional<QString>;
        const QByteArray ours = reported(kSubject);
        // The placeholder takes the full subject that was reported, not the signer that was asked
        // for.
        const QString unexpected = kPrefix + "Unexpected signer identity (%1)";
        QTest::newRow("build's CN") << "CN=Korvane Education SARL" << Named() << ours << "";
        // Surrounding blanks are dropped, and only the attributes that are named have to match:
        // the reported subject also has L and C.
        QTest::newRow("policy's CN and O, blanks around")
            << "" << Named("  CN=Korvane Education SARL, O=Korvane Education SARL\n") << ours << "";
        QTest::newRow("policy's thumbprint in lower case") << "" << Named(kSha1.toLower()) << ours << "";
        QTest::newRow("both") << "CN=Korvane Education SARL" << Named(kSha1) << ours << "";
        // The CN is compared as a whole value: "Korvane Education SARL" is a mere prefix of the
        // reported one and must not match.
        QTest::newRow("longer CN") << "CN=Korvane Education SARL" << Named()
                                   << reported("CN=Korvane Education SARL Holdings, O=Korvane Education SARL")
                                   << unexpected.arg("CN=Korvane Education SARL Holdings, O=Korvane Education SARL");
        // The right name in another attribute does not count; CN is held against CN.
        QTest::newRow("name in O only") << "CN=Korvane Education SARL" << Named()
                                        << reported("CN=Evil, O=Korvane Education SARL")
                                        << unexpected.arg("CN=Evil, O=Korvane Education SARL");
        // This row and the next one swap the two signers, so a check that stopped at the first
        // match would fail one of them.
        QTest::newRow("build matches, policy does not")
            << "CN=Korvane Education SARL" << Named("CN=Other Publisher") << ours << unexpected.arg(kSubject);
        QTest::newRow("policy matches, build does not")
            << "CN=Other Publisher" << Named("CN=Korvane Education SARL") << ours << unexpected.arg(kSubject);
        // Changing the leading A to B keeps a well-formed thumbprint of 40 digits, so the refusal
        // comes from the comparison and not from the form.
        QTest::newRow("other thumbprint")
            << QString(kSha1).replace(0, 1, "B") << Named() << ours << unexpected.arg(kSubject);
        QTest::newRow("subject with accents")
            << "CN=Société Korvane" << Named() << reported("CN=Société Korvane, O=x") << "";
        QTest::newRow("nothing reported") << "CN=Korvane Education SARL" << Named() << QByteArray()
                                          << kPrefix + "PowerShell did not report the signer certificate";
        // Output that cannot be decoded gets the same refusal as no output at all.
        QTest::newRow("not base64") << "CN=Korvane Education SARL" << Named() << QByteArray("Valid\r\n*** ***\r\n")
                                    << kPrefix + "PowerShell did not report the signer certificate";
    }
    void signerMatch()
    {
        QFETCH(QString, required);
        QFETCH(std::optional<QString>, named);
        QFETCH(QByteArray, output);
        QFETCH(QString, failure);
        // Replaces the default that init() set; an empty array stands for a run that reported
        // nothing.
        _processes.nextResult.output = output;
        auto checks = updater(true, required);
        QCOMPARE(failureOf(checks.verifyInstallerSignature(placeInstaller(_dir.path()), named)), failure);
        // One run serves both signers, and a mismatch is not tried again.
        QCOMPARE(_processes.calls.size(), 1);
    }

    // A signer of neither form is refused before anything runs, on every system.
    void signerNotUnderstood_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("required");
        QTest::addColumn<std::optional<QString>>("named");
        QTest::addColumn<QString>("refused");

        using Named = std::optional<QString>;
        // Outside Windows these signers get the same refusal, not the one about Windows, so their
        // form has to be checked before the system is.
        for (const bool windows : { true, false }) {
            const char* system = windows ? "windows" : "elsewhere";
            QTest::addRow("%s, subject fragment from the policy", system)
                << windows << "" << Named("Korvane Education SARL") << "Korvane Education SARL";
            // Ten hexadecimal digits, where SHA-1 has 40 and SHA-256 has 64.
            QTest::addRow("%s, short thumbprint from the policy", system)
                << windows << "" << Named("3f2a9c0de1") << "3f2a9c0de1";
            // The policy's thumbprint is well formed here, yet the build's signer alone is enough
            // for a refusal.
            QTest::addRow("%s, build's O without CN", system) << windows << "O=Korvane" << Named(kSha1) << "O=Korvane";
            // The quote that opens the value is never closed, so this does not parse as a name
            // although it starts with CN=.
            QTest::addRow("%s, malformed name", system) << windows << "CN=\"Korvane" << Named() << "CN=\"Korvane";
        }
    }
    void signerNotUnderstood()
    {
        QFETCH(bool, windows);
        QFETCH(QString, required);
        QFETCH(std::optional<QString>, named);
        QFETCH(QString, refused);
        auto checks = updater(windows, required);
        QCOMPARE(failureOf(checks.verifyInstallerSignature(placeInstaller(_dir.path()), named)),
            kPrefix
                + QStringLiteral(
                    "the signer %1 is neither a name with CN (\"CN=…, O=…\") nor a SHA-1 or SHA-256 thumbprint")
                      .arg(refused));
        QVERIFY(_processes.calls.isEmpty());
    }

    // A build's signer of neither form would refuse every installer: what this build was
    // given must be one of them.
    void builtInSignerIsUnderstood()
    {
        // Empty is accepted because a build may leave the signer to the policy. The value itself
        // is printed when the test fails.
        const QString builtIn = builtInInstallerSigner();
        QVERIFY2(builtIn.isEmpty() || SignerIdentity::parse(builtIn), qPrintable(builtIn));
    }

    // The exit code decides and the error output only supplies the text. In the serialized row
    // just the S="Error" texts are kept and joined, with _x000D__x000A_ turned back into a line
    // break and &amp; into &. The progress record is dropped, and so is the final line break.
    void signatureOutcome_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<QByteArray>("errorOutput");
        QTest::addColumn<QString>("failure"); // empty: passes

        // Text on the error channel does not fail a run that exits with 0.
        QTest::newRow("valid") << 0 << false << QByteArray("ignored warning") << "";
        QTest::newRow("invalid status") << 1 << false << QByteArray("  Invalid Authenticode signature status\r\n\r\n")
                                        << kPrefix + "Invalid Authenticode signature status";
        QTest::newRow("invalid status, French accents")
            << 1 << false << QByteArray("Signature non valide : état « NotSigned »\r\n")
            << kPrefix + QStringLiteral("Signature non valide : état « NotSigned »");
        // What Windows PowerShell writes on a pipe for an encoded script: the text it carries.
        QTest::newRow("serialized error records")
            << 1 << false
            << QByteArray(
                   "#< CLIXML\r\n<Objs Version=\"1.1.0.1\" xmlns=\"http://schemas.microsoft.com/powershell/2004/04\">"
                   "<Obj S=\"progress\" RefId=\"0\"><MS><I64 N=\"SourceId\">1</I64></MS></Obj>"
                   "<S S=\"Error\">No signer certificate_x000D__x000A_</S>"
                   "<S S=\"Error\">At line:7 char:3 &amp; &lt;état&gt;_x000D__x000A_</S></Objs>")
            << kPrefix + QStringLiteral("No signer certificate\r\nAt line:7 char:3 & <état>");
        // With nothing to quote the message is the prefix alone, so a failed run still gives a
        // non-empty failure.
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
        // The valid certificate stays in the output for the failing rows as well, which shows that
        // a reported certificate does not outweigh a bad exit code or a crash.
        _processes.nextResult = { exitCode, crashed, reported(kSubject), errorOutput };

        auto checks = updater(true);
        QCOMPARE(
            failureOf(checks.verifyInstallerSignature(path, QStringLiteral("CN=Korvane Education SARL"))), failure);
        QVERIFY2(QFile::exists(path), "a failed check leaves the verified download in place");
    }

    void powershellMissing()
    {
        _processes.failToStart = true;
        auto checks = updater(true);
        const QString failure
            = failureOf(checks.verifyInstallerSignature(placeInstaller(_dir.path()), "CN=Korvane Education SARL"));
        // Only the start of the message is fixed. It names the full path of the program, here
        // under the default C:\Windows.
        QVERIFY2(failure.startsWith(kPrefix + "Could not start C:\\Windows\\System32\\WindowsPowerShell"),
            qPrintable(failure));
    }

    // A program past its limit fails its step with a text of its own; the file stays.
    void stepsPastTheirTimeLimit()
    {
        // Applies to both steps below, since they share the same runner. The 60 seconds in the two
        // messages are the 60000 ms limit checked in the request tests.
        _processes.timeOut = true;
        const QString path = placeInstaller(_dir.path());
        auto installer = updater(true, QStringLiteral("CN=Korvane"));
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
            // Absent, empty and blank policy signers must mean the same. The build's signer is
            // blank as well in this test, so trimming has to happen on both sides.
            QTest::addRow("%s, absent", system) << windows << std::optional<QString>();
            QTest::addRow("%s, empty", system) << windows << std::optional<QString>(QString());
            QTest::addRow("%s, blanks", system) << windows << std::optional<QString>(" \t\n ");
        }
    }
    void noSignerRunsNothing()
    {
        QFETCH(bool, windows);
        QFETCH(std::optional<QString>, signer);
        // Outside Windows this succeeds too: the refusal for a foreign system comes only once
        // there is a signer to check.
        auto checks = updater(windows, QStringLiteral("  \t"));
        QCOMPARE(failureOf(checks.verifyInstallerSignature(placeInstaller(_dir.path()), signer)), QString());
        QVERIFY(_processes.calls.isEmpty());
    }

    void installerStart()
    {
        // A command shell would split this path at the "&" and trip over the quote; started
        // directly, it is simply the name of the program.
        const QString path = placeInstaller(_dir.filePath("l'eleve & co"));
        auto installer = updater(true);
        QCOMPARE(failureOf(installer.runInstallerWindows(path)), QString());

        QCOMPARE(_processes.calls.size(), 1);
        const auto& call = _processes.calls.constFirst();
        // Detached, so the installer does not depend on the client, which it may have to close.
        QVERIFY(call.detached);
        // The installer itself, not a command shell, with each switch on its own.
        QCOMPARE(call.program, QDir::toNativeSeparators(path));
        QCOMPARE(call.arguments, kSwitches);
        // For a detached program the limit covers the start and not the installation, as the
        // time-out message "did not start within 60 seconds" says.
        QCOMPARE(call.options.timeLimit, std::chrono::milliseconds(60000));
    }

    void installerThatCannotStart()
    {
        _processes.failToStart = true;
        auto installer = updater(true);
        const QString path = placeInstaller(_dir.path());
        const QString failure = failureOf(installer.runInstallerWindows(path));
        // No signature prefix here, since this step reports its own failure. The rest of the text
        // is left open.
        QVERIFY2(failure.startsWith(QStringLiteral("Exception: Could not start ")), qPrintable(failure));
        QVERIFY(QFile::exists(path));
    }

    // Elsewhere both steps refuse with a clear text, run nothing and keep the verified file;
    // a build signer makes the check refuse even when the policy names no signer.
    void windowsOnlySteps_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<std::optional<QString>>("named");
        // A well-formed signer, so the check gets past the test of its form and reaches the
        // refusal for the system.
        QTest::newRow("policy signer") << "" << std::optional<QString>("CN=Acme");
        QTest::newRow("build signer only") << "CN=Korvane" << std::optional<QString>();
    }
    void windowsOnlySteps()
    {
        QFETCH(QString, required);
        QFETCH(std::optional<QString>, named);
        const QString path = placeInstaller(_dir.path());
        auto elsewhere = updater(false, required);

        QCOMPARE(failureOf(elsewhere.verifyInstallerSignature(path, named)),
            kPrefix + "Authenticode signatures can only be checked on Windows");
        // The message gives the path in native form, so a user can find the kept file and start it
        // by hand.
        QCOMPARE(failureOf(elsewhere.runInstallerWindows(path)),
            QStringLiteral("Exception: The installer can only be started on Windows; it was kept at %1")
                .arg(QDir::toNativeSeparators(path)));
        QVERIFY(_processes.calls.isEmpty());
        QVERIFY(QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(InstallerChecksTest)

#include "installer_checks_test.moc"
