// The whole client, offscreen, against the development server asked to require an update and
// speaking HTTPS with a certificate the client trusts through --extra-ca: the update dialog
// opens over the splash, downloads the installer and proves it by its digest. Starting it is
// Windows-only, so here the dialog reports that and keeps the verified file.
#include "app/application.h"
#include "app/configuration.h"
#include "services/update/updater.h"
#include "support/console_capture.h"
#include "support/test_main.h"
#include "tests/server_process.h"
#include "widgets/widget_test_support.h"

#include <QDir>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

// The test starts the real client with a development server as a separate process, and drives its
// window with a mouse click. The order is fixed: certificate, installer file and server come
// first, because the client's configuration needs the server's port and the certificate. After the
// click, the dialog's error line marks the end of the attempt, and the checks then compare the
// kept file, the byte counts and the server's log with the installer built here. The temporary
// folder is declared first, so it is destroyed after the server and the application that use it.
Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;

namespace {

// Gives the class name of the item shown by the "screens" stack, or an empty string when the stack
// or its current item is missing. QML may add a generated suffix to a type's class name, so
// callers compare the beginning only.
QString currentView(QQuickWindow* window)
{
    auto* stack = window->findChild<QQuickItem*>(QStringLiteral("screens"));
    auto* screen = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

} // namespace

class UpdateFlowTest : public QObject {
    Q_OBJECT

private slots:
    void requiredUpdateDownloadsAndVerifies()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString certificate = dir.filePath(QStringLiteral("dev.crt"));
        const QString key = dir.filePath(QStringLiteral("dev.key"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
            { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate });
        QVERIFY(openssl.waitForFinished(60000));
        QCOMPARE(openssl.exitCode(), 0);

        // A program stamped with a version above the client's, and a few megabytes of payload
        // after it, so the progress has something to report.
        QFile program(QStringLiteral(KORVANE_TEST_DATA_DIR "/installer_version/with_version_x64.exe"));
        QVERIFY(program.open(QIODevice::ReadOnly));
        // 3 * 1024 * 1024 is 3145728 bytes, or 786432 values of four bytes, so the fill leaves no
        // byte uninitialized. The fixed seed gives the same payload on every run.
        QByteArray payload(3 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(payload.data()), payload.size() / 4);
        const QByteArray installer = program.readAll() + payload;
        const QString installerFile = dir.filePath(QStringLiteral("KorvaneSetup.exe"));
        {
            // The inner scope closes the file, so all its bytes are on disk before the server
            // starts.
            QFile file(installerFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(installer);
        }

        test::ServerProcess server(dir.filePath(QStringLiteral("server")), dir.filePath(QStringLiteral("server.log")),
            { QStringLiteral("--tls-cert"), certificate, QStringLiteral("--tls-key"), key,
                QStringLiteral("--installer"), installerFile, QStringLiteral("--require-update"),
                QStringLiteral("--latest-version"), QStringLiteral("9.0.0") });
        QVERIFY2(server.start(), qPrintable(server.error()));

        const ConfigurationDefaults defaults { QStringLiteral("https://127.0.0.1:%1").arg(server.port()),
            dir.filePath(QStringLiteral("profile")), QStringLiteral("help@example.org"), true };
        // The self-signed certificate is passed as its own authority. The empty environment keeps
        // the machine's variables out of the configuration.
        const ConfigurationOutcome outcome
            = readConfiguration({ QStringLiteral("korvane"), QStringLiteral("--extra-ca"), certificate },
                QProcessEnvironment(), defaults, true);
        QVERIFY2(outcome.run, qPrintable(outcome.message));
        Timings timings;
        timings.splashWait = std::chrono::milliseconds(300);
        timings.splashCrossFade = std::chrono::milliseconds(100);
        Application application(outcome.configuration, timings);
        QVERIFY(application.start());
        auto* window = qobject_cast<QQuickWindow*>(application.engine()->rootObjects().constFirst());
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QObject* dialog = nullptr;
        // The assignment sits inside the condition, so the search is repeated until the dialog
        // exists or 15 seconds have passed.
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = window->findChild<QObject*>(QStringLiteral("forcedUpdateDialog"))) != nullptr, 15000);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // Longer than the 300 ms wait and 100 ms cross-fade set above, so a splash about to give
        // way would have done so before the next check.
        QTest::qWait(800);
        // The splash stays under the dialog: it never routes.
        QVERIFY(currentView(window).startsWith(QStringLiteral("SplashScreen")));
        // Looks the item up again at each call, so no item pointer is held while the dialog
        // changes.
        auto item = [window](const char* name) { return test::findItem(window->contentItem(), QLatin1String(name)); };
        QCOMPARE(item("versionLine")->property("text").toString(), QStringLiteral("La version 9.0.0 est prête"));
        test::saveScreenshot(window->grabWindow(), QStringLiteral("update-over-splash.png"));

        QObject* controller = dialog->property("controller").value<QObject*>();
        QTest::mouseClick(window, Qt::LeftButton, {}, test::sceneRect(item("updateButton")).center().toPoint());
        // An error is the expected end here, even after a complete download, so a non-empty line
        // means the attempt is over. The 30 seconds cover the transfer.
        QTRY_VERIFY_WITH_TIMEOUT(!item("errorLine")->property("text").toString().isEmpty(), 30000);
        const QString error = item("errorLine")->property("text").toString();
#ifdef Q_OS_WIN
        QVERIFY2(!error.isEmpty(), qPrintable(error));
#else
        if (!builtInInstallerSigner().isEmpty()) {
            // A build that names its publisher never goes past a signature it cannot check.
            QCOMPARE(error,
                QStringLiteral("Windows installer signature verification failed: Authenticode signatures can only be "
                               "checked on Windows"));
        } else {
            QVERIFY2(
                error.startsWith(QStringLiteral("The installer can only be started on Windows")), qPrintable(error));
            // The message ends with the file's path, so the text after the last space is taken;
            // adding 1 skips the space itself.
            const QString kept = error.mid(error.lastIndexOf(QLatin1Char(' ')) + 1);
            QFile downloaded(kept);
            QVERIFY2(downloaded.open(QIODevice::ReadOnly), qPrintable(kept));
            // Comparing every byte shows that the kept file is the whole installer, payload
            // included.
            QCOMPARE(downloaded.readAll(), installer);
            // In a folder of its own, which goes with it.
            QVERIFY(QFileInfo(QFileInfo(kept).absolutePath()).fileName().startsWith(Updater::downloadFolderPrefix));
            // The client leaves the verified file in place, so the test clears it. A failed prefix
            // check above returns first, so a folder with another name is never deleted.
            QDir(QFileInfo(kept).absolutePath()).removeRecursively();
        }
#endif
        // Both counts must equal the program's size plus the 3145728 payload bytes, whichever
        // branch ran above.
        QCOMPARE(controller->property("receivedBytes").toDouble(), double(installer.size()));
        QCOMPARE(controller->property("totalBytes").toDouble(), double(installer.size()));
        test::saveScreenshot(window->grabWindow(), QStringLiteral("update-not-windows.png"));
        // The log shows that the bytes came from the server's download address.
        QVERIFY2(server.log().contains(QLatin1String("/downloads/KorvaneSetup.exe")), qPrintable(server.log()));
    }
};

KORVANE_TEST_MAIN(UpdateFlowTest)
#include "update_flow_test.moc"
