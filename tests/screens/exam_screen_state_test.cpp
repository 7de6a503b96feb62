// One exam attempt against a loopback server, with the window and the network faked: the
// countdown, the ways out, the network watch, and the draft and sync pipeline.
#include "exam_fixture.h"
#include "support/console_capture.h"
#include "utils/iso_time.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <mutex>

using namespace korvane;
using test::Exam;
using test::LoopbackPeer;
using test::payload;
using test::PeerAnswer;
using test::quickTimings;
using test::RecordedRequest;
using test::requestsTo;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A server that stumbles on one path: the requests to it get a server error while refusals are
// left, and each one's arrival is noted. Every other request succeeds. The state is shared with
// the peer's thread, so it outlives whichever of the two goes first.
class StumblingPath {
public:
    StumblingPath(LoopbackPeer& peer, std::string target, int refusals)
        : _state(std::make_shared<State>())
    {
        _state->refusalsLeft = refusals;
        peer.answerWith([state = _state, target = std::move(target)](const RecordedRequest& request) {
            if (request.target != target)
                return PeerAnswer { 200, R"({"success":true})" };
            const std::lock_guard lock(state->mutex);
            state->arrivals.push_back(Clock::now());
            if (state->refusalsLeft > 0) {
                --state->refusalsLeft;
                return PeerAnswer { 503, R"({"error":"Base indisponible"})" };
            }
            return PeerAnswer { 200, R"({"success":true})" };
        });
    }

    void refuse(int refusals)
    {
        const std::lock_guard lock(_state->mutex);
        _state->refusalsLeft = refusals;
    }

    [[nodiscard]] std::vector<Clock::time_point> arrivals() const
    {
        const std::lock_guard lock(_state->mutex);
        return _state->arrivals;
    }

    [[nodiscard]] std::size_t count() const { return arrivals().size(); }

private:
    struct State {
        std::mutex mutex;
        int refusalsLeft = 0;
        std::vector<Clock::time_point> arrivals;
    };
    std::shared_ptr<State> _state;
};

std::chrono::milliseconds between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
}

qsizetype dialogsTitled(const FakeDialogPresenter& dialogs, const QString& title)
{
    return std::count_if(
        dialogs.shown.cbegin(), dialogs.shown.cend(), [&](const DialogRequest& spec) { return spec.title == title; });
}

const QString storageWarning = QStringLiteral(
    "Vos réponses ne peuvent pas être enregistrées sur cet ordinateur : ne fermez pas l'application avant "
    "d'avoir soumis l'examen.");

} // namespace

class ExamScreenStateTest : public QObject {
    Q_OBJECT

private slots:
    // R seconds show R..0; the time-up dialog opens one tick after 0, and nothing is sent before "OK".
    void countdownEndsInTheTimeUpDialog_data()
    {
        QTest::addColumn<int>("start");
        QTest::newRow("no time left") << 0;
        QTest::newRow("three seconds") << 3;
    }

    void countdownEndsInTheTimeUpDialog()
    {
        QFETCH(int, start);
        Exam exam;
        ExamScreenState& state = exam.open(payload("abc", start));
        QSignalSpy ticks(&state, &ExamScreenState::remainingSecondsChanged);
        QTRY_COMPARE(exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(ticks.size(), start);
        QCOMPARE(state.remainingSeconds(), 0);
        const DialogRequest& timeUp = exam.screen.dialogs.newestOpen();
        QCOMPARE(timeUp.title, QStringLiteral("Temps ecoule"));
        QCOMPARE(timeUp.message, QStringLiteral("Soumission de l'examen en cours..."));
        QVERIFY(!timeUp.dismissible);

        QTest::qWait(100);
        QVERIFY(requestsTo(exam.peer, "/api/exam/submit").empty());
        exam.screen.dialogs.answer(QStringLiteral("ok"));
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/submit").size(), std::size_t(1));
    }

    // Nothing of the attempt starts; window events are still listened to until the screen closes.
    void unusablePayload_data()
    {
        QTest::addColumn<QString>("submissionId");
        QTest::addColumn<bool>("withQuestions");
        QTest::newRow("no submission id") << QString() << true;
        QTest::newRow("null submission id") << QStringLiteral("null") << true;
        QTest::newRow("no questions") << QStringLiteral("abc") << false;
    }

    void unusablePayload()
    {
        QFETCH(QString, submissionId);
        QFETCH(bool, withQuestions);
        Json data = payload("abc", 5);
        if (submissionId.isEmpty())
            data.erase("submissionId");
        else if (submissionId == QLatin1String("null"))
            data["submissionId"] = nullptr;
        if (!withQuestions)
            data["questions"] = Json::array();

        Exam exam;
        ExamScreenState& state = exam.open(data);
        QVERIFY(!state.payloadValid());
        QTest::qWait(150);
        QCOMPARE(state.remainingSeconds(), 5);
        QVERIFY(!state.syncPipeline().isSyncTimerActive());
        exam.connectivity.report({ ConnectionKind::None });
        QVERIFY(!state.isOffline());
        QVERIFY(exam.peer.requests().empty());
        exam.state.reset();
        QVERIFY(exam.window.calls.contains(QStringLiteral("setFullScreen(false)")));
    }

    // The answers and the draft go; the success dialog, then "Terminer" closes the screen.
    void submissionSucceeds()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        state.recordAnswerJson("B");
        QTRY_VERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());

