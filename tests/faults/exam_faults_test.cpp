// A whole exam on the real development server, through a proxy that misbehaves on purpose in
// front of it: while the student answers and then tries to submit, the sync and submit requests
// meet one fault; the proxy recovers and the student submits again. The client must neither
// crash nor hang, show the friendly text of the failure, keep every answer, end up with exactly
// one accepted submission, and never hand its token to another origin.
#include "platform/fakes/fake_clipboard.h"
#include "platform/fakes/fake_connectivity.h"
#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "platform/fakes/fake_screen_capture_guard.h"
#include "platform/fakes/fake_window_manager.h"
#include "screens/exam/exam_screen_state.h"
#include "services/exam/local_exam_draft.h"
#include "support/console_capture.h"
#include "support/fault_proxy.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "tests/server_process.h"
#include "utils/answers_digest.h"
#include "utils/rescue_public_key.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace korvane;
using namespace std::chrono_literals;
using test::Fault;

Q_DECLARE_METATYPE(std::chrono::milliseconds)

namespace {

// A whole exchange with the server: short where the fault runs an exchange over its bound, so
// the test stays short; elsewhere long, so no exchange runs over it on a loaded machine and
// shows a time-out in place of the fault's own failure.
constexpr auto kShortBound = 2500ms;
constexpr auto kLongBound = 10000ms;
// Every wait for the client is bounded: long enough for a loaded machine, short of a hang.
constexpr int kSettle = 15000;

const QString kCannotConnect = QStringLiteral("Impossible de se connecter au serveur.\n\n"
                                              "Vérifiez votre connexion internet ou réessayez plus tard.\n"
                                              "(Le serveur est peut-être en maintenance)");
const QString kUnavailable
    = QStringLiteral("Service momentanément indisponible.\n\nVos réponses ont été sauvegardées localement.");

// Short enough that a refused sync is tried again within a second and an answer reaches the
// server a fraction of a second after it was given.
Timings faultTimings(std::chrono::milliseconds bound)
{
    Timings timings;
    timings.syncPeriod = 500ms;
    timings.syncAfterChange = 100ms;
    timings.draftAfterChange = 30ms;
    timings.syncIdlePoll = 10ms;
    timings.requestBound = bound;
    timings.syncBackoffFirst = 200ms;
    timings.syncBackoffLongest = 800ms;
    timings.submitRetryFirst = 200ms;
    return timings;
}

// The answers of "algo-bases" on the development server, by question key.
Json answerFor(const QString& key)
{
    static const Json answers = Json::parse(R"json({
        "101": "O(log n)", "102": "<em>Pile</em> (stack)", "103": "Vrai", "104": "Oui", "105": "3",
        "106": {"Pile": "empiler / dépiler", "File": "enfiler / défiler"}})json");
    return answers.at(key.toStdString());
}

// Equal maps whatever the order of their keys.
bool sameAnswers(const Json& a, const Json& b)
{
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump());
}

bool carriesToken(const test::RecordedRequest& request, const std::string& token)
{
    if (request.hasHeader("Authorization") || request.target.find(token) != std::string::npos
        || request.body.find(token) != std::string::npos)
        return true;
    return std::any_of(request.headers.begin(), request.headers.end(),
        [&token](const auto& header) { return header.second.find(token) != std::string::npos; });
}

// A student at a machine: the real client against `server`, with the window, the network and
// the machine faked as the evaluations screen leaves them for an exam.
struct Student {
    Student(const QUrl& server, const Timings& timings)
        : screen(server, timings)
    {
        window.focused = true;
        window.fullScreen = true;
        window.alwaysOnTop = true;
    }

    ExamScreenState& open(const ExamPayload& payload, const QString& name)
    {
        ExamServices services { screen.services(), window, connectivity, clipboard, displays, host, captureGuard,
            4242 };
        services.syncJitter = [] { return 1.0; };
        services.rescuePublicKey = rescueKey;
        services.removableVolumes = [volumes = volumes] { return volumes; };
        exam = std::make_unique<ExamScreenState>(std::move(services), payload, name);
        exam->start();
        return *exam;
    }

    // Signs up as a new student and starts "algo-bases", through whatever the server is reached by.
    ExamScreenState& signUpAndStart(const QString& name, const QString& email)
    {
        test::waitFor(screen.client.api->register_(name, email, QStringLiteral("korvane-panne")));
        const ExamPayload payload
            = test::waitFor(screen.client.api->startExam(Json("algo-bases"), name, email, Json::object()));
        return open(payload, name);
    }

