// The results screen drawn offscreen over its real controller and a loopback server: the pending
// card, the empty state, and the overview with its cards.
#include "screens/results/exam_results_screen_state.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"
#include "support/test_main.h"
#include "widgets/widget_test_support.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "screens/screen_plugins.h"
// A statically linked QML plugin is registered only when something in the executable refers to it.
// Without these two macros the linker may drop the plugins, and the QML imports that need them
// would fail at run time.
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::findItem;
using test::PeerAnswer;

namespace {

// %1 is the window width, filled in by the constructor below. The controller is a required
// property, so the window cannot be created unless it is supplied under exactly this name.
const QByteArray kWindow = R"(
import QtQuick
import Korvane.Screens.Results

Window {
    required property QtObject resultsController
    width: %1
    height: 800
    ExamResultsScreen {
        anchors.fill: parent
        controller: resultsController
    }
}
)";

// One complete screen per test row: server, controller, engine and window are built together, so
// no state passes from one row to the next.
struct ResultsView {
    ResultsView(const std::string& payload, int width = 1200, int status = 200)
        : answer { status, payload }
        , screen(peer.baseAddress(), Timings {})
    {
        // The answer must be in place before start(), since that begins the load and the request
        // could otherwise meet a different answer.
        peer.answer(answer);
        state = std::make_unique<ExamResultsScreenState>(screen.services(), QStringLiteral("sub-1"));
        state->start();
        // The load is already under way when the QML is built, and its result arrives later
        // through the event loop. That is why the tests poll for the first visible item instead of
        // checking it at once.
        window = test::loadControllerWindow(engine, QString::fromUtf8(kWindow).arg(width).toUtf8(),
            QStringLiteral("resultsController"), state.get(), warnings);
        // If the window did not load, exposed stays false. Tests check it first, because item()
        // and text() dereference the window.
        if (window) {
            window->show();
            exposed = QTest::qWaitForWindowExposed(window);
        }
    }

    QQuickItem* item(const char* name) const { return findItem(window->contentItem(), QLatin1String(name)); }
    QString text(const char* name) const { return item(name)->property("text").toString(); }

    // Members are built in this order and destroyed in reverse. The screen needs the peer's
    // address, and the engine, declared after the state, goes before it, so no binding is left
    // reading a destroyed controller.
    PeerAnswer answer;
    test::LoopbackPeer peer;
    test::ScreenFixture screen;
    std::unique_ptr<ExamResultsScreenState> state;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    bool exposed = false;
    QStringList warnings;
};

} // namespace

class ExamResultsViewTest : public QObject {
    Q_OBJECT

private slots:
    // Each pending state in its title and the colour of its kind: amber, dark navy, red.
    void pendingCard_data()
    {
        // QtTest stores a plain string literal in a row as a QString, so these columns have to be
        // QString, and each QFETCH must use the same name and type.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("accent");
        QTest::newRow("correction") << "pending_correction"
                                    << "Correction en cours"
                                    << "La correction est en cours pour cet examen."
                                    << "#DC6803";
        QTest::newRow("release") << "pending_release"
                                 << "En attente de validation"
                                 << "La publication des resultats est en attente."
                                 << "#1D2939";
        QTest::newRow("failed") << "correction_failed"
                                << "Erreur de correction"
                                << "Une erreur est survenue pendant la correction."
                                << "#D92D20";
    }

