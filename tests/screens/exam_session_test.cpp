// One exam attempt against a loopback server, with the window and the network faked: what starts
// with the attempt and what stops with the screen, the network watch, the window's close
// requests, and the end of the system's session.
#include "exam_fixture.h"
#include "support/console_capture.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QtTest>

using namespace korvane;
using test::dialogsTitled;
using test::Exam;
using test::payload;
using test::PeerAnswer;
using test::quickTimings;
using test::requestsTo;
using namespace std::chrono_literals;

class ExamSessionTest : public QObject {
    Q_OBJECT

private slots:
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

QTEST_GUILESS_MAIN(ExamSessionTest)
#include "exam_session_test.moc"
