// The ways out of an exam racing each other, as a student meets them: the time running out over a
// quit question, during a quit or a termination; a violation during a hand-in; a termination that
// leaves when it is decided and outlives a restart; the server's count of violations.
#include "exam_fixture.h"

#include "utils/answers_digest.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <map>
#include <mutex>

using namespace korvane;
using test::Exam;
using test::payload;
using test::PeerAnswer;
using test::RecordedRequest;
using test::requestsTo;
using namespace std::chrono_literals;

namespace {

// Answers each path as told, by default with a success.
class ScriptedServer {
public:
    explicit ScriptedServer(test::LoopbackPeer& peer)
        : _state(std::make_shared<State>())
    {
        peer.answerWith([state = _state](const RecordedRequest& request) {
            const std::lock_guard lock(state->mutex);
            const auto found = state->answers.find(request.target);
            if (found == state->answers.end() || found->second.empty())
                return PeerAnswer { 200, R"({"success":true})" };
            PeerAnswer answer = found->second.front();
            if (found->second.size() > 1)
                found->second.erase(found->second.begin());
            return answer;
        });
    }

    // The answers in turn, the last one for good.
    void answer(const std::string& target, std::vector<PeerAnswer> answers)
    {
        const std::lock_guard lock(_state->mutex);
        _state->answers[target] = std::move(answers);
    }

private:
    struct State {
        std::mutex mutex;
        std::map<std::string, std::vector<PeerAnswer>> answers;
    };
    std::shared_ptr<State> _state;
};

const PeerAnswer refused { 503, R"({"error":"Base indisponible"})" };

PeerAnswer late(PeerAnswer answer, std::chrono::milliseconds delay)
{
    answer.delay = delay;
    return answer;
}

const PeerAnswer accepted { 200, R"({"success":true})" };

void violate(ExamScreenState& state, const char* details = "Fenêtre minimisée")
{
    state.integrityMonitor().handleViolation(QStringLiteral("fullscreen_exit"), QString::fromUtf8(details));
}

Timings retryingQuickly()
{
    Timings timings = test::quickTimings();
    timings.submitRetryFirst = 100ms;
    return timings;
}

} // namespace

class ExamWaysOutTest : public QObject {
    Q_OBJECT

private slots:
    // A hand-in answered with a receipt is a success only when the receipt names the answers sent:
    // other answers, or fewer, end the attempt all the same, but the student reads what happened,
    // the draft keeps every answer and the rescue copy is offered. No receipt: a success as ever.
    void theReceiptSaysWhatTheServerHolds_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("receipt"); // "", "same", "other" or "fewer"
        QTest::addColumn<QString>("told");