        state.submitExam();
        QCOMPARE(state.phase(), AttemptPhase::Submitting);
        QTRY_VERIFY(state.examFinished());
        const auto submits = requestsTo(exam.peer, "/api/exam/submit");
        QCOMPARE(submits.size(), std::size_t(1));
        const Json body = Json::parse(submits.front().body);
        QCOMPARE(body.at("submissionId").get<std::string>(), std::string("abc"));
        QCOMPARE(body.at("answers").size(), std::size_t(1));
        QCOMPARE(body.at("incidents"), Json::array());
        QVERIFY(!exam.drafts().load(QStringLiteral("abc")));
        QVERIFY(!state.syncPipeline().isSyncTimerActive());

        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Soumis"));
        QVERIFY(exam.screen.navigator.history.isEmpty());
        exam.screen.dialogs.answer(QStringLiteral("done"));
        QTRY_COMPARE(exam.screen.navigator.history, QStringList { QStringLiteral("pop") });
    }

    // A refused connection: the connection message, the finish control back, the sync running again.
    void submissionFailsWithoutAConnection()
    {
        Exam exam;
        LoopbackPeer gone;
        test::ScreenFixture offline(QUrl(QStringLiteral("http://127.0.0.1:9")), quickTimings());
        exam.state = std::make_unique<ExamScreenState>(
            exam.services(offline.services()), readExamPayload(payload()), QString());
        exam.state->start();
        exam.state->recordAnswerJson("B");

        exam.state->submitExam();
        QTRY_COMPARE(offline.dialogs.shown.size(), 1);
        const DialogRequest& error = offline.dialogs.newestOpen();
        QCOMPARE(error.title, QStringLiteral("Erreur de soumission"));
        QVERIFY2(error.message.startsWith(QStringLiteral("Impossible de se connecter au serveur.")),
            qPrintable(error.message));
        QVERIFY(error.dismissible);
        QCOMPARE(exam.state->phase(), AttemptPhase::Running);
        QVERIFY(!exam.state->examFinished());
        QVERIFY(exam.state->syncPipeline().isSyncTimerActive());
        QVERIFY(LocalExamDraftStore(*offline.client.preferences).load(QStringLiteral("abc")).has_value());
    }

    // Quitting sends the terminate request with its reason and returns to the hub; a failure keeps the exam.
    void quitting()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        state.confirmQuitExam();
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Quitter l'examen ?"));
        exam.screen.dialogs.answer(QStringLiteral("cancel"));
        QTest::qWait(50);
        QVERIFY(requestsTo(exam.peer, "/api/exam/terminate").empty());

        exam.peer.answer(PeerAnswer { 500, R"({"error":"Base indisponible"})" });
        state.confirmQuitExam();
        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QTRY_COMPARE(exam.screen.dialogs.shown.size(), 3);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Erreur de finalisation"));
        QCOMPARE(state.phase(), AttemptPhase::Running);
        QVERIFY(state.syncPipeline().isSyncTimerActive());

        exam.peer.answer(PeerAnswer { 200, R"({"success":true})" });
        state.confirmQuitExam();
        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QTRY_COMPARE(exam.screen.navigator.history, QStringList { QStringLiteral("popToRoot") });
        const Json body = Json::parse(requestsTo(exam.peer, "/api/exam/terminate").back().body);
        QCOMPARE(body.at("reason").get<std::string>(), std::string("quit"));
        QCOMPARE(body.at("details").get<std::string>(), std::string("Student quit the exam"));
        QVERIFY(state.examFinished());
    }

    // Each loss is one strike, however many reports it spans; the overlay comes and goes with it.
    void networkStrikes()
    {
        test::ConsoleCapture console;
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        for (int loss = 1; loss <= 3; ++loss) {
            exam.connectivity.report({ ConnectionKind::None });
            exam.connectivity.report({ ConnectionKind::None });
            QVERIFY(state.isOffline());
            exam.connectivity.report({ ConnectionKind::Wifi });
            QVERIFY(!state.isOffline());
        }
        QCOMPARE(state.networkStrikes(), 3);
        QVERIFY(console.lines.contains(QStringLiteral("NETWORK LOST. Strike: 3")));
        QVERIFY(console.lines.contains(QStringLiteral("NETWORK RESTORED.")));
    }

    // A burst of changes is saved as it goes and synced once, after the sync debounce.
    void burstOfChanges()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        for (int i = 0; i < 10; ++i) {
            state.recordAnswerJson(std::to_string(i));
            QTest::qWait(10);
        }
        // Saved while the changes go on, and the last change at most one draft wait after it.
        QVERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
        QTRY_COMPARE(exam.drafts().load(QStringLiteral("abc"))->answers.front(), Json("9"));
        QVERIFY(exam.drafts().load(QStringLiteral("abc"))->dirty);
        QVERIFY(requestsTo(exam.peer, "/api/exam/sync").empty());

        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
        QTRY_VERIFY(!state.attempt().hasUnsyncedChanges);
        const LocalExamDraft synced = *exam.drafts().load(QStringLiteral("abc"));
        QVERIFY(!synced.dirty);
        QCOMPARE(synced.lastSyncedAt, std::optional<qint64>(synced.lastModifiedAt));
        QTest::qWait(300);
        QCOMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
    }

    // A change made while its sync is on the way is not marked as accepted by it.
    void changeDuringASyncStaysUnsynced()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(300) });
        state.recordAnswerJson("A");
        QTRY_VERIFY(state.syncPipeline().isSyncInFlight());
        state.recordAnswerJson("B");
        QTRY_VERIFY(!state.syncPipeline().isSyncInFlight());
        QVERIFY(state.attempt().hasUnsyncedChanges);
        QTRY_VERIFY(exam.drafts().load(QStringLiteral("abc"))->dirty);
    }

    // Submitting while a sync runs: the forced flush waits for it, then sends the answers again.
    void submissionWaitsForTheSyncInFlight()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(200) });
        state.recordAnswerJson("A");
        QTRY_VERIFY(state.syncPipeline().isSyncInFlight());
        state.submitExam();
        QTRY_VERIFY_WITH_TIMEOUT(state.examFinished(), 5000);
        QStringList order;
        for (const RecordedRequest& request : exam.peer.requests())
            order.append(QString::fromStdString(request.target));
        QCOMPARE(order, (QStringList { "/api/exam/sync", "/api/exam/sync", "/api/exam/submit" }));
    }

    // A dirty draft with more answers than the server's replaces them and is sent soon after the start.
    void dirtyDraftIsRestoredAndSynced()
    {
        Exam exam;
        exam.drafts().save(QStringLiteral("abc"), Json { { "1", 0 }, { "3", "adresse IP" } }, true);
        ExamScreenState& state = exam.open(payload());
        QTRY_COMPARE(state.answeredCount(), 2);
        QVERIFY(state.attempt().hasUnsyncedChanges);
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
        const Json sent = Json::parse(requestsTo(exam.peer, "/api/exam/sync").front().body).at("answers");
        QCOMPARE(sent.size(), std::size_t(2));
    }

    // A store that lives in memory only: the warning from the start and for good, and the
    // console says why.
    void storageWarningWhenDraftsStayInMemory()
    {
        test::ConsoleCapture console;
        FakePreferences memory;
        memory.durable = false;
        Exam exam;
        exam.draftPreferences = &memory;
        ExamScreenState& state = exam.open(payload());
        QCOMPARE(state.storageWarning(), storageWarning);
        QVERIFY2(std::any_of(console.lines.cbegin(), console.lines.cend(),
                     [](const QString& line) {
                         return line.startsWith(QLatin1String("Local drafts are kept in memory only"));
                     }),
            qPrintable(console.lines.join('\n')));

        state.recordAnswerJson("B");
        QTRY_VERIFY(memory.contains(QStringLiteral("exam_draft_v1_abc")));
        QCOMPARE(state.storageWarning(), storageWarning);
    }

    // A draft write that fails warns and says why; the next one that lands takes the warning away.
    // The sync marker is a draft write too.
    void storageWarningFollowsDraftWrites()
    {
        test::ConsoleCapture console;
        FakePreferences disk;
        disk.failWrites = true;
        Exam exam;
        exam.draftPreferences = &disk;
        ExamScreenState& state = exam.open(payload());
        QSignalSpy changes(&state, &ExamScreenState::storageWarningChanged);
        QVERIFY(state.storageWarning().isEmpty());

        state.recordAnswerJson("B");
        QTRY_COMPARE(state.storageWarning(), storageWarning);
        QCOMPARE(changes.size(), 1);
        QVERIFY(console.lines.contains(QStringLiteral("Local draft save failed: Preferences write failed: disk full")));
        // The sync is accepted, but its marker cannot be written either: the warning stays.
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
        QTRY_VERIFY(console.lines.contains(
            QStringLiteral("Local draft sync marker failed: Preferences write failed: disk full")));
        QCOMPARE(state.storageWarning(), storageWarning);

        disk.failWrites = false;
        state.recordAnswerJson("C");
        QTRY_VERIFY(state.storageWarning().isEmpty());
        QVERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
        QCOMPARE(changes.size(), 2);
    }

    // The server's last accepted sync, read on this machine's clock through its serverTime, beats
    // an older dirty draft even when the draft answers more; without it the draft wins as before.
    void draftAgainstTheServersLastSync_data()
    {
        QTest::addColumn<int>("serverAhead"); // seconds the server's clock is ahead of ours
        QTest::addColumn<int>("draftAge"); // seconds ago, on our clock
        QTest::addColumn<int>("syncAge"); // seconds ago, on the server's clock; -1: no lastSyncedAt
        QTest::addColumn<bool>("draftWins");
        QTest::newRow("no lastSyncedAt") << 0 << 60 << -1 << true;
        QTest::newRow("draft before the sync") << 0 << 60 << 10 << false;
        QTest::newRow("draft after the sync") << 0 << 10 << 60 << true;
        QTest::newRow("draft just before the sync, within the margin") << 0 << 11 << 10 << true;
        // A sync is accepted up to one request bound (3 s here) after it left: a draft changed
        // while it travelled may hold answers it did not carry.
        QTest::newRow("draft changed while the sync travelled") << 0 << 14 << 10 << true;
        QTest::newRow("draft older than the sync's whole journey") << 0 << 16 << 10 << false;
        QTest::newRow("server an hour ahead, draft before the sync") << 3600 << 60 << 10 << false;
        QTest::newRow("server an hour ahead, draft after the sync") << 3600 << 10 << 60 << true;
        QTest::newRow("server an hour behind, draft before the sync") << -3600 << 60 << 10 << false;
        QTest::newRow("server an hour behind, draft after the sync") << -3600 << 10 << 60 << true;
    }

    void draftAgainstTheServersLastSync()
    {
        QFETCH(int, serverAhead);
        QFETCH(int, draftAge);
        QFETCH(int, syncAge);
        QFETCH(bool, draftWins);
        constexpr qint64 second = 1000000;
        const qint64 now = nowMicrosSinceEpoch();
        const Json draftAnswers { { "1", 0 }, { "2", 1 }, { "3", "adresse IP" } };
        const Json serverAnswers { { "3", "routeur" } };

        Exam exam;
        exam.drafts().save(QStringLiteral("abc"), draftAnswers, true, now - draftAge * second);
        Json data = payload();
        data["savedAnswers"] = serverAnswers;
        data["serverTime"] = isoUtcFromMicros(now + serverAhead * second).toStdString();
        if (syncAge >= 0)
            data["lastSyncedAt"] = isoUtcFromMicros(now + (serverAhead - syncAge) * second).toStdString();
        ExamScreenState& state = exam.open(data);

        QCOMPARE(state.attempt().answers, draftWins ? draftAnswers : serverAnswers);
        QCOMPARE(state.attempt().hasUnsyncedChanges, draftWins);
        QCOMPARE(state.answeredCount(), draftWins ? 3 : 1);
        if (draftWins) {
            QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
        } else {
            QTest::qWait(300); // past the sync debounce: an older draft brings nothing to send
            QVERIFY(requestsTo(exam.peer, "/api/exam/sync").empty());
        }
    }

    // 10 s doubled at each refusal up to 60 s, spread over the upper half of each step.
    void syncBackoffWaits_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("wait");
        QTest::newRow("none yet") << 0 << 1.0 << 0;
        const int steps[] = { 10000, 20000, 40000, 60000, 60000, 60000 };
        for (int refusals = 1; refusals <= 6; ++refusals) {
            const int step = steps[refusals - 1];
            QTest::addRow("%d refused, draw 0", refusals) << refusals << 0.0 << step / 2;
            QTest::addRow("%d refused, draw 1", refusals) << refusals << 1.0 << step;
        }
        QTest::newRow("1 refused, draw 0.5") << 1 << 0.5 << 7500;
        QTest::newRow("draw past 1") << 2 << 7.0 << 20000;
        QTest::newRow("many refused") << 64 << 1.0 << 60000;
    }

    void syncBackoffWaits()
    {
        QFETCH(int, refusals);
        QFETCH(double, draw);
        QFETCH(int, wait);
        QCOMPARE(syncBackoffWait(refusals, Timings {}, draw), std::chrono::milliseconds(wait));
    }

    // After a refused sync, no unforced one goes out before the wait is over, though changes and
    // periodic ticks come meanwhile; each further refusal doubles the wait, and an accepted sync
    // starts again from the first one.
    void refusedSyncsBackOff()
    {
        Timings timings = quickTimings();
        timings.syncPeriod = 100ms;
        timings.syncAfterChange = 50ms;
        timings.syncBackoffFirst = 600ms;
        timings.syncBackoffLongest = 900ms;
        Exam exam(timings);
        StumblingPath sync(exam.peer, "/api/exam/sync", 2);
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());

        state.recordAnswerJson("A");
        QTRY_VERIFY(state.syncPipeline().isBackingOff());
        QCOMPARE(state.syncPipeline().backoffWait(), std::optional(600ms));
        for (const char* answer : { "B", "C", "D" }) {
            state.recordAnswerJson(answer);
            QTest::qWait(60);
        }
        QTRY_COMPARE_WITH_TIMEOUT(sync.count(), std::size_t(3), 10000);
        QTRY_VERIFY(!state.attempt().hasUnsyncedChanges);
        QVERIFY(!state.syncPipeline().isBackingOff());
        QCOMPARE(state.syncPipeline().backoffWait(), std::nullopt);
        const std::vector<Clock::time_point> seen = sync.arrivals();
        QVERIFY2(between(seen[0], seen[1]) >= 600ms, qPrintable(QString::number(between(seen[0], seen[1]).count())));
        QVERIFY2(between(seen[1], seen[2]) >= 900ms, qPrintable(QString::number(between(seen[1], seen[2]).count())));
        // The wait held back the latest answers, not the ones of the refused request.
        QCOMPARE(Json::parse(requestsTo(exam.peer, "/api/exam/sync").back().body).at("answers").front(), Json("D"));

        sync.refuse(1);
        state.recordAnswerJson("E");
        QTRY_COMPARE(sync.count(), std::size_t(4));
        QTRY_COMPARE(state.syncPipeline().backoffWait(), std::optional(600ms));
    }

    // The periodic sync alone carries the answers: after a refusal its next tick tries again, and
    // while the pipeline is paused its ticks send nothing.
    void periodicSyncRetriesAndStopsWhilePaused()
    {
        Timings timings = quickTimings();
        timings.syncPeriod = 80ms;
        timings.syncAfterChange = 60s;
        timings.syncBackoffFirst = 150ms;
        timings.syncBackoffLongest = 150ms;
        Exam exam(timings);
        StumblingPath sync(exam.peer, "/api/exam/sync", 1);
        ExamAttempt attempt;
        attempt.submissionId = QStringLiteral("abc");
        const AttemptGate gate;
        ExamSyncPipeline pipeline(attempt, gate, *exam.screen.client.api, *exam.screen.client.preferences, timings);
        pipeline.startSyncTimer();
        attempt.answers["1"] = "A";
        attempt.hasUnsyncedChanges = true;
        QTRY_COMPARE_WITH_TIMEOUT(sync.count(), std::size_t(2), 10000);
        QTRY_VERIFY(!attempt.hasUnsyncedChanges);

        pipeline.pause();
        attempt.answers["1"] = "B";
        attempt.hasUnsyncedChanges = true;
        QTest::qWait(500);
        QCOMPARE(sync.count(), std::size_t(2));
        QVERIFY(!pipeline.isSyncTimerActive());

        pipeline.resume();
        QTRY_COMPARE_WITH_TIMEOUT(sync.count(), std::size_t(3), 10000);
        QCOMPARE(Json::parse(requestsTo(exam.peer, "/api/exam/sync").back().body).at("answers").at("1"), Json("B"));
    }

    // A forced sync waits for the one in flight, then sends; a pipeline destroyed meanwhile ends the
    // wait on the next turn of the event loop, never inside its own destructor.
    void forcedSyncWaitsForTheOneInFlight_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("sync ends") << false;
        QTest::newRow("pipeline destroyed") << true;
    }

    void forcedSyncWaitsForTheOneInFlight()
    {
        QFETCH(bool, destroyed);
        Timings timings = quickTimings();
        Exam exam(timings);
        exam.peer.answer(PeerAnswer { 200, R"({"success":true})", "application/json", {}, 300ms });
        ExamAttempt attempt;
        attempt.submissionId = QStringLiteral("abc");
        attempt.answers["1"] = "A";
        attempt.hasUnsyncedChanges = true;
        const AttemptGate gate;
        auto pipeline = std::make_unique<ExamSyncPipeline>(
            attempt, gate, *exam.screen.client.api, *exam.screen.client.preferences, timings);

        std::optional<bool> first;
        std::optional<bool> second;
        auto run = [](ExamSyncPipeline& sync, std::optional<bool>& result) -> QCoro::Task<> {
            result = co_await sync.flushProgressSync(true);
        };
        run(*pipeline, first);
        QVERIFY(pipeline->isSyncInFlight());
        run(*pipeline, second);
        if (destroyed) {
            pipeline.reset();
            QVERIFY(!second);
            QTRY_COMPARE(second, std::optional<bool>(false));
            // Only the first one's request, which may still be on its way.
            QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(second, std::optional<bool>(true), 5000);
            QCOMPARE(first, std::optional<bool>(true));
            QCOMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(2));
        }
    }

    // Minimising the window during the exam brings it back, full-screen, and counts as a violation.
    void minimisingRestoresTheWindow()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.integrityMonitor().isTickActive());
        exam.window.calls.clear();
        exam.window.emitMinimize();
        QTRY_VERIFY(exam.window.calls.contains(QStringLiteral("restore")));
        QTRY_VERIFY(exam.window.calls.contains(QStringLiteral("setFullScreen(true)")));
        QVERIFY(exam.window.calls.indexOf(QStringLiteral("restore"))
            < exam.window.calls.indexOf(QStringLiteral("setFullScreen(true)")));
        QTRY_VERIFY(exam.window.fullScreen && !exam.window.minimized);
        QCOMPARE(state.integrityMonitor().violationCount(), 1);
        const Json incidents = state.incidentLogger().incidents();
        QCOMPARE(incidents.at(0).at("type"), "fullscreen_exit");
        QCOMPARE(incidents.at(0).at("details"), "Fenêtre minimisée");
        QVERIFY(exam.screen.dialogs.newestOpen().message.contains(QStringLiteral("Fenêtre minimisée")));
    }

    // A submission does not wait for the back-off: its forced sync and the request go at once.
    void forcedSyncIgnoresTheBackoff()
    {
        Timings timings = quickTimings();
        timings.syncBackoffFirst = 60s;
        Exam exam(timings);
        exam.syncJitter = [] { return 0.0; };
        StumblingPath sync(exam.peer, "/api/exam/sync", 1);
        ExamScreenState& state = exam.open(payload());
        state.recordAnswerJson("A");
        QTRY_VERIFY(state.syncPipeline().isBackingOff());
        QCOMPARE(state.syncPipeline().backoffWait(), std::optional(30000ms));

        state.submitExam();
        QTRY_VERIFY_WITH_TIMEOUT(state.examFinished(), 10000);
        QStringList order;
        for (const RecordedRequest& request : exam.peer.requests())
            order.append(QString::fromStdString(request.target));
        QCOMPARE(order, (QStringList { "/api/exam/sync", "/api/exam/sync", "/api/exam/submit" }));
    }

    // After time-up a failed submission is tried three times in all, one request each, with a
    // doubling wait between; only the last failure is shown, and the time-up dialog then offers
    // the submission again.
    void submissionAfterTimeUpIsTriedAgain_data()
    {
        QTest::addColumn<int>("failures");
        QTest::newRow("fails twice") << 2;
        QTest::newRow("fails three times") << 3;
    }

    void submissionAfterTimeUpIsTriedAgain()
    {
        QFETCH(int, failures);
        Timings timings = quickTimings();
        timings.submitRetryFirst = 150ms;
        Exam exam(timings);
        StumblingPath submit(exam.peer, "/api/exam/submit", failures);
        ExamScreenState& state = exam.open(payload("abc", 0));
        QTRY_COMPARE(exam.screen.dialogs.openCount(), 1);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Temps ecoule"));
        exam.screen.dialogs.answer(QStringLiteral("ok"));

        if (failures < 3) {
            QTRY_VERIFY_WITH_TIMEOUT(state.examFinished(), 10000);
            QCOMPARE(submit.count(), std::size_t(3));
            QCOMPARE(dialogsTitled(exam.screen.dialogs, QStringLiteral("Erreur de soumission")), 0);
            QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Soumis"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                dialogsTitled(exam.screen.dialogs, QStringLiteral("Erreur de soumission")), 1, 10000);
            QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Erreur de soumission"));
            QCOMPARE(submit.count(), std::size_t(3));
            QCOMPARE(state.phase(), AttemptPhase::Running);
            QTest::qWait(400);
            QCOMPARE(submit.count(), std::size_t(3));
            QCOMPARE(dialogsTitled(exam.screen.dialogs, QStringLiteral("Erreur de soumission")), 1);

            exam.screen.dialogs.answer(QStringLiteral("ok"));
            QTRY_COMPARE(dialogsTitled(exam.screen.dialogs, QStringLiteral("Temps ecoule")), 2);
            QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Temps ecoule"));
            exam.screen.dialogs.answer(QStringLiteral("ok"));
            QTRY_VERIFY_WITH_TIMEOUT(state.examFinished(), 10000);
            QCOMPARE(submit.count(), std::size_t(4));
        }
        const std::vector<Clock::time_point> seen = submit.arrivals();
        QVERIFY2(between(seen[0], seen[1]) >= 150ms, qPrintable(QString::number(between(seen[0], seen[1]).count())));
        QVERIFY2(between(seen[1], seen[2]) >= 300ms, qPrintable(QString::number(between(seen[1], seen[2]).count())));
    }

    // The student's own submission is not tried again: the error at once, after one request.
    void submissionByTheStudentIsNotTriedAgain()
    {
        Timings timings = quickTimings();
        timings.submitRetryFirst = 50ms;
        Exam exam(timings);
        StumblingPath submit(exam.peer, "/api/exam/submit", 10);
        ExamScreenState& state = exam.open(payload());
        state.recordAnswerJson("B");
        state.submitExam();
        QTRY_COMPARE(exam.screen.dialogs.openCount(), 1);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Erreur de soumission"));
        QCOMPARE(submit.count(), std::size_t(1));
        exam.screen.dialogs.answer(QStringLiteral("ok"));
        QTest::qWait(300);
        QCOMPARE(submit.count(), std::size_t(1));
        QCOMPARE(exam.screen.dialogs.openCount(), 0);
        QCOMPARE(state.phase(), AttemptPhase::Running);
    }

    // The screen closed while its way out waits for the server: nothing happens afterwards.
    void closedWhileARequestRuns_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("submission") << false;
        QTest::newRow("quit") << true;
    }

    void closedWhileARequestRuns()
    {
        QFETCH(bool, quit);
        Exam exam;
        exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(300) });
        ExamScreenState& state = exam.open(payload());
        if (quit) {
            state.confirmQuitExam();
            exam.screen.dialogs.answer(QStringLiteral("quit"));
        } else {
            state.submitExam();
        }
        QTRY_VERIFY(!exam.peer.requests().empty());
        const qsizetype dialogs = exam.screen.dialogs.shown.size();
        exam.state.reset();
        QTest::qWait(600);
        QCOMPARE(exam.screen.dialogs.shown.size(), dialogs);
        QVERIFY(exam.screen.navigator.history.isEmpty());
        QCOMPARE(exam.window.calls.constLast(), QStringLiteral("setFullScreen(false)"));
    }

    // Forward only once the shown question is answered; the reminder names what answering takes.
    void movingOn()
    {
        Exam exam;
        Json data = payload("abc", 3725);
        data["questions"] = Json::array({ Json { { "id", 1 }, { "type", "short_answer" } },
            Json { { "id", 2 }, { "type", "coding" }, { "options", { { "template", "int x;" } } } } });
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.timerText(), QStringLiteral("1:02:05"));
        QVERIFY(!state.timerUrgent());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        QCOMPARE(state.progressLine(), QStringLiteral("Progression: 0/2 \u2022 Restantes: 2"));

        const int first = state.currentIndex();
        QCOMPARE(first, 0);
        QVERIFY(!state.onLastQuestion());
        // Whichever question the attempt's order puts first, an unanswered one keeps the student there.
        const bool codingFirst = state.attempt().questions.at(0).type() == QLatin1String("coding");
        state.recordAnswerJson(codingFirst ? Json(" int x; ") : Json("  "));
        state.goToNextQuestion();
        QCOMPARE(state.currentIndex(), first);
        QCOMPARE(exam.screen.messages.shown.size(), 1);
        const auto& reminder = exam.screen.messages.shown.constLast();
        QCOMPARE(reminder.text,
            codingFirst ? QStringLiteral("Veuillez modifier le code par défaut pour répondre.")
                        : QStringLiteral("Veuillez répondre à la question avant de continuer."));
        QCOMPARE(reminder.duration, std::chrono::milliseconds(2000));

        state.recordAnswerJson(codingFirst ? Json("int x = 1;") : Json("adresse IP"));
        state.goToNextQuestion();
        QCOMPARE(state.currentIndex(), first + 1);
        QVERIFY(state.onLastQuestion());
        QCOMPARE(state.progressValue(), 0.5);
        QCOMPARE(state.progressLine(), QStringLiteral("Progression: 1/2 \u2022 Restantes: 1"));
        state.goToNextQuestion(); // no further: the finish control takes over
        QCOMPARE(state.currentIndex(), first + 1);
    }

    // A question shown without an answer stores its default at once, as an answer of the
    // student's would be: unsynced, written to the draft and synced, counted when it counts.
    void defaultAnswerOnShowing_data()
    {
        QTest::addColumn<Json>("question");
        QTest::addColumn<Json>("saved"); // discarded: none
        QTest::addColumn<Json>("stored"); // discarded: nothing stored at the start
        QTest::addColumn<int>("answered");

        const Json none(Json::value_t::discarded);
        const Json coding { { "id", 1 }, { "type", "coding" }, { "options", { { "template", "int x;" } } } };
        const Json invalid { { "id", 1 }, { "type", "mcq" }, { "options", { "A" } } };
        QTest::newRow("starting code") << coding << none << Json("int x;") << 0;
        QTest::newRow("code kept") << coding << Json("int y;") << none << 1;
        QTest::newRow("invalid question") << invalid << none << Json("__korvane_invalid_question__") << 1;
        QTest::newRow("invalid question, blank answer")
            << invalid << Json(" ") << Json("__korvane_invalid_question__") << 1;
        QTest::newRow("invalid question, kept answer") << invalid << Json("A") << none << 1;
        QTest::newRow("short answer") << Json { { "id", 1 }, { "type", "short_answer" } } << none << none << 0;
    }

    void defaultAnswerOnShowing()
    {
        QFETCH(Json, question);
        QFETCH(Json, saved);
        QFETCH(Json, stored);
        QFETCH(int, answered);
        Exam exam;
        Json data = payload("abc", 600);
        data["questions"] = Json::array({ question });
        if (!saved.is_discarded())
            data["savedAnswers"] = Json { { "1", saved } };
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.answeredCount(), answered);
        QCOMPARE(state.progressLine(),
            QStringLiteral("Progression: %1/1 \u2022 Restantes: %2").arg(answered).arg(1 - answered));
        if (stored.is_discarded()) {
            QCOMPARE(
                state.attempt().answers.dump(), (saved.is_discarded() ? Json::object() : data["savedAnswers"]).dump());
            QVERIFY(!state.attempt().hasUnsyncedChanges);
            QTest::qWait(300);
            QVERIFY(requestsTo(exam.peer, "/api/exam/sync").empty());
            return;
        }
        QCOMPARE(state.attempt().answers.dump(), Json({ { "1", stored } }).dump());
        QVERIFY(state.attempt().hasUnsyncedChanges);
        QTRY_VERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
        QCOMPARE(exam.drafts().load(QStringLiteral("abc"))->answers.dump(), state.attempt().answers.dump());
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
        const Json sent = Json::parse(requestsTo(exam.peer, "/api/exam/sync").front().body).at("answers");
        QCOMPARE(sent.dump(), state.attempt().answers.dump());
    }

    // Moving on to a question without an answer stores its default before its view is built:
    // the progress line follows, the shown answer is never handed to the outgoing view.
    void defaultAnswerOnMovingOn()
    {
        Exam exam;
        Json data = payload("abc", 600);
        // The attempt's order of "abc" keeps this order.
        data["questions"] = Json::array(
            { Json { { "id", 1 }, { "type", "short_answer" } }, Json { { "id", 2 }, { "type", "essay" } } });
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.currentQuestion().key, QStringLiteral("1"));
        QVERIFY(!state.attempt().hasUnsyncedChanges);
        state.recordAnswerJson("adresse IP");
        QCOMPARE(state.answeredCount(), 1);
        QSignalSpy answers(&state, &ExamScreenState::answersChanged);
        QSignalSpy shownAnswer(&state, &ExamScreenState::currentAnswerChanged);
        QJSEngine engine;
        QJSEngine::setObjectOwnership(&state, QJSEngine::CppOwnership);
        engine.newQObject(&state);
        state.goToNextQuestion();
        QCOMPARE(state.currentIndex(), 1);
        QCOMPARE(state.attempt().answers.at("2"), Json("__korvane_invalid_question__"));
        QCOMPARE(state.currentAnswer().textOr(), QStringLiteral("__korvane_invalid_question__"));
        QVERIFY(state.attempt().hasUnsyncedChanges);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(shownAnswer.size(), 0);
        QCOMPARE(state.progressLine(), QStringLiteral("Progression: 2/2 \u2022 Restantes: 0"));
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/sync").size(), std::size_t(1));
    }

    void urgentTimer()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload("abc", 300));
        QVERIFY(!state.timerUrgent());
        QStringList firstUrgent;
        connect(&state, &ExamScreenState::remainingSecondsChanged, this, [&] {
            if (firstUrgent.isEmpty() && state.timerUrgent())
                firstUrgent.append(state.timerText());
        });
        QTRY_VERIFY(!firstUrgent.isEmpty());
        QCOMPARE(firstUrgent, QStringList { QStringLiteral("04:59") });
    }

    // A student who hands in early never meets "Temps ecoule" over "Soumis".
    void handedInAttemptHasNoTimeUp()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload("abc", 10));
        state.submitExam();
        QTRY_VERIFY(state.examFinished());
        const int remaining = state.remainingSeconds();
        if (remaining == 0)
            QSKIP("the countdown ran out before the submission was accepted");
        QTest::qWait(500); // past zero at the test's 20 ms ticks
        QCOMPARE(state.remainingSeconds(), remaining);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Soumis"));
        QCOMPARE(exam.screen.dialogs.shown.size(), 1);
    }

    // The screen closes while an accepted submission is on its way back: the answers still leave the computer.
    void acceptedSubmissionClearsTheDraftOfAClosedScreen()
    {
        Exam exam;
        exam.open(payload());
        exam.state->recordAnswerJson("B");
        QTRY_VERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
        exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(1500) });
        exam.state->submitExam();
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/submit").size(), std::size_t(1));
        exam.state.reset();
        QVERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
        QTRY_VERIFY(!exam.drafts().load(QStringLiteral("abc")).has_value());
    }

    // An answer given just before the screen closes is on disk even though its draft wait had not run out.
    void closingWritesThePendingDraft()
    {
        Timings timings = test::quickTimings();
        timings.draftAfterChange = std::chrono::milliseconds(60000);
        Exam exam(timings);
        exam.open(payload());
        exam.state->recordAnswerJson("C");
        exam.state.reset();
        const auto draft = exam.drafts().load(QStringLiteral("abc"));
        QVERIFY(draft.has_value());
        QVERIFY(draft->dirty);
        QVERIFY2(draft->answers.dump().find("\"C\"") != std::string::npos, draft->answers.dump().c_str());
    }

    // A report names its question: one for a question that is not shown any more (a view's
    // deferred first report) is dropped instead of landing on the shown one.
    void answerReportsCarryTheirQuestion()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        const QString shown = state.currentQuestion().key;
        const QString other = shown == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
        state.recordAnswerFor(other, "B");
        QCOMPARE(state.attempt().answers, Json::object());
        QVERIFY(!state.attempt().hasUnsyncedChanges);
        state.recordAnswerFor(shown, "A");
        QCOMPARE(state.attempt().answers.dump(), QStringLiteral(R"({"%1":"A"})").arg(shown).toStdString());
    }

    // Alt+F4 or the close button during the exam asks the quit control's question, once at a
    // time, and the window stays; once the attempt has ended the window may close.
    void closeRequestAsksTheQuitQuestion()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QVERIFY(!exam.window.emitCloseRequest());
        QVERIFY(!exam.window.emitCloseRequest());
        QCOMPARE(dialogsTitled(exam.screen.dialogs, QStringLiteral("Quitter l'examen ?")), 1);
        exam.screen.dialogs.answer(QStringLiteral("cancel"));
        QTest::qWait(50);
        QVERIFY(requestsTo(exam.peer, "/api/exam/terminate").empty());
        QVERIFY(!exam.window.closed);

        QVERIFY(!exam.window.emitCloseRequest());
        QCOMPARE(dialogsTitled(exam.screen.dialogs, QStringLiteral("Quitter l'examen ?")), 2);
        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QTRY_VERIFY(state.examFinished());
        QCOMPARE(Json::parse(requestsTo(exam.peer, "/api/exam/terminate").back().body).at("reason"), "quit");
        QVERIFY(exam.window.emitCloseRequest());
    }

    void closeRequestOnTheUnusablePayloadView()
    {
        Exam exam;
        exam.open(Json::object());
        QVERIFY(exam.window.emitCloseRequest());
        QVERIFY(exam.screen.dialogs.shown.isEmpty());
    }

    // The system ends the session mid-exam: the last answer is on disk and on the server, and the
    // server hears why the attempt went quiet. Nothing waits for the student.
    void sessionEndWritesSyncsAndReports()
    {
        Timings timings = quickTimings();
        timings.draftAfterChange = 60s;
        timings.syncAfterChange = 60s;
        Exam exam(timings);
        ExamScreenState& state = exam.open(payload());
        state.recordAnswerJson("C");

        QCoro::waitFor(exam.window.emitSessionEnding());
        const auto draft = exam.drafts().load(QStringLiteral("abc"));
        QVERIFY(draft.has_value());
        QVERIFY2(draft->answers.dump().find("\"C\"") != std::string::npos, draft->answers.dump().c_str());
        const auto syncs = requestsTo(exam.peer, "/api/exam/sync");
        QCOMPARE(syncs.size(), std::size_t(1));
        QVERIFY(syncs.front().body.find("\"C\"") != std::string::npos);
        const auto reports = requestsTo(exam.peer, "/api/exam/violation");
        QCOMPARE(reports.size(), std::size_t(1));
        QCOMPARE(Json::parse(reports.front().body).at("type"), "session_end");
        const Json incidents = state.incidentLogger().incidents();
        QCOMPARE(incidents.size(), std::size_t(1));
        QCOMPARE(incidents.at(0).at("type"), "session_end");
        QVERIFY(exam.screen.dialogs.shown.isEmpty());
        QCOMPARE(state.integrityMonitor().violationCount(), 0);
        // From now on nothing holds the window.
        QVERIFY(exam.window.emitCloseRequest());
    }

    // A server that does not answer costs the session end its few seconds, no more.
    void sessionEndDoesNotWaitForASilentServer()
    {
        Timings timings = quickTimings();
        timings.sessionEndWork = 300ms;
        timings.requestBound = 60s;
        Exam exam(timings);
        PeerAnswer silent { 200, R"({"success":true})" };
        silent.delay = 20s;
        exam.peer.answer(silent);
        ExamScreenState& state = exam.open(payload());
        state.recordAnswerJson("C");
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(exam.window.emitSessionEnding());
        QVERIFY2(clock.elapsed() < 10000, QByteArray::number(clock.elapsed()).constData());
        QVERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
    }

    // A warning already given is not wiped by closing and reopening the client: the next
    // violation ends the attempt.
    void violationCountSurvivesARestart()
    {
        Exam exam;
        exam.open(payload());
        exam.state->integrityMonitor().handleViolation(
            QStringLiteral("focus_lost"), QStringLiteral("Perte de focus (Switch application)"));
        QCOMPARE(exam.drafts().load(QStringLiteral("abc"))->integrity.violationCount, 1);
        exam.screen.dialogs.answer(QStringLiteral("ok"));
        exam.state.reset();

        ExamScreenState& reopened = exam.open(payload());
        QCOMPARE(reopened.integrityMonitor().violationCount(), 1);
        reopened.integrityMonitor().handleViolation(
            QStringLiteral("focus_lost"), QStringLiteral("Perte de focus (Switch application)"));
        QCOMPARE(reopened.phase(), AttemptPhase::Terminating);
    }

    // Closing the screen, however it happens, takes the window out of its locked-down state.
    void closingTheScreen()
    {
        Exam exam;
        exam.open(payload());
        QTRY_VERIFY(exam.state->syncPipeline().isSyncTimerActive());
        exam.state.reset();
        QTRY_VERIFY(exam.window.calls.contains(QStringLiteral("setAlwaysOnTop(false)")));
        QVERIFY(exam.window.calls.contains(QStringLiteral("setFullScreen(false)")));
        exam.connectivity.report({ ConnectionKind::None }); // no one listens any more
    }
};

QTEST_GUILESS_MAIN(ExamScreenStateTest)
#include "exam_screen_state_test.moc"
