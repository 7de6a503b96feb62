// The evaluations screen against a loopback server, with the window, the machine and the rules
// dialog faked: loading, refreshing, and every branch of joining an exam.
#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "platform/fakes/fake_window_manager.h"
#include "screens/evaluations/home_screen_controller.h"
#include "support/bracketing_translator.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"

#include <QtTest>

using namespace korvane;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::RecordedRequest;

namespace {

Json exam(const char* id, const char* status, Json extra = Json::object())
{
    Json record { { "id", id }, { "title", std::string("Examen ") + id }, { "status", status },
        { "durationMinutes", 90 }, { "questionCount", 12 } };
    for (const auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

Json user()
{
    return test::testData(u"student");
}

std::size_t requestsTo(const LoopbackPeer& peer, const std::string& prefix)
{
    std::size_t count = 0;
    for (const RecordedRequest& request : peer.requests())
        count += request.target.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

struct Evaluations {
    Evaluations()
        : Evaluations(timings())
    {
    }

    explicit Evaluations(const Timings& shrunk)
        : screen(peer.baseAddress(), shrunk)
    {
        list = Json::array({ exam("e1", "new"), exam("e2", "ongoing"),
            exam("e3", "completed", { { "submissionId", "s3" } }), exam("e4", "completed") });
        peer.answerWith([this](const RecordedRequest& request) {
            if (request.target.rfind("/api/exams", 0) == 0)
                return PeerAnswer { 200, Json { { "exams", list } }.dump() };
            return startAnswer;
        });
        host.answers.insert(QStringLiteral("getVirtualization"), Json { { "isVirtualMachine", false } });
    }

    static Timings timings()
    {
        Timings shrunk;
        shrunk.minimumRefresh = std::chrono::milliseconds(200);
        shrunk.fullScreenSettle = std::chrono::milliseconds(10);
        return shrunk;
    }

    HomeScreenController& open(std::optional<Json> withUser, std::optional<Json> withList)
    {
        EvaluationsServices services { screen.services(), window, host, displays,
            [this](QString title) -> QCoro::Task<bool> {
                guidelinesAskedFor.append(title);
                co_return acceptGuidelines;
            } };
        // As the hub passes them: read by the API from what the server sent.
        controller = std::make_unique<HomeScreenController>(std::move(services),
            withUser ? std::optional(readUserProfile(*withUser)) : std::nullopt,
            withList ? std::optional(readExamSummaries(*withList)) : std::nullopt);
        controller->start();
        return *controller;
    }

    // What the peer answers with: declared before it, so they outlive its thread.
    Json list;
    PeerAnswer startAnswer { 200, test::testData(u"exam_start").dump() };
    LoopbackPeer peer;
    test::ScreenFixture screen;
    FakeWindowManager window;
    FakeProctoringHost host;
    FakeDisplayList displays;
    QStringList guidelinesAskedFor;
    bool acceptGuidelines = true;
    std::unique_ptr<HomeScreenController> controller;
};

} // namespace

class HomeScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Given both by the hub: nothing is asked until a refresh; only objects are shown and counted.
    void openedWithEverything()
    {
        Evaluations screen;
        Json mixed = screen.list;
        mixed.push_back(5);
        mixed.push_back("x");
        HomeScreenController& home = screen.open(user(), mixed);
        QVERIFY(!home.loading());
        QCOMPARE(home.examCount(), 4);
        QCOMPARE(home.statusLine(), QStringLiteral("4 evaluations disponibles."));
        const ExamListModel::Row& first = home.exams()->rows().front();
        QCOMPARE(first.duration, QStringLiteral("1h30"));
        QCOMPARE(first.questions, QStringLiteral("12 questions"));
        QCOMPARE(first.statusLabel, QStringLiteral("Disponible"));
        QCOMPARE(first.statusTone, ExamListModel::Tone::Neutral);
        QCOMPARE(home.exams()->rowCount(), 4);
        QTest::qWait(50);
        QVERIFY(screen.peer.requests().empty());
    }

    // Under a translation the rows, the status line and the rules' fallback title read in it; the
    // exam's own title and its figures stay as they came.
    void shownUnderATranslation()
    {
        const test::BracketingTranslator translator("korvane::HomeScreenController");
        Evaluations screen;
        Json list = screen.list;
        list.push_back(Json { { "id", "e5" }, { "status", "new" }, { "questionCount", 3 } });
        HomeScreenController& home = screen.open(user(), list);
        QCOMPARE(home.statusLine(), QStringLiteral("[5 evaluations disponibles.]"));
        const ExamListModel::Row& first = home.exams()->rows().front();
        QCOMPARE(first.title, QStringLiteral("Examen e1"));
        QCOMPARE(first.questions, QStringLiteral("[12 questions]"));
        QCOMPARE(first.statusLabel, QStringLiteral("[Disponible]"));
        QCOMPARE(home.exams()->rows().at(2).statusLabel, QStringLiteral("[Termine]"));
        QCOMPARE(home.exams()->rows().back().title, QStringLiteral("[Examen]"));
        screen.acceptGuidelines = false;
        home.join(4);
        QTRY_COMPARE(screen.guidelinesAskedFor, QStringList { QStringLiteral("[Examen]") });
    }

    // Without a list the screen loads with its spinner; a failed load shows the connection popup.
    void loading()
    {
        Evaluations screen;
        HomeScreenController& home = screen.open(user(), std::nullopt);
        QVERIFY(home.loading());
        QCOMPARE(home.statusLine(), QStringLiteral("Synchronisation des evaluations en cours..."));
        QTRY_VERIFY(!home.loading());
        QCOMPARE(home.examCount(), 4);

        screen.peer.answer(PeerAnswer { 500, R"({"error":"Panne"})" });
        home.refresh();
        QTRY_COMPARE(screen.screen.dialogs.shown.size(), 1);
        QCOMPARE(screen.screen.dialogs.newestOpen().title, QStringLiteral("Erreur de connexion"));
        QCOMPARE(home.examCount(), 4);
    }

    // Pressed twice, one load; the spinner turns for the minimum time even after a quick load.
    void refreshing()
    {
        Evaluations screen;
        HomeScreenController& home = screen.open(user(), screen.list);
        QElapsedTimer clock;
        clock.start();
        home.refresh();
        home.refresh();
        QVERIFY(home.refreshing());
        QTRY_VERIFY(!home.refreshing());
        QVERIFY(clock.elapsed() >= 190);
        QCOMPARE(requestsTo(screen.peer, "/api/exams"), std::size_t(1));
    }

    // A new exam: the rules, the start request with the machine's report, full-screen, the exam
    // screen; when it closes, full-screen off and a reload.
    void joiningANewExam()
    {
        Evaluations screen;
        HomeScreenController& home = screen.open(user(), screen.list);
        screen.acceptGuidelines = false;
        home.join(0);
        QTRY_COMPARE(screen.guidelinesAskedFor, QStringList { QStringLiteral("Examen e1") });
        QTest::qWait(50);
        QCOMPARE(requestsTo(screen.peer, "/api/exam/start"), std::size_t(0));

        screen.acceptGuidelines = true;
        home.join(0);
        QTRY_COMPARE(screen.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
        QVERIFY(home.joining());
        QCOMPARE(screen.window.calls, QStringList { QStringLiteral("setFullScreen(true)") });
        const Json body = Json::parse(screen.peer.lastRequest().body);
        QCOMPARE(body.at("examId").get<std::string>(), std::string("e1"));
        QCOMPARE(body.at("clientMetadata").at("virtualization").at("isVirtualMachine").get<bool>(), false);
        const auto& exam = std::get<ExamRoute>(screen.screen.navigator.routes.constLast());
        QCOMPARE(exam.studentName, QStringLiteral("Salma Benali"));
        QCOMPARE(exam.payload.submissionId, QStringLiteral("s1"));

        home.join(1); // the list beneath cannot start a second join
        screen.screen.navigator.pop();
        QTRY_VERIFY(!home.joining());
        QCOMPARE(screen.window.calls.constLast(), QStringLiteral("setFullScreen(false)"));
        QTRY_COMPARE(requestsTo(screen.peer, "/api/exams"), std::size_t(1));
        QCOMPARE(requestsTo(screen.peer, "/api/exam/start"), std::size_t(1));
    }

    // While a join runs (its start request, the pause in full-screen, its exam) the back control
    // does nothing, as the rows; it works again once the exam has closed.
    void backDoesNothingWhileJoining()
    {
        Timings timings = Evaluations::timings();
        timings.fullScreenSettle = std::chrono::milliseconds(800);
        Evaluations screen(timings);
        screen.startAnswer.delay = std::chrono::milliseconds(400);
        HomeScreenController& home = screen.open(user(), screen.list);
        QVERIFY(home.canGoBack());
        QSignalSpy changes(&home, &HomeScreenController::stateChanged);

        home.join(1);
        QVERIFY(!home.canGoBack());
        QVERIFY(!changes.isEmpty());
        QTRY_COMPARE(requestsTo(screen.peer, "/api/exam/start"), std::size_t(1));
        home.back(); // the server has not answered yet
        QTRY_COMPARE(screen.window.calls, QStringList { QStringLiteral("setFullScreen(true)") });
        home.back(); // the pause before the exam
        QTRY_COMPARE(screen.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
        home.back(); // beneath the exam
        QCOMPARE(screen.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
        QVERIFY(!home.canGoBack());

        screen.screen.navigator.pop();
        QTRY_VERIFY(home.canGoBack());
        QCOMPARE(screen.window.calls.constLast(), QStringLiteral("setFullScreen(false)"));
        home.back();
        QCOMPARE(screen.screen.navigator.history, (QStringList { "push Exam", "pop", "pop" }));
    }

    // A screen that goes while its join holds the window full-screen, before the exam opens,
    // takes full-screen back; once the exam screen is open, leaving full-screen is its part.
    void leavingDuringThePauseLeavesFullScreen()
    {
        Timings timings = Evaluations::timings();
        timings.fullScreenSettle = std::chrono::milliseconds(800);
        Evaluations screen(timings);
        HomeScreenController& home = screen.open(user(), screen.list);
        home.join(1);
        QTRY_COMPARE(screen.window.calls, QStringList { QStringLiteral("setFullScreen(true)") });
        screen.controller.reset();
        QCOMPARE(screen.window.calls,
            (QStringList { QStringLiteral("setFullScreen(true)"), QStringLiteral("setFullScreen(false)") }));
        QVERIFY(!screen.window.fullScreen);
        QTest::qWait(1200);
        QVERIFY(screen.screen.navigator.history.isEmpty());

        Evaluations again;
        HomeScreenController& other = again.open(user(), again.list);
        other.join(1);
        QTRY_COMPARE(again.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
        again.controller.reset();
        QCOMPARE(again.window.calls, QStringList { QStringLiteral("setFullScreen(true)") });
    }

    // Other states skip the rules; finished ones lead to their results, never to a start.
    void otherStates()
    {
        Evaluations screen;
        HomeScreenController& home = screen.open(user(), screen.list);
        home.join(1);
        QTRY_COMPARE(screen.screen.navigator.history, QStringList { QStringLiteral("push Exam") });
        QVERIFY(screen.guidelinesAskedFor.isEmpty());
        screen.screen.navigator.pop();
        QTRY_VERIFY(!home.joining());

        home.join(2);
        QCOMPARE(screen.screen.navigator.history.constLast(), QStringLiteral("push ExamResults"));
        QCOMPARE(std::get<ResultsRoute>(screen.screen.navigator.routes.constLast()).submissionId, QStringLiteral("s3"));
        screen.screen.navigator.pop();

        home.join(3);
        QCOMPARE(screen.screen.dialogs.newestOpen().title, QStringLiteral("Erreur"));
        QCOMPARE(
            screen.screen.dialogs.newestOpen().message, QStringLiteral("Aucune soumission trouvée pour cet examen."));
        QCOMPARE(requestsTo(screen.peer, "/api/exam/start"), std::size_t(1));
    }

    // A refused start shows the server's text, without the friendly mapping; no full-screen.
    void refusedStart()
    {
        Evaluations screen;
        screen.startAnswer = PeerAnswer { 403, R"({"error":"Examen ferme"})" };
        HomeScreenController& home = screen.open(user(), screen.list);
        home.join(1);
        QTRY_COMPARE(screen.screen.dialogs.shown.size(), 1);
        QCOMPARE(screen.screen.dialogs.newestOpen().title, QStringLiteral("Impossible de rejoindre"));
        QCOMPARE(screen.screen.dialogs.newestOpen().message, QStringLiteral("Examen ferme"));
        QVERIFY(!home.joining());
        QVERIFY(screen.window.calls.isEmpty());
        QVERIFY(screen.screen.navigator.history.isEmpty());
    }
};

QTEST_GUILESS_MAIN(HomeScreenTest)
#include "home_screen_test.moc"
