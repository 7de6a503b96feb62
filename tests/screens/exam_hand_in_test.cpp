// One exam attempt against a loopback server: the countdown and the ways out by submission,
// time-up and quitting, the retries of a failed submission, and a screen closed while a way out
// waits for the server.
#include "exam_fixture.h"

#include <QtTest>

#include <memory>

using namespace korvane;
using test::between;
using test::Clock;
using test::dialogsTitled;
using test::Exam;
using test::LoopbackPeer;
using test::payload;
using test::PeerAnswer;
using test::quickTimings;
using test::RecordedRequest;
using test::requestsTo;
using test::StumblingPath;
using namespace std::chrono_literals;

// Runs a real exam controller against a loopback server, with faked dialogs, window and navigator.
// A test opens an attempt, acts on it through its methods or by answering dialogs, then checks the
// requests the server recorded, the dialogs shown and the navigation. Timers and replies advance
// only while a QTRY macro or qWait runs the event loop, so checks made straight after a call see
// its immediate effect. A way out either finishes the attempt or, when the server refuses it, puts
// it back to Running with its sync timer active.
class ExamHandInTest : public QObject {
    Q_OBJECT

private slots:
    // R seconds show R..0; the time-up dialog opens one tick after 0, and nothing is sent before "OK".
    void countdownEndsInTheTimeUpDialog_data()
    {
        QTest::addColumn<int>("start");
        QTest::newRow("no time left") << 0;
        QTest::newRow("three seconds") << 3;
    }

    // The zero row covers an exam opened with its time already gone: no change is signalled, and
    // the first tick opens the dialog. From 3, the signals are for 2, 1 and 0, and the tick after
    // them opens it.
    void countdownEndsInTheTimeUpDialog()
    {
        QFETCH(int, start);
        Exam exam;
        ExamScreenState& state = exam.open(payload("abc", start));
        // The spy misses nothing although the exam has already started, because no tick can fire
        // before the event loop runs.
        QSignalSpy ticks(&state, &ExamScreenState::remainingSecondsChanged);
        QTRY_COMPARE(exam.screen.dialogs.shown.size(), 1);
        QCOMPARE(ticks.size(), start);
        QCOMPARE(state.remainingSeconds(), 0);
        const DialogRequest& timeUp = exam.screen.dialogs.newestOpen();
        QCOMPARE(timeUp.title, QStringLiteral("Temps ecoule"));
        QCOMPARE(timeUp.message, QStringLiteral("Soumission de l'examen en cours..."));
        QVERIFY(!timeUp.dismissible);

        // Five of the 20 ms ticks: the open dialog must not send the submission by itself.
        QTest::qWait(100);
        QVERIFY(requestsTo(exam.peer, "/api/exam/submit").empty());
        exam.screen.dialogs.answer(QStringLiteral("ok"));
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/submit").size(), std::size_t(1));
    }