        const QString incomplete = QStringLiteral("Soumission incomplète");
        QTest::newRow("no receipt") << false << QString() << QStringLiteral("Soumis");
        QTest::newRow("the answers sent") << false << QStringLiteral("same") << QStringLiteral("Soumis");
        QTest::newRow("other answers") << false << QStringLiteral("other") << incomplete;
        QTest::newRow("fewer answers") << false << QStringLiteral("fewer") << incomplete;
        QTest::newRow("quit, the answers sent") << true << QStringLiteral("same") << QString();
        QTest::newRow("quit, other answers") << true << QStringLiteral("other") << incomplete;
    }

    void theReceiptSaysWhatTheServerHolds()
    {
        QFETCH(bool, quit);
        QFETCH(QString, receipt);
        QFETCH(QString, told);
        Exam exam;
        ScriptedServer server(exam.peer);
        ExamScreenState& state = exam.open(payload());
        QSignalSpy rescue(&state.handIn(), &ExamHandIn::rescueCopyOffered);
        QTRY_VERIFY(state.syncPipeline().isSyncTimerActive());
        state.recordAnswerJson(Json("B"));
        state.goToNextQuestion();
        state.recordAnswerJson(Json("C"));
        const Json sent = state.attempt().answers;

        Json response { { "success", true } };
        if (receipt == QLatin1String("same"))
            response["receipt"] = Json { { "answers", 2 }, { "digest", answersDigest(sent) } };
        else if (receipt == QLatin1String("other"))
            response["receipt"]
                = Json { { "answers", 2 }, { "digest", answersDigest(Json { { "1", "B" }, { "2", "A" } }) } };
        else if (receipt == QLatin1String("fewer"))
            response["receipt"] = Json { { "answers", 1 }, { "digest", answersDigest(sent) } };
        server.answer(quit ? "/api/exam/terminate" : "/api/exam/submit", { PeerAnswer { 200, response.dump() } });

        if (quit) {
            state.confirmQuitExam();
            exam.screen.dialogs.answer(QStringLiteral("quit"));
        } else {
            state.submitExam();
        }
        QTRY_VERIFY(state.examFinished());
        const bool held = told.isEmpty() || told == QLatin1String("Soumis");
        if (!told.isEmpty()) {
            QTRY_VERIFY(exam.screen.dialogs.isOpen(told));
            QCOMPARE(exam.screen.dialogs.openCount(), 1);
        }
        QCOMPARE(rescue.size(), held ? 0 : 1);
        const std::optional<LocalExamDraft> draft = exam.drafts().load(QStringLiteral("abc"));
        QCOMPARE(draft.has_value(), !held);
        if (!held) {
            QCOMPARE(draft->answers, sent);
            QVERIFY(draft->dirty);
            QVERIFY(!exam.screen.dialogs.isOpen(QStringLiteral("Soumis")));
            QVERIFY(
                exam.screen.dialogs.newestOpen().message.contains(QStringLiteral("sauvegardées sur cet ordinateur")));
            exam.screen.dialogs.answer(QStringLiteral("done"));
            QTRY_COMPARE(exam.screen.navigator.history,
                QStringList { quit ? QStringLiteral("popToRoot") : QStringLiteral("pop") });
        }
    }

    // The time-up wins over a quit question left open: the question closes, the hand-in follows.
    void timeUpClosesTheQuitQuestion()
    {
        Exam exam;
        ExamScreenState& state = exam.open(payload("abc", 1));
        state.confirmQuitExam();
        QVERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Quitter l'examen ?")));
        QTRY_VERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Temps ecoule")));
        QVERIFY(!exam.screen.dialogs.isOpen(QStringLiteral("Quitter l'examen ?")));
        state.confirmQuitExam(); // asked again, e.g. by a close request: the time is up
        QCOMPARE(exam.screen.dialogs.openCount(), 1);

        exam.screen.dialogs.answer(QStringLiteral("ok"));
        QTRY_VERIFY(state.examFinished());
        QCOMPARE(requestsTo(exam.peer, "/api/exam/submit").size(), std::size_t(1));
        QVERIFY(requestsTo(exam.peer, "/api/exam/terminate").empty());
    }

    // A quit in flight when the time runs out: when it fails, the time-up comes, once the student
    // has read why; the countdown does not sit at zero with nothing to do.
    void aFailedQuitGivesTheTimeUpBack()
    {
        Exam exam;
        ScriptedServer server(exam.peer);
        server.answer("/api/exam/terminate", { late(refused, 400ms) });
        ExamScreenState& state = exam.open(payload("abc", 1));
        state.confirmQuitExam();
        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QCOMPARE(state.phase(), AttemptPhase::Quitting);
        QTRY_VERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Erreur de finalisation")));
        QCOMPARE(state.remainingSeconds(), 0);
        QVERIFY(!exam.screen.dialogs.isOpen(QStringLiteral("Temps ecoule")));

        exam.screen.dialogs.answer(QStringLiteral("ok"));
        QTRY_VERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Temps ecoule")));
        exam.screen.dialogs.answer(QStringLiteral("ok"));
        QTRY_VERIFY(state.examFinished());
        QCOMPARE(requestsTo(exam.peer, "/api/exam/submit").size(), std::size_t(1));
    }

    // The termination is sent when the second violation decides it, before anyone presses the
    // dialog's button; the time running out meanwhile, or a quit, change nothing.
    void theTerminationStands()
    {
        Exam exam;
        ScriptedServer server(exam.peer);
        server.answer("/api/exam/terminate", { late(accepted, 500ms) });
        ExamScreenState& state = exam.open(payload("abc", 0));
        violate(state);
        violate(state, "Sortie du mode plein écran");
        QCOMPARE(state.phase(), AttemptPhase::Terminating);
        QVERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Examen termine")));
        QVERIFY(!exam.screen.dialogs.isOpen(QStringLiteral("Attention")));
        QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(1));
        // Before the answer: the draft knows the attempt is ending.
        QCOMPARE(exam.drafts().load(QStringLiteral("abc"))->integrity.terminationDetails,
            std::optional(QStringLiteral("Sortie du mode plein écran")));

        state.confirmQuitExam();
        QTRY_VERIFY(state.examFinished());
        QTest::qWait(100); // the countdown has long reached zero
        QVERIFY(requestsTo(exam.peer, "/api/exam/submit").empty());
        QCOMPARE(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(1));
        const Json body = Json::parse(requestsTo(exam.peer, "/api/exam/terminate").front().body);
        QCOMPARE(body.at("reason"), Json("violation"));
        QCOMPARE(body.at("incidents").size(), std::size_t(2));
        QVERIFY(!exam.drafts().load(QStringLiteral("abc")));
        QCOMPARE(exam.screen.dialogs.openCount(), 1); // the terminated dialog alone

        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QTRY_COMPARE(exam.screen.navigator.history, QStringList { QStringLiteral("popToRoot") });
    }

    // A termination the server keeps refusing is tried again like a hand-in after time-up; the
    // button then says why and tries once more, and leaves once the server has it.
    void aRefusedTerminationIsTriedAgain()
    {
        Exam exam(retryingQuickly());
        ScriptedServer server(exam.peer);
        server.answer("/api/exam/terminate", { refused, refused, refused, accepted });
        ExamScreenState& state = exam.open(payload());
        violate(state);
        violate(state);
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(3), 10000);
        QTest::qWait(300);
        QCOMPARE(state.phase(), AttemptPhase::Terminating);
        QCOMPARE(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(3));

        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QTRY_VERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Erreur de finalisation")));
        QVERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Examen termine")));
        QTRY_VERIFY(state.examFinished());
        QCOMPARE(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(4));
        QVERIFY(exam.screen.navigator.history.isEmpty());
        QVERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Examen termine")));
        exam.screen.dialogs.answer(QStringLiteral("quit"));
        QTRY_COMPARE(exam.screen.navigator.history, QStringList { QStringLiteral("popToRoot") });
    }

    // A client closed while the termination could not reach the server ends the attempt when it
    // reopens: the exam does not come back with one warning.
    void aDecidedTerminationOutlivesARestart()
    {
        Exam exam(retryingQuickly());
        ScriptedServer server(exam.peer);
        server.answer("/api/exam/terminate", { refused });
        exam.open(payload());
        violate(*exam.state);
        violate(*exam.state);
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(3), 10000);
        exam.state.reset();
        QVERIFY(exam.drafts().load(QStringLiteral("abc"))->integrity.terminationDetails);

        server.answer("/api/exam/terminate", { accepted });
        ExamScreenState& reopened = exam.open(payload());
        QCOMPARE(reopened.phase(), AttemptPhase::Terminating);
        QVERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Examen termine")));
        QVERIFY(exam.screen.dialogs.newestOpen().message.startsWith(
            QStringLiteral("Seconde violation detectee : Fenêtre minimisée.")));
        QTRY_VERIFY(reopened.examFinished());
        QVERIFY(!exam.drafts().load(QStringLiteral("abc")));
    }

    // A second violation while the answers are being handed in: the hand-in goes on; if it fails,
    // the termination takes over instead of the exam running again.
    void aViolationDuringAHandInTakesOverWhenItFails_data()
    {
        QTest::addColumn<bool>("handInFails");
        QTest::newRow("hand-in fails") << true;
        QTest::newRow("hand-in succeeds") << false;
    }

    void aViolationDuringAHandInTakesOverWhenItFails()
    {
        QFETCH(bool, handInFails);
        Exam exam;
        ScriptedServer server(exam.peer);
        server.answer("/api/exam/submit", { late(handInFails ? refused : accepted, 400ms) });
        ExamScreenState& state = exam.open(payload());
        violate(state);
        exam.screen.dialogs.answer(QStringLiteral("understood"));
        state.submitExam();
        violate(state, "Tentative de capture d'écran");
        QCOMPARE(state.phase(), AttemptPhase::Submitting);
        QVERIFY(!exam.screen.dialogs.isOpen(QStringLiteral("Examen termine")));

        if (handInFails) {
            QTRY_VERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Examen termine")));
            QCOMPARE(state.phase(), AttemptPhase::Terminating);
            QVERIFY(!exam.screen.dialogs.isOpen(QStringLiteral("Erreur de soumission")));
            QTRY_VERIFY(state.examFinished());
            QCOMPARE(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(1));
        } else {
            QTRY_VERIFY(state.examFinished());
            QVERIFY(exam.screen.dialogs.isOpen(QStringLiteral("Soumis")));
            QVERIFY(requestsTo(exam.peer, "/api/exam/terminate").empty());
        }
        QCOMPARE(requestsTo(exam.peer, "/api/exam/violation").size(), std::size_t(2));
    }

    // The server's count of the violations it was told of is where the attempt starts: a local
    // draft edited to zero, or deleted, gives nothing back.
    void theServersCountIsAFloor_data()
    {
        QTest::addColumn<int>("serverCount");
        QTest::addColumn<int>("draftCount");
        QTest::addColumn<bool>("terminatedAtOnce");
        QTest::addColumn<bool>("nextTerminates");
        QTest::newRow("none anywhere") << 0 << 0 << false << false;
        QTest::newRow("one on the server, none here") << 1 << 0 << false << true;
        QTest::newRow("none on the server, one here") << 0 << 1 << false << true;
        QTest::newRow("two on the server") << 2 << 0 << true << false;
    }

    void theServersCountIsAFloor()
    {
        QFETCH(int, serverCount);
        QFETCH(int, draftCount);
        QFETCH(bool, terminatedAtOnce);
        QFETCH(bool, nextTerminates);
        Exam exam;
        if (draftCount > 0)
            exam.drafts().save(QStringLiteral("abc"), Json::object(), false, std::nullopt, std::nullopt,
                DraftIntegrity { draftCount });
        Json data = payload();
        data["violationCount"] = serverCount;
        ExamScreenState& state = exam.open(data);
        QCOMPARE(state.phase(), terminatedAtOnce ? AttemptPhase::Terminating : AttemptPhase::Running);
        if (terminatedAtOnce) {
            QTRY_COMPARE(requestsTo(exam.peer, "/api/exam/terminate").size(), std::size_t(1));
            return;
        }
        violate(state);
        QCOMPARE(state.phase(), nextTerminates ? AttemptPhase::Terminating : AttemptPhase::Running);
    }

    // An exam that cannot start is watched for nothing and reports nothing, and its window closes.
    void anAttemptThatCannotStartWatchesNothing()
    {
        Exam exam;
        Json data = payload();
        data["questions"] = Json::array();
        ExamScreenState& state = exam.open(data);
        QVERIFY(!state.payloadValid());
        exam.window.emitMinimize();
        exam.window.emitLeaveFullScreen();
        exam.window.emitBlur();
        exam.window.emitBlur();
        QTest::qWait(100);
        QVERIFY(state.incidentLogger().incidents().empty());
        QCOMPARE(exam.screen.dialogs.openCount(), 0);
        QVERIFY(exam.peer.requests().empty());
        QVERIFY(exam.captureGuard.calls.empty());
        QVERIFY(exam.window.emitCloseRequest());
    }

    // The window is kept out of screen captures while the exam runs, and let back in when it closes.
    void theWindowStaysOutOfCapturesWhileTheExamRuns()
    {
        Exam exam;
        exam.open(payload());
        QCOMPARE(exam.captureGuard.calls, std::vector<bool> { true });
        exam.state.reset();
        QCOMPARE(exam.captureGuard.calls, (std::vector<bool> { true, false }));
    }
};

QTEST_MAIN(ExamWaysOutTest)
#include "exam_ways_out_test.moc"
