// The results screen's controller against a loopback server: pending states, results, failed
// loads and refreshes, and loads that end after the screen has closed.
#include "screens/results/exam_results_screen_state.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace korvane;
using test::LoopbackPeer;
using test::PeerAnswer;

namespace {

struct Results {
    Results()
        : screen(peer.baseAddress(), Timings {})
    {
        peer.answerWith([this](const test::RecordedRequest&) {
            std::lock_guard lock(mutex);
            return next;
        });
    }

    void answer(PeerAnswer answer)
    {
        std::lock_guard lock(mutex);
        next = std::move(answer);
    }

    ExamResultsScreenState& open()
    {
        state = std::make_unique<ExamResultsScreenState>(screen.services(), QStringLiteral("sub-1"));
        state->start();
        return *state;
    }

    // What the peer answers with: declared before it, so it outlives its thread.
    std::mutex mutex;
    PeerAnswer next { 200, "{}" };
    LoopbackPeer peer;
    test::ScreenFixture screen;
    std::unique_ptr<ExamResultsScreenState> state;
};

const std::string kGraded = test::testData(u"exam_results").dump();

} // namespace

class ExamResultsTest : public QObject {
    Q_OBJECT

private slots:
    // Each pending status gives its card and headline; the message falls back to a plea for patience.
    void pendingStates_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("headline");
        QTest::newRow("correction") << QByteArray(R"({"status":"pending_correction","message":"Bientot corrige."})")
                                    << QStringLiteral("Correction en cours") << QStringLiteral("Bientot corrige.")
                                    << QStringLiteral("La correction est en cours pour cet examen.");
        QTest::newRow("release, no message")
            << QByteArray(R"({"status":"pending_release"})") << QStringLiteral("En attente de validation")
            << QStringLiteral("Veuillez patienter...")
            << QStringLiteral("La publication des resultats est en attente.");
        QTest::newRow("failed, message of another kind")
            << QByteArray(R"({"status":"correction_failed","message":3})") << QStringLiteral("Erreur de correction")
            << QStringLiteral("Veuillez patienter...")
            << QStringLiteral("Une erreur est survenue pendant la correction.");
    }

    void pendingStates()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, headline);
        Results results;
        results.answer(PeerAnswer { 200, payload.toStdString() });
        ExamResultsScreenState& state = results.open();
        QVERIFY(state.loading());
        QCOMPARE(state.headline(), QStringLiteral("Chargement des resultats en cours..."));
        QTRY_VERIFY(!state.loading());
        QVERIFY(!state.hasResults());
        QCOMPARE(state.pending().title, title);
        QCOMPARE(state.pending().message, message);
        QCOMPARE(state.headline(), headline);
        QCOMPARE(results.peer.lastRequest().target, std::string("/api/exam/results?submissionId=sub-1"));
    }

    // Results: the headline counts every entry, the overview and the cards only the objects; the
    // score counts up once per load.
    void results()
    {
        Results results;
        results.answer(PeerAnswer { 200, kGraded });
        ExamResultsScreenState& state = results.open();
        QSignalSpy countUps(&state, &ExamResultsScreenState::scoreCountUp);
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.hasResults());
        QCOMPARE(state.pendingStatus(), QString());
        QCOMPARE(state.headline(), QStringLiteral("Algorithmique - 1h30 - 4 questions"));
        const ResultsOverview overview = state.overview();
        QCOMPARE(overview.title, QStringLiteral("Algorithmique"));
        QCOMPARE(overview.questions, QStringLiteral("3 questions"));
        QCOMPARE(overview.score, 90);
        QCOMPARE(overview.duration, QStringLiteral("1h30"));
        QCOMPARE(state.scoreTarget(), 89.6);
        QCOMPARE(state.cards()->rowCount(), 3);
        QCOMPARE(countUps.size(), 1);

        // A pending answer later drops the results.
        results.answer(PeerAnswer { 200, R"({"status":"pending_release"})" });
        state.refresh();
        QTRY_VERIFY(!state.loading());
        QVERIFY(!state.hasResults());
        QCOMPARE(state.cards()->rowCount(), 0);
        QCOMPARE(countUps.size(), 1);
    }

    // A failed first load: nothing behind the dialog; "Retour" leaves, a click outside does not.
    void failedFirstLoad()
    {
        Results results;
        results.answer(PeerAnswer { 500, R"({"message":"Base indisponible"})" });
        ExamResultsScreenState& state = results.open();
        QTRY_COMPARE(results.screen.dialogs.shown.size(), 1);
        QVERIFY(!state.loading());
        QCOMPARE(state.headline(), QStringLiteral("Aucune donnee disponible pour cette soumission."));
        const DialogRequest& dialog = results.screen.dialogs.newestOpen();
        QCOMPARE(dialog.title, QStringLiteral("Erreur de chargement"));
        QVERIFY2(dialog.message.startsWith(QLatin1String("Exception: ")), qPrintable(dialog.message));
        QVERIFY(dialog.dismissible);
        QCOMPARE(dialog.actions.at(0).label, QStringLiteral("Retour"));

        results.screen.dialogs.answer(std::nullopt);
        QTest::qWait(20);
        QVERIFY(results.screen.navigator.history.isEmpty());

        state.refresh();
        QTRY_COMPARE(results.screen.dialogs.shown.size(), 2);
        results.screen.dialogs.answer(QStringLiteral("back"));
        QTRY_COMPARE(results.screen.navigator.history, QStringList { QStringLiteral("pop") });
        // The screen came without an animation and leaves without one, by "Retour" as by its back control.
        QCOMPARE(results.screen.navigator.transitions.constLast(), Transition::None);
        state.back();
        QCOMPARE(results.screen.navigator.transitions.constLast(), Transition::None);
    }

    // A failed refresh keeps what was shown; the refresh lasts at least its minimum even when the
    // load is quick.
    void refreshing()
    {
        Results results;
        results.answer(PeerAnswer { 200, kGraded });
        ExamResultsScreenState& state = results.open();
        QTRY_VERIFY(state.hasResults());

        results.answer(PeerAnswer { 500, "{}", "application/json", {}, std::chrono::milliseconds(100) });
        QElapsedTimer started;
        started.start();
        state.refresh();
        QVERIFY(state.loading());
        QVERIFY(state.refreshing());
        state.refresh(); // refused while refreshing
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.refreshing());
        QVERIFY(state.hasResults());
        QCOMPARE(state.headline(), QStringLiteral("Algorithmique - 1h30 - 4 questions"));
        QTRY_VERIFY(!state.refreshing());
        QVERIFY(started.elapsed() >= 650);
        QCOMPARE(results.peer.requests().size(), std::size_t(2));
        QCOMPARE(results.screen.dialogs.shown.size(), 1);
    }

    // The screen closed while the load ran: nothing happens when it ends.
    void loadEndingAfterClose()
    {
        Results results;
        results.answer(PeerAnswer { 500, "{}", "application/json", {}, std::chrono::milliseconds(150) });
        results.open();
        results.state.reset();
        QTest::qWait(400);
        QCOMPARE(results.peer.requests().size(), std::size_t(1));
        QVERIFY(results.screen.dialogs.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ExamResultsTest)
#include "exam_results_test.moc"
