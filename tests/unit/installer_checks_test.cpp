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

// The check exactly as PowerShell must receive it; P and S stand for the quoted path and signer.
const QString kScript
    = QStringLiteral("$ErrorActionPreference = 'Stop'\n"
                     "$sig = Get-AuthenticodeSignature -LiteralPath 'P'\n"
                     "if ($sig.Status -ne 'Valid') {\n"
                     "  throw \"Invalid Authenticode signature status\"\n"
                     "}\n"
                     "if ('S' -ne '') {\n"
                     "  $subject = [string]($sig.SignerCertificate.Subject)\n"
                     "  $thumb = [string]($sig.SignerCertificate.Thumbprint)\n"
                     "  if (($subject.ToUpper().Contains('S') -eq $false) -and ($thumb.ToUpper() -ne 'S')) {\n"
                     "    throw \"Unexpected signer identity\"\n"
                     "  }\n"
                     "}\n");

QString expectedScript(const QString& quotedPath, const QString& quotedSigner)
{
    QString script = kScript;
    script.replace(QStringLiteral("'P'"), QLatin1Char('\'') + quotedPath + QLatin1Char('\''));
    script.replace(QStringLiteral("'S'"), QLatin1Char('\'') + quotedSigner + QLatin1Char('\''));
    return script;
}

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

    Updater updater(bool windows, const QString& folder = {})
    {
        return Updater(_processes, Timings {}, QSslConfiguration::defaultConfiguration(),
            InstallerSystem { windows, folder.isEmpty() ? _dir.path() : folder });
    }

    QString placeInstaller(const QString& folder)
    {
        QDir().mkpath(folder);
        const QString path = updater(true, folder).installerTargetPath();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("MZ");
        return path;
    }

private slots:
    void init() { _processes = FakeProcessRunner {}; }

    void installerPath()
    {
        QCOMPARE(updater(true).installerTargetPath(), QDir::toNativeSeparators(_dir.path() + "/KorvaneSetup.exe"));
    }

    // Quotes are doubled so the script stays one string; the signer is compared in capitals.
    void signatureScript_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("signer");
        QTest::addColumn<QString>("quotedSigner");

        QTest::newRow("subject fragment") << "plain"
                                          << "Korvane Learning SAS"
                                          << "KORVANE LEARNING SAS";
        QTest::newRow("thumbprint in lower case") << "plain"
                                                  << "3f2a9c0de1"
                                                  << "3F2A9C0DE1";
        QTest::newRow("blanks around") << "plain"
                                       << "  \tAcme\n"
                                       << "ACME";
        QTest::newRow("quote in signer") << "plain"
                                         << "O'Brien & Fils"
                                         << "O''BRIEN & FILS";
        QTest::newRow("quote in path") << "l'eleve"
                                       << "Acme"
                                       << "ACME";
        QTest::newRow("script-like signer") << "plain"
                                            << "x'; Remove-Item C:\\ -Recurse; '"
                                            << "X''; REMOVE-ITEM C:\\ -RECURSE; ''";
    }
    void signatureScript()
    {
        QFETCH(QString, folder);
        QFETCH(QString, signer);
        QFETCH(QString, quotedSigner);
        const QString path = placeInstaller(_dir.filePath(folder));

        auto checks = updater(true);
        QCOMPARE(failureOf(checks.verifyInstallerSignature(path, signer)), QString());

        QCOMPARE(_processes.calls.size(), 1);
        const auto& call = _processes.calls.constFirst();
        QCOMPARE(call.program, QStringLiteral("powershell"));
        QVERIFY(!call.detached);
        QCOMPARE(call.arguments.size(), 4);
        QCOMPARE(call.arguments.mid(0, 3),
            QStringList(
                { QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command") }));
        QString quotedPath = QDir::toNativeSeparators(path);
        quotedPath.replace(QLatin1Char('\''), QStringLiteral("''"));
        QCOMPARE(call.arguments.at(3), expectedScript(quotedPath, quotedSigner));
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
        auto checks = updater(windows);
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
        QCOMPARE(call.arguments,
            QStringList(
                { QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
                    QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RESTARTAPPLICATIONS") }));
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

    // Elsewhere both steps refuse with a clear text, run nothing and keep the verified file.
    void windowsOnlySteps()
    {
        const QString path = placeInstaller(_dir.path());
        auto elsewhere = updater(false);

        QCOMPARE(failureOf(elsewhere.verifyInstallerSignature(path, QStringLiteral("Acme"))),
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
