// One exam attempt against a loopback server: the answers written to the local draft and synced
// in the background, the draft restored at the start, the back-off after refusals, and the
// warning when the draft cannot be written.
#include "exam_fixture.h"
#include "support/console_capture.h"
#include "utils/iso_time.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace korvane;
using test::between;
using test::Clock;
using test::Exam;
using test::payload;
using test::PeerAnswer;
using test::quickTimings;
using test::requestsTo;
using test::StumblingPath;
using namespace std::chrono_literals;

namespace {

const QString storageWarning = QStringLiteral(
    "Vos réponses ne peuvent pas être enregistrées sur cet ordinateur : ne fermez pas l'application avant "
    "d'avoir soumis l'examen.");

} // namespace

class ExamSyncTest : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_GUILESS_MAIN(ExamSyncTest)
#include "exam_sync_test.moc"