    // Answers the shown question and moves on, `count` times or up to the last question.
    void answer(int count)
    {
        for (int given = 0; given < count; ++given) {
            exam->recordAnswerJson(answerFor(exam->currentQuestion().key));
            if (exam->onLastQuestion())
                return;
            exam->goToNextQuestion();
        }
    }

    std::optional<LocalExamDraft> draft() const
    {
        return LocalExamDraftStore(*screen.client.preferences).load(exam->attempt().submissionId);
    }

    test::ScreenFixture screen;
    FakeWindowManager window;
    FakeConnectivity connectivity;
    FakeClipboard clipboard;
    FakeDisplayList displays;
    FakeScreenCaptureGuard captureGuard;
    FakeProctoringHost host;
    QByteArray rescueKey; // the school's, for rescue copies; none by default
    std::vector<RemovableVolume> volumes; // plugged in: none by default
    std::unique_ptr<ExamScreenState> exam; // last: it goes before everything it uses
};

std::vector<test::ProxiedExchange> exchangesTo(const test::FaultProxy& proxy, const std::string& path)
{
    std::vector<test::ProxiedExchange> found;
    for (const test::ProxiedExchange& exchange : proxy.exchanges()) {
        if (exchange.request.target.rfind(path, 0) == 0)
            found.push_back(exchange);
    }
    return found;
}

} // namespace

class ExamFaultsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    std::unique_ptr<test::ServerProcess> _server;
    int _students = 0;

    // The attempt as the server holds it.
    [[nodiscard]] Json attemptOnServer(const QString& submissionId) const
    {
        const test::Reply state = _server->get("/dev/state");
        for (const Json& attempt : state.body.value("attempts", Json::array())) {
            if (attempt.value("submissionId", std::string()) == submissionId.toStdString())
                return attempt;
        }
        return Json::object();
    }

    // Whether the server comes to hold exactly these answers for the attempt within the settling
    // time. Asks it a few times a second, so the events of the client run in between.
    [[nodiscard]] bool serverHolds(const QString& submissionId, const Json& answers) const
    {
        const QDeadlineTimer deadline(kSettle);
        while (!sameAnswers(attemptOnServer(submissionId).value("answers", Json()), answers)) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(200);
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        _server = std::make_unique<test::ServerProcess>(
            _dir.filePath(QStringLiteral("data")), _dir.filePath(QStringLiteral("server.log")));
        QVERIFY2(_server->start(), qPrintable(_server->error()));
    }

    void cleanupTestCase() { QCOMPARE(_server->stop(), 0); }

    // The submission reaches the server but its answer is lost: the student reads an error and
    // goes on answering. The server has ended the attempt with the answers of that moment; the
    // client learns it from a refused sync (409) or, when no sync gets through, from the receipt
    // of the repeated submission, which names other answers. Either way the student is told that
    // the exam was handed in as it stood then, never "Soumis", and the later answers stay on this
    // machine, offered as a rescue copy.
    void answersGivenAfterALostAcknowledgement_data()
    {
        QTest::addColumn<bool>("syncsGetThrough");
        QTest::newRow("a refused sync tells") << true;
        QTest::newRow("the repeated submission's receipt tells") << false;
    }

    void answersGivenAfterALostAcknowledgement()
    {
        QFETCH(bool, syncsGetThrough);
        test::FaultProxy proxy(_server->port());
        Student student(proxy.baseAddress(), faultTimings(kLongBound));
        const QString email = QStringLiteral("panne-%1@korvane.test").arg(++_students);
        ExamScreenState& exam = student.signUpAndStart(QStringLiteral("Élève en panne %1").arg(_students), email);
        QSignalSpy rescue(&exam.handIn(), &ExamHandIn::rescueCopyOffered);
        const QString submissionId = exam.attempt().submissionId;
        QTRY_VERIFY_WITH_TIMEOUT(exam.syncPipeline().isSyncTimerActive(), kSettle);
        student.answer(4);
        QVERIFY(serverHolds(submissionId, exam.attempt().answers));
        const Json handedIn = exam.attempt().answers;

        proxy.inject(Fault::ResetMidBody, { "/api/exam/submit" });
        exam.submitExam();
        QTRY_COMPARE_WITH_TIMEOUT(student.screen.dialogs.shown.size(), 1, kSettle);
        QCOMPARE(student.screen.dialogs.newestOpen().title, QStringLiteral("Erreur de soumission"));
        // The draft remembers that a hand-in of these answers may have landed.
        QVERIFY(student.draft() && student.draft()->pendingSubmission);
        QCOMPARE(student.draft()->pendingSubmission->digest, answersDigest(handedIn));
        student.screen.dialogs.answer(std::nullopt);
        if (syncsGetThrough)
            proxy.heal();
        else
            proxy.inject(Fault::InternalError, { "/api/exam/sync" });
        student.answer(2);
        QCOMPARE(exam.answeredCount(), 6);
        const Json later = exam.attempt().answers;
        if (!syncsGetThrough)
            exam.submitExam();

        QTRY_VERIFY_WITH_TIMEOUT(exam.examFinished(), kSettle);
        const DialogRequest told = student.screen.dialogs.newestOpen();
        QCOMPARE(told.title, QStringLiteral("Examen déjà remis"));
        QVERIFY2(
            told.message.contains(QStringLiteral("telles qu'elles étaient à ce moment-là")), qPrintable(told.message));
        for (const DialogRequest& shown : student.screen.dialogs.shown)
            QVERIFY(shown.title != QStringLiteral("Soumis"));
        const Json attempt = attemptOnServer(submissionId);
        QCOMPARE(attempt.value("status", std::string()), std::string("submitted"));
        QVERIFY2(sameAnswers(attempt.value("answers", Json()), handedIn), attempt.dump().c_str());
        // The later answers are kept, marked as not on the server, and offered once.
        const std::optional<LocalExamDraft> kept = student.draft();
        QVERIFY(kept);
        QVERIFY(sameAnswers(kept->answers, later));
        QVERIFY(kept->dirty);
        QCOMPARE(rescue.size(), 1);
        QCOMPARE(rescue.front().front().toString(), submissionId);

        student.screen.dialogs.answer(QStringLiteral("done"));
        QTRY_COMPARE_WITH_TIMEOUT(student.screen.navigator.history, QStringList { QStringLiteral("pop") }, kSettle);
        QVERIFY(student.draft());
        student.exam.reset();
    }

    // The server stays away when the time is up: the submission fails after its tries, and the
    // student saves a copy sealed for the school. Once the server is back, the school imports it,
    // and the server holds the answers the student gave.
    void theAnswersReachTheSchoolThroughARescueCopy()
    {
        QFile keyFile(_dir.filePath(QStringLiteral("data/rescue-public-key.txt")));
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> key = parseRescuePublicKey(QString::fromUtf8(keyFile.readAll()).trimmed());
        QVERIFY(key);

        test::FaultProxy proxy(_server->port());
        Student student(proxy.baseAddress(), faultTimings(kLongBound));
        student.rescueKey = *key;
        QTemporaryDir stick;
        student.volumes = { RemovableVolume { QStringLiteral("KINGSTON"), stick.path() } };
        const QString email = QStringLiteral("secours-%1@korvane.test").arg(++_students);
        ExamScreenState& exam = student.signUpAndStart(QStringLiteral("Élève au secours %1").arg(_students), email);
        const QString submissionId = exam.attempt().submissionId;
        QTRY_VERIFY_WITH_TIMEOUT(exam.syncPipeline().isSyncTimerActive(), kSettle);
        student.answer(6);
        const Json given = exam.attempt().answers;

        proxy.inject(Fault::InternalError, { "/api/exam/submit", "/api/exam/sync" });
        exam.handIn().timeUp();
        QCOMPARE(student.screen.dialogs.newestOpen().title, QStringLiteral("Temps ecoule"));
        student.screen.dialogs.answer(QStringLiteral("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(student.screen.dialogs.isOpen(QStringLiteral("Erreur de soumission")), 3 * kSettle);
        const DialogRequest error = student.screen.dialogs.newestOpen();
        QCOMPARE(error.actions.front().label, QStringLiteral("Enregistrer une copie de secours"));
        student.screen.dialogs.answer(QStringLiteral("rescue"));
        // Where it goes: the documents folder, or the stick plugged in.
        QTRY_VERIFY(student.screen.dialogs.isOpen(QStringLiteral("Où enregistrer la copie ?")));
        const DialogRequest where = student.screen.dialogs.newestOpen();
        QCOMPARE(where.actions.at(0).label, QStringLiteral("Documents"));
        QCOMPARE(where.actions.at(1).label, QStringLiteral("KINGSTON"));
        student.screen.dialogs.answer(where.actions.at(1).id);
        QTRY_VERIFY(student.screen.dialogs.isOpen(QStringLiteral("Copie de secours enregistrée")));
        QVERIFY(student.screen.dialogs.isOpen(QStringLiteral("Erreur de soumission"))); // still there
        const QString copy
            = QDir(stick.path()).filePath(QStringLiteral("korvane-secours-%1.krescue").arg(submissionId));
        QVERIFY2(student.screen.dialogs.newestOpen().message.contains(QDir::toNativeSeparators(copy)),
            qPrintable(student.screen.dialogs.newestOpen().message));
        QFile sealed(copy);
        QVERIFY(sealed.open(QIODevice::ReadOnly));
        const QByteArray bytes = sealed.readAll();
        QVERIFY(!bytes.contains(QByteArrayLiteral("O(log n)"))); // sealed, not readable
        student.exam.reset();

        proxy.heal();
        const test::Reply imported = _server->send("POST", "/dev/import", bytes.toStdString());
        QCOMPARE(imported.status, 200);
        const Json attempt = attemptOnServer(submissionId);
        QCOMPARE(attempt.value("status", std::string()), std::string("submitted"));
        QCOMPARE(answersDigest(attempt.value("answers", Json())), answersDigest(given));
        QVERIFY2(sameAnswers(attempt.value("answers", Json()), given), attempt.dump().c_str());
        QCOMPARE(_server->send("POST", "/dev/import", bytes.toStdString()).status == 200, false);
    }

    void aWholeExamThroughAFault_data()
    {
        QTest::addColumn<int>("fault");
        // What the student reads under "Erreur de soumission" while the fault lasts.
        QTest::addColumn<QString>("message");
        // Whether the server really holds the answers the client believes it synced during the
        // fault. A 2xx is an accepted sync whatever its body, so a captive portal's page fools it;
        // the submission still carries every answer.
        QTest::addColumn<bool>("syncedMeansStored");
        QTest::addColumn<std::chrono::milliseconds>("bound");

        const QString invalidPayload = QStringLiteral("Invalid submit response payload");
        const QString timeOut = QStringLiteral("Délai dépassé");
        const QString tooLarge = QStringLiteral("Réponse du serveur illisible (plus de 16 Mio)");
        QTest::newRow("reset mid-body") << int(Fault::ResetMidBody) << kCannotConnect << true << kLongBound;
        QTest::newRow("500") << int(Fault::InternalError) << kUnavailable << true << kLongBound;
        QTest::newRow("502") << int(Fault::BadGateway) << kUnavailable << true << kLongBound;
        QTest::newRow("503") << int(Fault::Unavailable) << kUnavailable << true << kLongBound;
        QTest::newRow("truncated JSON") << int(Fault::TruncatedJson) << invalidPayload << true << kLongBound;
        QTest::newRow("captive portal page") << int(Fault::HtmlPage) << invalidPayload << false << kLongBound;
        QTest::newRow("slow drip past the bound") << int(Fault::SlowDrip) << timeOut << true << kShortBound;
        QTest::newRow("stall after the headers") << int(Fault::StallAfterHeaders) << timeOut << true << kShortBound;
        QTest::newRow("100 MB announced") << int(Fault::HugeBody) << tooLarge << true << kLongBound;
        QTest::newRow("100 MB unannounced") << int(Fault::HugeBodyUnannounced) << tooLarge << true << kLongBound;
        QTest::newRow("redirect to another origin")
            << int(Fault::CrossOriginRedirect) << kCannotConnect << true << kLongBound;
    }

    void aWholeExamThroughAFault()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        QFETCH(bool, syncedMeansStored);
        QFETCH(std::chrono::milliseconds, bound);
        const Fault injected = Fault(fault);

        test::ConsoleCapture console;
        test::LoopbackPeer elsewhere; // another origin, where a redirect points
        test::FaultProxy proxy(_server->port());
        proxy.redirectTo(elsewhere.baseAddress());
        proxy.setDripSpan(bound * 3);
        Student student(proxy.baseAddress(), faultTimings(bound));

        // Signs up and starts the exam through the proxy while it still behaves.
        const QString email = QStringLiteral("panne-%1@korvane.test").arg(++_students);
        const QString name = QStringLiteral("Élève en panne %1").arg(_students);
        test::waitFor(student.screen.client.api->register_(name, email, QStringLiteral("korvane-panne")));
        const std::optional<QString> token = student.screen.client.storedToken();
        QVERIFY(token.has_value() && !token->isEmpty());
        const ExamPayload payload
            = test::waitFor(student.screen.client.api->startExam(Json("algo-bases"), name, email, Json::object()));
        ExamScreenState& exam = student.open(payload, name);
        QVERIFY(exam.payloadValid());
        QCOMPARE(exam.questionCount(), 6);
        const QString submissionId = exam.attempt().submissionId;
        QTRY_VERIFY_WITH_TIMEOUT(exam.syncPipeline().isSyncTimerActive(), kSettle);

        // Half the exam while all is well: the sync takes it to the server.
        student.answer(3);
        QVERIFY(serverHolds(submissionId, exam.attempt().answers));

        // The rest while every sync and submission meets the fault.
        proxy.inject(injected, { "/api/exam/sync", "/api/exam/submit" });
        student.answer(3);
        QCOMPARE(exam.answeredCount(), 6);
        const auto metFault = [&proxy, injected] {
            const auto syncs = exchangesTo(proxy, "/api/exam/sync");
            return std::any_of(syncs.begin(), syncs.end(),
                [injected](const test::ProxiedExchange& sync) { return sync.fault == injected && sync.finished; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(metFault(), kSettle);
        // Nothing is lost on this machine, and the student was told nothing.
        QTRY_VERIFY_WITH_TIMEOUT(
            student.draft() && sameAnswers(student.draft()->answers, exam.attempt().answers), kSettle);
        QVERIFY(student.screen.dialogs.shown.isEmpty());

        // Finishing fails with the friendly text, and the exam goes on with its answers.
        exam.submitExam();
        QCOMPARE(exam.phase(), AttemptPhase::Submitting);
        // A forced sync and the submission, each up to its bound, after a sync in flight.
        QTRY_COMPARE_WITH_TIMEOUT(student.screen.dialogs.shown.size(), 1, int(bound.count()) * 3 + kSettle);
        const DialogRequest error = student.screen.dialogs.newestOpen();
        QCOMPARE(error.title, QStringLiteral("Erreur de soumission"));
        QVERIFY2(error.message.startsWith(message), qPrintable(error.message));
        QCOMPARE(exam.phase(), AttemptPhase::Running);
        QVERIFY(!exam.examFinished());
        QVERIFY(exam.syncPipeline().isSyncTimerActive());
        QVERIFY(student.draft() && sameAnswers(student.draft()->answers, exam.attempt().answers));
        student.screen.dialogs.answer(std::nullopt);

        // The proxy recovers: the sync catches up on its own, then the student submits again.
        proxy.heal();
        if (syncedMeansStored)
            QVERIFY(serverHolds(submissionId, exam.attempt().answers));
        const std::size_t submitsDuringFault = exchangesTo(proxy, "/api/exam/submit").size();
        exam.submitExam();
        QTRY_VERIFY_WITH_TIMEOUT(exam.examFinished(), kSettle);
        QCOMPARE(student.screen.dialogs.shown.size(), 2);
        QCOMPARE(student.screen.dialogs.newestOpen().title, QStringLiteral("Soumis"));
        student.screen.dialogs.answer(QStringLiteral("done"));
        QTRY_COMPARE_WITH_TIMEOUT(student.screen.navigator.history, QStringList { QStringLiteral("pop") }, kSettle);
        QVERIFY(!student.draft());

        // Every answer given is on the server, in a submitted attempt.
        const Json attempt = attemptOnServer(submissionId);
        QCOMPARE(attempt.value("status", std::string()), std::string("submitted"));
        QVERIFY2(sameAnswers(attempt.value("answers", Json()), exam.attempt().answers), attempt.dump().c_str());

        // One submission during the fault, then exactly one after it, answered whole and accepted.
        const auto submits = exchangesTo(proxy, "/api/exam/submit");
        QCOMPARE(submitsDuringFault, std::size_t(1));
        QCOMPARE(submits.size(), std::size_t(2));
        QCOMPARE(submits.front().fault, injected);
        QCOMPARE(submits.back().fault, Fault::None);
        QVERIFY(submits.back().answered);
        QCOMPARE(submits.back().upstreamStatus, 200);

        // The token went to the server's origin only, and never into the console.
        for (const test::RecordedRequest& request : elsewhere.requests())
            QVERIFY2(!carriesToken(request, token->toStdString()), request.target.c_str());
        QVERIFY2(elsewhere.requests().empty(), "a redirect to another origin was followed");
        for (const QString& line : console.lines)
            QVERIFY2(!line.contains(*token), qPrintable(line));

        student.exam.reset();
    }
};

QTEST_GUILESS_MAIN(ExamFaultsTest)
#include "exam_faults_test.moc"
