// Server text that names addresses, shown by every view that shows server text: nothing reaches
// the network, and text that is not markup by design reads as the server wrote it.
#include "platform/local_only_network.h"
#include "screens/exam_fixture.h"
#include "support/loopback_peer.h"
#include "support/test_main.h"
#include "ui/view_scenes.h"
#include "widgets/widget_test_support.h"

#include <QNetworkReply>
#include <QTemporaryFile>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Korvane_AppPlugin)
#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::alertsScene;
using test::examListScene;
using test::examScene;
using test::findItem;
using test::guidelinesScene;
using test::hubScene;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::QmlView;
using test::questionOf;
using test::RecordedRequest;
using test::resultsScene;
using test::Scene;

namespace {

// An image and a style background, both on the loopback peer that stands for a tracker.
QString hostileText(const LoopbackPeer& spy)
{
    return QStringLiteral("Intitule <img src=http://127.0.0.1:%1/x> "
                          "<span style=\"background: url(http://127.0.0.1:%1/y)\">suite</span>")
        .arg(spy.port());
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Long enough for an unguarded view to have asked (it does within a few milliseconds); there is
// no event to wait for when nothing happens.
void settle()
{
    QTest::qWait(600);
}

QString requestList(const LoopbackPeer& peer)
{
    QStringList targets;
    for (const RecordedRequest& request : peer.requests())
        targets.append(QString::fromStdString(request.method + ' ' + request.target));
    return targets.join(QStringLiteral(", "));
}

// What the text items of a window hold that contains the hostile image tag.
struct Shown {
    QStringList literal; // shown as plain text: the markup reads as written
    QStringList formatted; // questions' formatted text, rich by design, rebuilt without the image
    QStringList rendered; // rich text that holds the image: each one a fault
};

Shown shownHostileTexts(QQuickItem* root)
{
    Shown shown;
    const std::function<void(QQuickItem*, bool)> visit = [&](QQuickItem* item, bool inFormatted) {
        if (!item->isVisible())
            return;
        const bool formatted
            = inFormatted || QString::fromLatin1(item->metaObject()->className()).startsWith("FormattedHtmlText");
        if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) {
            const QString text = item->property("text").toString();
            // Text.PlainText and TextEdit.PlainText are both 0.
            const bool plain = item->property("textFormat").toInt() == 0;
            // Formatted text holds the image as its source; what it shows must not.
            if (formatted && item->property("source").toString().contains(QLatin1String("<img")))
                shown.formatted.append(text);
            if (text.contains(QLatin1String("<img")))
                (plain ? shown.literal : shown.rendered).append(text);
        }
        for (QQuickItem* child : item->childItems())
            visit(child, formatted);
    };
    visit(root, false);
    return shown;
}

// The console lines of images that the guard refused, and every other warning.
QStringList refusals(const QmlView& view)
{
    return view.console.warnings.filter(QStringLiteral("Network access refused: "));
}

QStringList otherWarnings(const QmlView& view)
{
    QStringList others = view.console.warnings;
    others.removeIf([](const QString& line) { return line.contains(QLatin1String("Network access refused: ")); });
    return others;
}

} // namespace