    // The answers and the draft go; the success dialog, then "Terminer" closes the screen.
    void submissionSucceeds()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        state.recordAnswerJson("B");
        // Waits until the draft is really stored, 40 ms or so after the change; otherwise its
        // absence at the end would prove nothing.
        QTRY_VERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());

        state.submitExam();
        // The phase changes within the call, before any reply can arrive.
        QCOMPARE(state.phase(), AttemptPhase::Submitting);
        QTRY_VERIFY(state.examFinished());
        const auto submits = requestsTo(exam.peer, "/api/exam/submit");
        QCOMPARE(submits.size(), std::size_t(1));
        const Json body = Json::parse(submits.front().body);
        QCOMPARE(body.at("submissionId").get<std::string>(), std::string("abc"));
        // Only the answered question is sent, out of the three in the payload.
        QCOMPARE(body.at("answers").size(), std::size_t(1));
        // With no incident the field is still there, as an empty array.
        QCOMPARE(body.at("incidents"), Json::array());
        QVERIFY(!exam.drafts().load(QStringLiteral("abc")));
        QVERIFY(!state.syncPipeline().isSyncTimerActive());

        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Soumis"));
        // The accepted submission does not close the screen by itself; that waits for the dialog's
        // answer.
        QVERIFY(exam.screen.navigator.history.isEmpty());
        exam.screen.dialogs.answer(QStringLiteral("done"));
        QTRY_COMPARE(exam.screen.navigator.history, QStringList { QStringLiteral("pop") });
    }

    // A refused connection: the connection message, the finish control back, the sync running again.
    void submissionFailsWithoutAConnection()
    {
        Exam exam;
        LoopbackPeer gone;
        // Nothing is expected to listen on this port, so connections are refused. This fixture has
        // its own dialogs and preferences, separate from those in exam.screen.
        test::ScreenFixture offline(QUrl(QStringLiteral("http://127.0.0.1:9")), quickTimings());
        // Built by hand because open() would take its services from exam.screen, whose server does
        // answer.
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
        // The failed submission must keep the draft. It is read from the offline fixture's
        // preferences, since exam.drafts() would look in the other fixture's.
        QVERIFY(LocalExamDraftStore(*offline.client.preferences).load(QStringLiteral("abc")).has_value());
    }

    // Quitting sends the terminate request with its reason and returns to the hub; a failure keeps the exam.
    void quitting()
    {
        // Goes through the quit dialog three times: cancelled, confirmed with the server failing,
        // then confirmed with the server accepting.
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
        // Two quit confirmations and the error make three; the list also keeps the dialogs already
        // answered.
        QTRY_COMPARE(exam.screen.dialogs.shown.size(), 3);
        QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Erreur de finalisation"));
        QCOMPARE(state.phase(), AttemptPhase::Running);
        QVERIFY(state.syncPipeline().isSyncTimerActive());

        exam.peer.answer(PeerAnswer { 200, R"({"success":true})" });
        state.confirmQuitExam();
        exam.screen.dialogs.answer(QStringLiteral("quit"));
        // Quitting goes back to the root, where a finished submission pops a single screen.
        QTRY_COMPARE(exam.screen.navigator.history, QStringList { QStringLiteral("popToRoot") });
        // The refused attempt also left a terminate request, so the last one is read.
        const Json body = Json::parse(requestsTo(exam.peer, "/api/exam/terminate").back().body);
        QCOMPARE(body.at("reason").get<std::string>(), std::string("quit"));
        QCOMPARE(body.at("details").get<std::string>(), std::string("Student quit the exam"));
        QVERIFY(state.examFinished());
    }

    // Submitting while a sync runs: the forced flush waits for it, then sends the answers again.
    void submissionWaitsForTheSyncInFlight()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload());
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        // Holding each reply for 200 ms gives the test time to catch the sync in flight and submit
        // during it.
        exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(200) });
        state.recordAnswerJson("A");
        QTRY_VERIFY(state.syncPipeline().isSyncInFlight());
        state.submitExam();
        QTRY_VERIFY_WITH_TIMEOUT(state.examFinished(), 5000);
        QStringList order;
        for (const RecordedRequest& request : exam.peer.requests())
            order.append(QString::fromStdString(request.target));
        // The first sync comes from the recorded answer, the second is the forced flush, and the
        // submission goes last. The periodic sync, at 10 seconds, stays out of the list.
        QCOMPARE(order, (QStringList { "/api/exam/sync", "/api/exam/sync", "/api/exam/submit" }));
    }

    // A submission does not wait for the back-off: its forced sync and the request go at once.
    void forcedSyncIgnoresTheBackoff()
    {
        Timings timings = quickTimings();
        timings.syncBackoffFirst = 60s;
        Exam exam(timings);
        // Has to be set before open(), which hands the jitter to the controller. Zero gives the
        // shortest wait of a step.
        exam.syncJitter = [] { return 0.0; };
        // Refuses the first sync only, so the forced one succeeds.
        StumblingPath sync(exam.peer, "/api/exam/sync", 1);
        ExamScreenState& state = exam.open(payload());
        state.recordAnswerJson("A");
        QTRY_VERIFY(state.syncPipeline().isBackingOff());
        // The shortest wait is half the step, here 30 of 60 seconds. The 10 second limit below is
        // well under it, so finishing in time shows that the wait was skipped.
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

    // With two refusals the third request is accepted and no error appears. With three, the tries
    // run out, the error is shown, and a second round through the time-up dialog sends a fourth
    // request, which the server accepts.
    void submissionAfterTimeUpIsTriedAgain()
    {
        QFETCH(int, failures);
        Timings timings = quickTimings();
        timings.submitRetryFirst = 150ms;
        Exam exam(timings);
        StumblingPath submit(exam.peer, "/api/exam/submit", failures);
        // No time left, so the first tick opens the time-up dialog.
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
            // While the error dialog stays open, no further request may go out and no second error
            // may appear.
            QTest::qWait(400);
            QCOMPARE(submit.count(), std::size_t(3));
            QCOMPARE(dialogsTitled(exam.screen.dialogs, QStringLiteral("Erreur de soumission")), 1);

            // Closing the error brings the time-up dialog back rather than the exam, because there
            // is no time left to go on with.
            exam.screen.dialogs.answer(QStringLiteral("ok"));
            QTRY_COMPARE(dialogsTitled(exam.screen.dialogs, QStringLiteral("Temps ecoule")), 2);
            QCOMPARE(exam.screen.dialogs.newestOpen().title, QStringLiteral("Temps ecoule"));
            exam.screen.dialogs.answer(QStringLiteral("ok"));
            QTRY_VERIFY_WITH_TIMEOUT(state.examFinished(), 10000);
            QCOMPARE(submit.count(), std::size_t(4));
        }
        // Only the first three arrivals are compared, since the fourth follows the student's
        // answers and not a timer. The gaps are lower bounds: each wait starts after the previous
        // request has been answered, so 150 ms and then 300 ms must lie between arrivals, plus
        // whatever the exchange takes.
        const std::vector<Clock::time_point> seen = submit.arrivals();
        QVERIFY2(between(seen[0], seen[1]) >= 150ms, qPrintable(QString::number(between(seen[0], seen[1]).count())));
        QVERIFY2(between(seen[1], seen[2]) >= 300ms, qPrintable(QString::number(between(seen[1], seen[2]).count())));
    }

    // The student's own submission is not tried again: the error at once, after one request.
    void submissionByTheStudentIsNotTriedAgain()
    {
        Timings timings = quickTimings();
        // Short enough that retries at 50 and then 100 ms would show up within the 300 ms wait
        // below.
        timings.submitRetryFirst = 50ms;
        Exam exam(timings);
        // More refusals than the test could use up, so an unwanted retry would fail too instead of
        // finishing the exam.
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
        // Time remains, so closing the error returns to the exam and no time-up dialog follows.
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

    // The count of dialogs is taken just before closing because the rows differ: the quit row has
    // already shown its confirmation, the submission row none.
    void closedWhileARequestRuns()
    {
        QFETCH(bool, quit);
        Exam exam;
        // The delay keeps the reply pending while the screen is destroyed.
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
        // Twice the reply's delay, so a late reply has had time to reach whatever might still
        // handle it.
        QTest::qWait(600);
        QCOMPARE(exam.screen.dialogs.shown.size(), dialogs);
        QVERIFY(exam.screen.navigator.history.isEmpty());
        // Destroying the controller takes the window out of full screen, and no window call may
        // follow that.
        QCOMPARE(exam.window.calls.constLast(), QStringLiteral("setFullScreen(false)"));
    }

    // The limit is strict: at 300 seconds, 05:00, the timer is not urgent yet, and one second less
    // makes it so.
    void urgentTimer()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload("abc", 300));
        QVERIFY(!state.timerUrgent());
        QStringList firstUrgent;
        // Records the text at the moment it turns urgent. Reading it after the wait could be late,
        // as the countdown moves on every 20 ms.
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
        // Ten seconds last about 200 ms at the test's pace, leaving the submission time to be
        // accepted first.
        ExamScreenState& state = exam.open(payload("abc", 10));
        state.submitExam();
        QTRY_VERIFY(state.examFinished());
        // Read once the attempt is finished, so the comparison after the wait shows that the
        // countdown has stopped.
        const int remaining = state.remainingSeconds();
        // On a slow machine zero may come first, and the run then says nothing about an early
        // hand-in.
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
        // Long enough to close the screen after the server has received the submission but before
        // its reply arrives.
        exam.peer.answer(
            PeerAnswer { 200, R"({"success":true})", "application/json", {}, std::chrono::milliseconds(1500) });
        exam.state->submitExam();
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/submit").size(), std::size_t(1));
        exam.state.reset();
        // Closing alone must not remove the draft, since the submission is not yet known to be
        // accepted.
        QVERIFY(exam.drafts().load(QStringLiteral("abc")).has_value());
        // The reply clears the draft although the controller is gone; the preferences belong to
        // the fixture and are still there.
        QTRY_VERIFY(!exam.drafts().load(QStringLiteral("abc")).has_value());
    }
};

// No GUI application is needed because the window, clipboard and displays are fakes; the core
// event loop is enough for the timers and the network.
QTEST_GUILESS_MAIN(ExamHandInTest)
#include "exam_hand_in_test.moc"
