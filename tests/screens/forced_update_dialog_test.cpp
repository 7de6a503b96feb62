// The blocking update dialog over a scripted installer pipeline: refusals before any download,
// progress, failures that give the buttons back, and the end of the client once the installer
// runs. The view is drawn offscreen.
#include "screens/update/forced_update_dialog_controller.h"
#include "services/update/installer_pipeline.h"
#include "support/test_main.h"
#include "support/wait_for.h"
#include "utils/failure.h"
#include "widgets/contrast_check.h"
#include "widgets/widget_test_support.h"

#include <QCoro/QCoroTimer>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "screens/screen_plugins.h"
// A QML module linked in statically has to be named in the executable, otherwise the linker may
// drop its plugin and the import fails only when the QML is loaded.
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::findItem;

namespace {

// 64 hexadecimal digits, the length of a SHA-256 in text. The refusal test therefore fails on its
// address and not on a malformed digest.
const QString kDigest = QStringLiteral("abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");

// Reports the progress it is given, then waits to be released, and fails where told.
class ScriptedPipeline final : public InstallerPipeline {
public:
    // Replayed in order before the download is held, so a test has to fill it before it starts the
    // update.
    QList<std::pair<qint64, qint64>> progress;
    std::optional<QString> failAt; // "download", "signature" or "installer"
    QString failure = QStringLiteral("Download failed");
    // Polled while the download waits, so a test can clear it at any moment to let the run go on.
    bool holdDownload = false;
    // One line per step with its arguments, added on entry: a step that then fails is recorded
    // too.
    QStringList calls;

    // A QCoro task starts running when it is called and goes on until its first real suspension.
    // The call and its progress are thus recorded before the caller gets control back, which lets
    // tests read the controller right after startUpdate(). The parameters are taken by value so
    // that they live in the coroutine across the wait.
    QCoro::Task<QString> downloadInstaller(
        QUrl url, QString expectedSha256, std::function<void(qint64, qint64)> onProgress) override
    {
        calls.append(QStringLiteral("download %1 %2").arg(url.toString(), expectedSha256));
        for (const auto& [received, total] : progress)
            onProgress(received, total);
        // Sleeping between two looks gives the event loop its turn; a plain loop would block the
        // very test that has to release it.
        while (holdDownload)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Read after the wait, not before: a test can start a held download, then decide that it
        // fails, as view() does.
        if (failAt == QLatin1String("download"))
            throw Failure::client(failure);
        // Nothing is written there. The path only has to come back unchanged in the two calls that
        // follow.
        co_return QStringLiteral("/tmp/korvane-setup.exe");
    }

    // A missing signer is recorded as "-", so the call line shows that none was passed on.
    QCoro::Task<> verifyInstallerSignature(QString filePath, std::optional<QString> signerIdentity) override
    {
        calls.append(QStringLiteral("signature %1 %2").arg(filePath, signerIdentity.value_or(QStringLiteral("-"))));
        if (failAt == QLatin1String("signature"))
            throw Failure::client(failure);
        co_return;
    }

    QCoro::Task<> runInstallerWindows(QString filePath) override
    {
        calls.append(QStringLiteral("installer %1").arg(filePath));
        if (failAt == QLatin1String("installer"))
            throw Failure::client(failure);
        co_return;
    }
};

// The defaults make a request that goes through to the installer; each test changes just the part
// it is about. The latest version is optional because absent and empty give different texts.
ForcedUpdateRequest request(const QString& url = QStringLiteral("https://updates.example/setup.exe"),
    std::optional<QString> latest = QStringLiteral("2.0.0"))
{
    return { QStringLiteral("1.1.1"), latest, url, kDigest, QStringLiteral("Korvane SAS") };
}

// The controller with what it depends on. The members' order matters: the pipeline and the exit
// codes are built before the controller that uses them and destroyed after it. The callback
// records the exit code instead of ending the test process, and it captures this, so a Dialog has
// to stay where it was built.
struct Dialog {
    explicit Dialog(ForcedUpdateRequest wanted = request())
        : state(std::move(wanted), pipeline, [this](int code) { exitCodes.append(code); })
    {
    }

    ScriptedPipeline pipeline;
    QList<int> exitCodes;
    ForcedUpdateDialogController state;
};

// The controller is a required property, so it must be supplied when the window is created. The
// object name is how the test reaches the popup, which is not an item of the window's content.
const QByteArray kWindow = R"(
import QtQuick
import Korvane.Screens.Update

Window {
    required property QtObject updateController
    width: 800
    height: 600
    ForcedUpdateDialog {
        id: dialog
        objectName: "dialog"
        controller: updateController
    }
    Component.onCompleted: dialog.open()
}
)";

} // namespace