class HostileContentTest : public QObject {
    Q_OBJECT

private slots:
    // The probe itself: without the guard, the rich-text engine fetches the image it is given;
    // formatted text, rebuilt by the sanitiser, names no image to fetch even then.
    void anUnguardedEngineFetches_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("fetches");
        QTest::newRow("rich text as it is")
            << R"(Text { id: text; width: parent.width; textFormat: Text.RichText })" << true;
        QTest::newRow("formatted text") << R"(FormattedHtmlText { id: text; width: parent.width })" << false;
    }

    void anUnguardedEngineFetches()
    {
        QFETCH(QString, view);
        QFETCH(bool, fetches);
        LoopbackPeer spy;
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.loadData(QStringLiteral(R"(
import QtQuick
import Korvane.Widgets
Window {
    width: 600
    height: 200
    property alias source: text.%1
    %2
}
)")
                            .arg(fetches ? QStringLiteral("text") : QStringLiteral("source"), view)
                            .toUtf8());
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        QVERIFY(window);
        window->setProperty("source", hostileText(spy));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (fetches) {
            QTRY_VERIFY_WITH_TIMEOUT(!spy.requests().empty(), 10000);
        } else {
            settle();
            QVERIFY2(spy.requests().empty(), qPrintable(requestList(spy)));
        }
    }

    // Only the client's own files are read; everything else fails at once and sends nothing.
    void theGuardAnswersOnlyLocalResources_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("served");

        QTest::newRow("http") << "http://127.0.0.1:%1/x" << false;
        QTest::newRow("https") << "https://127.0.0.1:%1/x" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1:%1/x" << false;
        QTest::newRow("data") << "data:text/plain;base64,SGk=" << false;
        QTest::newRow("file on another host") << "file://127.0.0.1/share/x" << false;
        QTest::newRow("no scheme") << "//127.0.0.1:%1/x" << false;
        QTest::newRow("resource") << "qrc:/Korvane/Widgets/qmldir" << true;
        QTest::newRow("local file") << "LOCAL" << true;
    }

    void theGuardAnswersOnlyLocalResources()
    {
        QFETCH(QString, url);
        QFETCH(bool, served);

        LoopbackPeer spy;
        QTemporaryFile local;
        QVERIFY(local.open());
        local.write("own");
        local.flush();
        const QUrl address = url == QLatin1String("LOCAL")
            ? QUrl::fromLocalFile(local.fileName())
            : QUrl(url.contains(QLatin1String("%1")) ? url.arg(spy.port()) : url);

        QQmlEngine engine;
        installLocalOnlyNetwork(engine);
        QNetworkAccessManager* manager = engine.networkAccessManager();
        QVERIFY(dynamic_cast<LocalOnlyNetworkAccessManager*>(manager));

        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(address)));
        QTRY_VERIFY(reply->isFinished());
        if (served) {
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QVERIFY(!reply->readAll().isEmpty());
        } else {
            QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
            QVERIFY(reply->readAll().isEmpty());
        }
        // Nothing may be written through the engine, not even to its own files.
        std::unique_ptr<QNetworkReply> put(manager->put(QNetworkRequest(address), QByteArray("x")));
        QTRY_VERIFY(put->isFinished());
        QCOMPARE(put->error(), QNetworkReply::ContentAccessDenied);
        settle();
        QVERIFY2(spy.requests().empty(), qPrintable(requestList(spy)));
    }

    // Every view that shows server text, rendered with an image and a style background that
    // point at the peer: the peer hears nothing, the views that are not formatted text show
    // the markup as written, and formatted text shows it without the image.
    void viewsFetchNothing_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("literal"); // at least this many texts show the markup as written
        QTest::addColumn<int>("formatted"); // at least this many formatted texts hold it

        QTest::newRow("exam title, question, choices") << "mcq" << 1 << 2;
        QTest::newRow("true/false") << "true_false" << 1 << 1;
        QTest::newRow("scenario") << "scenario" << 1 << 3;
        QTest::newRow("short answer") << "short_answer" << 1 << 1;
        QTest::newRow("coding") << "coding" << 2 << 1;
        QTest::newRow("debugging") << "debugging" << 2 << 1;
        QTest::newRow("tracing") << "tracing" << 2 << 2;
        QTest::newRow("matching with its list open") << "matching" << 1 << 3;
        QTest::newRow("results and correction cards") << "results" << 4 << 6;
        QTest::newRow("exam list rows") << "list" << 2 << 0;
        QTest::newRow("hub hero and profile") << "hub" << 3 << 0;
        QTest::newRow("exam rules dialog") << "guidelines" << 1 << 0;
        QTest::newRow("alert dialogs and message bar") << "alerts" << 5 << 0;
    }

    void viewsFetchNothing()
    {
        QFETCH(QString, view);
        QFETCH(int, literal);
        QFETCH(int, formatted);

        LoopbackPeer spy;
        spy.answer(PeerAnswer { 404, "" });
        const QString hostile = hostileText(spy);
        const std::string h = utf8(hostile);

        Scene scene;
        if (view == QLatin1String("mcq"))
            scene = examScene(hostile, questionOf("mcq", hostile, Json::array({ h, "B" })));
        else if (view == QLatin1String("true_false"))
            scene = examScene(hostile, questionOf("true_false", hostile, Json::array({ h, "Faux" })));
        else if (view == QLatin1String("scenario"))
            scene = examScene(
                hostile, questionOf("scenario", hostile, Json { { "scenario", h }, { "sub_question", h } }));
        else if (view == QLatin1String("short_answer"))
            scene = examScene(hostile, questionOf("short_answer", hostile, nullptr));
        else if (view == QLatin1String("coding"))
            scene = examScene(hostile, questionOf("coding", hostile, Json { { "template", h }, { "language", h } }));
        else if (view == QLatin1String("debugging"))
            scene = examScene(hostile, questionOf("debugging", hostile, Json { { "code", h } }));
        else if (view == QLatin1String("tracing"))
            scene = examScene(hostile,
                questionOf("tracing", hostile, Json { { "code", h }, { "choices", Json::array({ h, "2" }) } }));
        else if (view == QLatin1String("matching"))
            scene = examScene(hostile,
                questionOf("matching", hostile,
                    Json { { "pairs", Json::array({ Json { { "left", h }, { "right", h } } }) } }));
        else if (view == QLatin1String("results"))
            scene = resultsScene(hostile);
        else if (view == QLatin1String("list"))
            scene = examListScene(hostile);
        else if (view == QLatin1String("hub"))
            scene = hubScene(hostile, test::HubDialog::Profile);
        else if (view == QLatin1String("guidelines"))
            scene = guidelinesScene(hostile);
        else
            scene = alertsScene(hostile);
        QVERIFY2(scene.window(), qPrintable(scene.view ? scene.view->warnings() : QString()));
        QVERIFY2(scene.ready, qPrintable(scene.view->warnings()));

        QQuickItem* root = scene.window()->contentItem();
        QTRY_VERIFY2(
            shownHostileTexts(root).literal.size() >= literal && shownHostileTexts(root).formatted.size() >= formatted,
            qPrintable(shownHostileTexts(root).literal.join(QLatin1Char('\n'))));
        const Shown shown = shownHostileTexts(root);
        QVERIFY2(shown.rendered.isEmpty(), qPrintable(shown.rendered.join(QLatin1Char('\n'))));
        settle();
        // Formatted text names no image any more: nothing is even asked of the guard.
        QVERIFY2(refusals(*scene.view).isEmpty(), qPrintable(refusals(*scene.view).join(QLatin1Char('\n'))));
        test::saveScreenshot(scene.window()->grabWindow(), QStringLiteral("hostile-%1.png").arg(view));
        QVERIFY2(spy.requests().empty(), qPrintable(requestList(spy)));
        QVERIFY2(otherWarnings(*scene.view).isEmpty(), qPrintable(otherWarnings(*scene.view).join(QLatin1Char('\n'))));
    }

    // A plain text shows the server's characters one for one.
    void theExamTitleReadsAsWritten()
    {
        LoopbackPeer spy;
        const QString hostile = hostileText(spy);
        Scene scene = examScene(hostile, questionOf("short_answer", QStringLiteral("Q"), nullptr));
        QVERIFY(scene.window());
        QQuickItem* title = findItem(scene.window()->contentItem(), QStringLiteral("examTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), hostile);
        QCOMPARE(title->property("textFormat").toInt(), 0);
    }
};

KORVANE_TEST_MAIN(HostileContentTest)
#include "hostile_content_test.moc"
