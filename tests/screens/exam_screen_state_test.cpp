// One exam attempt against a loopback server, with the window and the network faked: the
// countdown, the ways out, the network watch, and the draft and sync pipeline.
#include "exam_fixture.h"
#include "support/console_capture.h"

#include <QtTest>

using namespace korvane;
using test::Exam;
using test::LoopbackPeer;
using test::payload;
using test::PeerAnswer;
using test::quickTimings;
using test::RecordedRequest;
using test::requestsTo;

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
        const DialogSpec& timeUp = exam.screen.dialogs.newestOpen();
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
        QVERIFY(state.isSubmitting());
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
        exam.state = std::make_unique<ExamScreenState>(exam.services(offline.services()), payload(), QString());
        exam.state->start();
        exam.state->recordAnswerJson("B");

        exam.state->submitExam();
        QTRY_COMPARE(offline.dialogs.shown.size(), 1);
        const DialogSpec& error = offline.dialogs.newestOpen();
        QCOMPARE(error.title, QStringLiteral("Erreur de soumission"));
        QVERIFY2(error.message.startsWith(QStringLiteral("Impossible de se connecter au serveur.")),
            qPrintable(error.message));
        QVERIFY(error.dismissible);
        QVERIFY(!exam.state->isSubmitting());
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
        QVERIFY(!state.isSubmitting() && !state.isTerminating());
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
        const bool codingFirst = state.attempt().questions.at(0).at("type") == Json("coding");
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