// Each test builds its own Dialog, so no calls or exit codes carry over. Where a slot has a twin
// ending in _data, Qt Test runs that one first and then the slot once per row.
class ForcedUpdateDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Refused before any download, with the dialog left idle; the address is checked first.
    void refusals()
    {
        Dialog dialog(request(QStringLiteral("http://updates.example/setup.exe")));
        test::waitFor(dialog.state.runUpdate());
        QCOMPARE(dialog.state.error(), QStringLiteral("Lien de mise à jour non sécurisé (HTTPS requis)."));
        QVERIFY(!dialog.state.isDownloading());
        // An empty list shows that the refusal came from the controller, before the pipeline was
        // touched.
        QVERIFY(dialog.pipeline.calls.isEmpty());
    }

    // Download, signature, installer, then the client ends with 0.
    void installs()
    {
        Dialog dialog;
        test::waitFor(dialog.state.runUpdate());
        // Comparing the whole list checks the order as well as the arguments: the path returned by
        // the download reaches both the signature check and the installer.
        QCOMPARE(dialog.pipeline.calls,
            QStringList({ QStringLiteral("download https://updates.example/setup.exe ") + kDigest,
                QStringLiteral("signature /tmp/korvane-setup.exe Korvane SAS"),
                QStringLiteral("installer /tmp/korvane-setup.exe") }));
        QCOMPARE(dialog.exitCodes, QList<int> { 0 });
    }

    // A failing step gives the buttons back with its text, without "Exception: ".
    void failures_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("download") << QStringLiteral("download") << QStringLiteral("Download failed");
        QTest::newRow("signature") << QStringLiteral("signature")
                                   << QStringLiteral("Windows installer signature verification failed: bad signer");
        QTest::newRow("installer") << QStringLiteral("installer") << QStringLiteral("Installer could not start");
    }

    void failures()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        Dialog dialog;
        dialog.pipeline.failAt = step;
        dialog.pipeline.failure = message;
        test::waitFor(dialog.state.runUpdate());
        QCOMPARE(dialog.state.error(), message);
        QVERIFY(!dialog.state.isDownloading());
        // A failed update must not end the client, whichever step failed.
        QVERIFY(dialog.exitCodes.isEmpty());

        // A new attempt clears the line.
        dialog.pipeline.failAt.reset();
        // Without the hold the scripted steps would run through with no pause, and there would be
        // no downloading state to look at.
        dialog.pipeline.holdDownload = true;
        dialog.state.startUpdate();
        // Read with no wait in between: the old error has to be gone by the time startUpdate()
        // returns.
        QCOMPARE(dialog.state.error(), QString());
        QVERIFY(dialog.state.isDownloading());
        dialog.state.startUpdate(); // ignored while downloading
        dialog.pipeline.holdDownload = false;
        QTRY_COMPARE(dialog.exitCodes, QList<int> { 0 });
        // One download from the failed run and one from the retry. A third would mean that the
        // second startUpdate() had not been ignored.
        QCOMPARE(
            dialog.pipeline.calls.count(QStringLiteral("download https://updates.example/setup.exe ") + kDigest), 2);
    }

    void progressAndBytes_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QVariant>("progress");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("bytes");
        // Megabytes here are 1024 × 1024 bytes, so 50 * mb reads as "50.0 MB".
        const qint64 mb = 1048576;
        QTest::newRow("half") << 50 * mb << 100 * mb << QVariant(0.5) << QStringLiteral("50%")
                              << QStringLiteral("50.0 MB / 100.0 MB");
        // A total of -1 means the length is unknown: the progress is an invalid QVariant rather
        // than 0, and both texts are empty.
        QTest::newRow("no length") << 3 * mb << qint64(-1) << QVariant() << QString() << QString();
        QTest::newRow("nothing yet") << qint64(0) << 2 * mb << QVariant(0.0) << QStringLiteral("0%")
                                     << QStringLiteral("0.0 MB / 2.0 MB");
        QTest::newRow("one and a half, rounded down")
            << mb + mb / 2 << 3 * mb << QVariant(0.5) << QStringLiteral("50%") << QStringLiteral("1.5 MB / 3.0 MB");
        // 4 of 3 MB would be 1.33: the progress stops at 1.0 and the percentage at 100%, while the
        // byte counts stay as received.
        QTest::newRow("more than announced")
            << 4 * mb << 3 * mb << QVariant(1.0) << QStringLiteral("100%") << QStringLiteral("4.0 MB / 3.0 MB");
    }

    void progressAndBytes()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(QVariant, progress);
        QFETCH(QString, percent);
        QFETCH(QString, bytes);
        Dialog dialog;
        dialog.pipeline.progress = { { received, total } };
        dialog.pipeline.holdDownload = true;
        dialog.state.startUpdate();
        // No wait is needed, as the report was made before startUpdate() returned; the hold keeps
        // the run from moving past it.
        QCOMPARE(dialog.state.progress(), progress);
        QCOMPARE(dialog.state.percentText(), percent);
        QCOMPARE(dialog.state.bytesText(), bytes);
        // The run has to finish before the Dialog goes out of scope, since the waiting coroutine
        // still reads the pipeline.
        dialog.pipeline.holdDownload = false;
        QTRY_COMPARE(dialog.exitCodes.size(), 1);
    }

    void texts()
    {
        QCOMPARE(ForcedUpdateDialogController::formatBytes(0), QStringLiteral("0.0 MB"));
        Dialog latest;
        QCOMPARE(latest.state.versionLine(), QStringLiteral("La version 2.0.0 est prête"));
        QCOMPARE(latest.state.currentVersionLine(), QStringLiteral("Version actuelle : 1.1.1"));
        // An absent version gives the general wording, whereas one that is present but empty is
        // inserted as it is, leaving two spaces.
        Dialog none(request(QStringLiteral("https://u/setup.exe"), std::nullopt));
        QCOMPARE(none.state.versionLine(), QStringLiteral("Une nouvelle version est prête"));
        Dialog empty(request(QStringLiteral("https://u/setup.exe"), QString()));
        QCOMPARE(empty.state.versionLine(), QStringLiteral("La version  est prête"));
    }

    // Idle with its two buttons; downloading with the bar, the percentage and the counts; the
    // error line; Escape does not close it.
    void view()
    {
        // Declared before the engine, so it is destroyed after it and the QML never outlives its
        // controller.
        Dialog dialog;
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Has to come before loadData(), which creates the window and fails if a required property
        // is unset.
        engine.setInitialProperties(
            { { QStringLiteral("updateController"), QVariant::fromValue<QObject*>(&dialog.state) } });
        engine.loadData(kWindow);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Searches again at each call, so it can return null while the popup is not there yet;
        // hence the test of the pointer before isVisible() below.
        auto item = [window](const char* name) { return findItem(window->contentItem(), QLatin1String(name)); };
        QTRY_VERIFY(item("updateButton") && item("updateButton")->isVisible());
        QVERIFY(item("quitButton")->isVisible());
        QCOMPARE(test::unnamedControls(window->contentItem()), QStringList());
        QTest::qWait(300); // the opening transition
        QCOMPARE(test::unreadableTexts(window), QString());
        const QImage idle = window->grabWindow();
        test::saveScreenshot(idle, QStringLiteral("forced-update-idle.png"));
        // Looked up as a QObject because a popup is not an item; its background is the item that
        // has the card's geometry.
        auto* card = window->findChild<QObject*>(QStringLiteral("dialog"))->property("background").value<QQuickItem*>();
        const QRectF idleCard = test::sceneRect(card);
        // The header band stays inside the card's outline and its rounded corners: the outline
        // pixels along the top edge and at the very corner are not the band's.
        const QRect frame = idleCard.toRect();
        // Samples the band 6 pixels below the card's top and the page 4 pixels left of it. Scene
        // coordinates serve as image pixels here, which holds at a device pixel ratio of 1.
        const QRgb band = idle.pixel(frame.center().x(), frame.top() + 6);
        const QRgb page = idle.pixel(frame.left() - 4, frame.top() + 2);
        QVERIFY(idle.pixel(frame.center().x(), frame.top()) != band);
        QVERIFY(idle.pixel(frame.left(), frame.top() + 30) != band);
        // One pixel in from the corner still shows the page, as the rounding cuts the card away
        // there.
        QCOMPARE(idle.pixel(frame.left() + 1, frame.top() + 1), page);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->findChild<QObject*>(QStringLiteral("dialog"))->property("visible").toBool());

        const qint64 mb = 1048576;
        dialog.pipeline.progress = { { 50 * mb, 100 * mb } };
        dialog.pipeline.holdDownload = true;
        dialog.state.startUpdate();
        QTRY_VERIFY(item("downloadProgress")->isVisible());
        QVERIFY(!item("updateButton")->isVisible());
        QCOMPARE(item("percentText")->property("text").toString(), QStringLiteral("50%"));
        QCOMPARE(item("bytesText")->property("text").toString(), QStringLiteral("50.0 MB / 100.0 MB"));
        QCOMPARE(item("downloadProgress")->property("value").toDouble(), 0.5);
        QCOMPARE(test::unreadableTexts(window), QString());
        test::saveScreenshot(window->grabWindow(), QStringLiteral("forced-update-downloading.png"));
        QTest::qWait(300); // any change of size would have shown by now
        // The card must keep its exact rectangle when the buttons give way to the progress bar.
        QCOMPARE(test::sceneRect(card), idleCard);

        // Set before the release: the held download reads it as soon as its wait ends.
        dialog.pipeline.failAt = QStringLiteral("download");
        dialog.pipeline.holdDownload = false;
        QTRY_VERIFY(item("errorLine")->isVisible());
        QCOMPARE(item("errorLine")->property("text").toString(), QStringLiteral("Download failed"));
        QVERIFY(item("updateButton")->isVisible());
        QTest::qWait(300); // the card grows to its new content
        QCOMPARE(test::unreadableTexts(window), QString());
        test::saveScreenshot(window->grabWindow(), QStringLiteral("forced-update-error.png"));

        QTest::mouseClick(window, Qt::LeftButton, {}, test::sceneRect(item("quitButton")).center().toPoint());
        // The failed download added no exit code, so the single 0 comes from the quit button.
        QTRY_COMPARE(dialog.exitCodes, QList<int> { 0 });
    }
};

KORVANE_TEST_MAIN(ForcedUpdateDialogTest)
#include "forced_update_dialog_test.moc"
