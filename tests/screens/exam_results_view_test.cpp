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
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::findItem;
using test::PeerAnswer;

namespace {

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

struct ResultsView {
    ResultsView(const std::string& payload, int width = 1200, int status = 200)
        : answer { status, payload }
        , screen(peer.baseAddress(), Timings {})
    {
        peer.answer(answer);
        state = std::make_unique<ExamResultsScreenState>(screen.services(), QStringLiteral("sub-1"));
        state->start();
        window = test::loadControllerWindow(engine, QString::fromUtf8(kWindow).arg(width).toUtf8(),
            QStringLiteral("resultsController"), state.get(), warnings);
        if (window) {
            window->show();
            exposed = QTest::qWaitForWindowExposed(window);
        }
    }

    QQuickItem* item(const char* name) const { return findItem(window->contentItem(), QLatin1String(name)); }
    QString text(const char* name) const { return item(name)->property("text").toString(); }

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
    void pendingCard()
    {
        ResultsView view(R"({"status":"pending_correction"})");
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));
        QTRY_VERIFY(view.item("pendingCard")->isVisible());
        QCOMPARE(view.text("pendingTitle"), QStringLiteral("Correction en cours"));
        QCOMPARE(view.text("pendingMessage"), QStringLiteral("Veuillez patienter..."));
        QCOMPARE(view.text("headline"), QStringLiteral("La correction est en cours pour cet examen."));
        QVERIFY(!view.item("resultsBody")->isVisible());
        test::saveScreenshot(view.window->grabWindow(), QStringLiteral("results-pending.png"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // A failed first load leaves the empty state behind the error dialog.
    void emptyState()
    {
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
        QTRY_COMPARE_WITH_TIMEOUT(view.text("scoreValue"), QStringLiteral("90%"), 4000);
        QCOMPARE(view.item("scoreValue")->property("color").value<QColor>(), QColor("#32D583"));
        QCOMPARE(view.text("scoreSentence"), QStringLiteral("Excellente maitrise des notions evaluees."));
        QQuickItem* overview = view.item("overviewCard");
        QQuickItem* tile = view.item("scoreTile");
        QCOMPARE(tile->y() < 40, sideBySide);
        QCOMPARE(tile->width() == 210, sideBySide);
        QCOMPARE(view.state->cards()->rowCount(), 3);
        QVERIFY(overview->isVisible());
        QCOMPARE(test::unnamedControls(view.window->contentItem()), QStringList());
        test::saveScreenshot(view.window->grabWindow(), QStringLiteral("results-%1.png").arg(width));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }
};

KORVANE_TEST_MAIN(ExamResultsViewTest)
#include "exam_results_view_test.moc"