    void pendingCard()
    {
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, headline);
        QFETCH(QString, accent);
        // The payload is just {"status":"pending_release"}, for example. With no message in it,
        // the card has to show the fallback text compared below.
        ResultsView view(Json { { "status", status.toStdString() } }.dump());
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        QTRY_VERIFY(view.item("pendingCard")->isVisible());
        QCOMPARE(view.text("pendingTitle"), title);
        QCOMPARE(view.text("pendingMessage"), QStringLiteral("Veuillez patienter..."));
        QCOMPARE(view.text("headline"), headline);
        QCOMPARE(view.item("pendingIcon")->property("color").value<QColor>(), QColor(accent));
        QVERIFY(!view.item("resultsBody")->isVisible());
        // One row is enough for the picture; all three would write to the same file name.
        if (status == QLatin1String("pending_correction"))
            test::saveScreenshot(view.window->grabWindow(), QStringLiteral("results-pending.png"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // A failed first load leaves the empty state behind the error dialog.
    void emptyState()
    {
        // The width is spelled out only to reach the status argument after it.
        ResultsView view("{}", 1200, 500);
        QVERIFY(view.exposed);
        QTRY_VERIFY(view.item("emptyState")->isVisible());
        QCOMPARE(view.text("headline"), QStringLiteral("Aucune donnee disponible pour cette soumission."));
        QCOMPARE(view.screen.dialogs.shown.size(), 1);
        // The light bulb holds its question mark: our own drawing, bundled beside the icon set.
        QVERIFY(view.item("emptyStateIcon")->property("valid").toBool());
        test::saveScreenshot(view.window->grabWindow(), QStringLiteral("results-empty.png"));
    }

    // The overview counts up to the rounded score in its band's colour, then one card per object.
    void overviewAndCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // The two widths fall on either side of the layout change: the score tile sits beside the
        // text at 1200 and moves below it at 640.
        QTest::newRow("wide") << 1200 << true;
        QTest::newRow("compact") << 640 << false;
    }

    void overviewAndCards()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        ResultsView view(test::testData(u"exam_results").dump(), width);
        QVERIFY(view.exposed);
        QTRY_VERIFY(view.item("resultsBody")->isVisible());
        QCOMPARE(view.text("overviewTitle"), QStringLiteral("Algorithmique"));
        // The number counts up, so the text passes through lower values first. The sample's score
        // of 89.6 ends as 90%, and the colour is read only after that.
        QTRY_COMPARE_WITH_TIMEOUT(view.text("scoreValue"), QStringLiteral("90%"), 4000);
        QCOMPARE(view.item("scoreValue")->property("color").value<QColor>(), QColor("#32D583"));
        QCOMPARE(view.text("scoreSentence"), QStringLiteral("Excellente maitrise des notions evaluees."));
        QQuickItem* overview = view.item("overviewCard");
        QQuickItem* tile = view.item("scoreTile");
        // Comparing against sideBySide tests both directions: at 640 the tile must be at y 40 or
        // lower down and must not be 210 wide.
        QCOMPARE(tile->y() < 40, sideBySide);
        QCOMPARE(tile->width() == 210, sideBySide);
        QCOMPARE(view.state->cards()->rowCount(), 3);
        QVERIFY(overview->isVisible());
        QCOMPARE(test::unnamedControls(view.window->contentItem()), QStringList());
        // The bar runs in a gutter of its own, right of the cards, not on their borders.
        QQuickItem* body = view.item("resultsBody");
        QQuickItem* bar = view.item("resultsScrollBar");
        QVERIFY(bar);
        // The bar checks need content taller than the list. The height is polled because the
        // layout may settle after the body becomes visible.
        QTRY_VERIFY(body->property("contentHeight").toReal() > body->height());
        QVERIFY(bar->isVisible());
        // The bar and the cards have different parents, so their edges are compared in scene
        // coordinates. These also serve as window coordinates for the mouse press.
        const QRectF barArea = test::sceneRect(bar);
        QVERIFY2(barArea.right() <= test::sceneRect(body).right() + 0.5, "the bar leaves the list");
        // The cards are the children of the first child of the list's content item. Another level
        // of nesting in the QML would make this loop look at different items.
        for (QQuickItem* card :
            body->property("contentItem").value<QQuickItem*>()->childItems().value(0)->childItems()) {
            if (card->isVisible() && card->width() > 0)
                QVERIFY2(test::sceneRect(card).right() + 2 <= barArea.left(), qPrintable(card->objectName()));
        }
        // Pressed, the bar shows: the grab has it beside the cards.
        QTest::mousePress(view.window, Qt::LeftButton, {}, barArea.center().toPoint());
        QTRY_VERIFY(bar->property("active").toBool());
        QTest::qWait(300);
        // Grabbed between press and release, because the press is what keeps the bar active.
        const QImage pressed = view.window->grabWindow();
        QTest::mouseRelease(view.window, Qt::LeftButton, {}, barArea.center().toPoint());
        test::saveScreenshot(pressed, QStringLiteral("results-%1-scrollbar.png").arg(width));
        test::saveScreenshot(view.window->grabWindow(), QStringLiteral("results-%1.png").arg(width));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The final score's digits in the light shade of its band, read on the dark tile.
    void scoreColours_data()
    {
        QTest::addColumn<QString>("submission");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("colour");
        // 79.4 rounds down to 79, where 89.6 in the test above rounds up to 90.
        QTest::newRow("79.4") << R"({"aiScore":79.4})"
                              << "79%"
                              << "#FDB022";
        // A submission without a score still counts as results and is shown as 0%.
        QTest::newRow("no score") << "{}"
                                  << "0%"
                                  << "#F97066";
    }

    void scoreColours()
    {
        QFETCH(QString, submission);
        QFETCH(QString, score);
        QFETCH(QString, colour);
        // The first row gives {"submission":{"aiScore":79.4},"corrections":[]}: no status, so the
        // results body appears, even with no corrections to list.
        ResultsView view(R"({"submission":)" + submission.toStdString() + R"(,"corrections":[]})");
        QVERIFY(view.exposed);
        QTRY_VERIFY(view.item("resultsBody")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(view.text("scoreValue"), score, 4000);
        QCOMPARE(view.item("scoreValue")->property("color").value<QColor>(), QColor(colour));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }
};

// Real windows are shown here, which needs a GUI application; QTEST_GUILESS_MAIN would create only
// a core one.
KORVANE_TEST_MAIN(ExamResultsViewTest)
#include "exam_results_view_test.moc"
