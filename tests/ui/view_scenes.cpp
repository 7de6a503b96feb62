#include "ui/view_scenes.h"

#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "platform/fakes/fake_window_manager.h"
#include "screens/evaluations/home_screen_controller.h"
#include "screens/exam_fixture.h"
#include "screens/guidelines/exam_guidelines_controller.h"
#include "screens/hub/student_hub_controller.h"
#include "screens/results/exam_results_screen_state.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"

#include <QtTest>

namespace korvane::test {

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// A screen over a controller that is set once the window exists.
QByteArray screenWindow(const char* screen, int width = 1200, int height = 800)
{
    return QStringLiteral(R"(
import QtQuick
import Korvane.Screens.Exam
import Korvane.Screens.Results
import Korvane.Screens.Evaluations
import Korvane.Screens.Hub

Window {
    id: host
    width: %2
    height: %3
    property QtObject controller
    Loader {
        anchors.fill: parent
        active: host.controller !== null
        sourceComponent: Component {
            %1 {
                controller: host.controller
            }
        }
    }
}
)")
        .arg(QLatin1String(screen))
        .arg(width)
        .arg(height)
        .toUtf8();
}

std::unique_ptr<QmlView> showOver(const QByteArray& qml, QObject* controller)
{
    auto view = std::make_unique<QmlView>(qml);
    if (view->window) {
        view->window->setProperty("controller", QVariant::fromValue(controller));
        if (!view->show())
            view->window = nullptr;
    }
    return view;
}

} // namespace

Scene examScene(const QString& text, const Json& question)
{
    auto exam = std::make_shared<test::Exam>();
    Json payload = test::payload("text-sub");
    payload["exam"]["title"] = utf8(text);
    payload["questions"] = Json::array({ question });
    ExamScreenState& state = exam->open(payload);
    Scene scene { exam, showOver(screenWindow("ExamScreen"), &state) };
    if (!scene.window())
        return scene;
    scene.ready = QTest::qWaitFor(
        [&] { return findItem(scene.window()->contentItem(), QStringLiteral("answerView")) != nullptr; });
    // The drop-down lists of a matching question show their entries as formatted text.
    if (QQuickItem* selector = findItem(scene.window()->contentItem(), QStringLiteral("selector"))) {
        auto* popup = selector->property("popup").value<QObject*>();
        QMetaObject::invokeMethod(popup, "open");
        scene.ready = QTest::qWaitFor([popup] { return popup->property("opened").toBool(); });
    }
    return scene;
}

Json questionOf(const char* type, const QString& text, Json options)
{
    Json question { { "id", 1 }, { "type", type }, { "text", utf8(text) } };
    if (!options.is_null())
        question["options"] = std::move(options);
    return question;
}

Scene resultsScene(const QString& text)
{
    struct Parts {
        LoopbackPeer server;
        test::ScreenFixture screen { server.baseAddress() };
        std::unique_ptr<ExamResultsScreenState> state;
    };
    const std::string h = utf8(text);
    Json corrections = Json::array();
    corrections.push_back(Json { { "questionText", h }, { "questionType", "short_answer" }, { "isCorrect", true },
        { "pointsEarned", 10 }, { "maxPoints", 10 }, { "userAnswer", h }, { "correctAnswer", h }, { "feedback", h } });
    corrections.push_back(Json { { "questionText", h }, { "questionType", "matching" }, { "isPartial", true },
        { "pointsEarned", 5 }, { "maxPoints", 10 }, { "userAnswer", Json { { h, h } }.dump() },
        { "correctAnswer", Json { { h, h } }.dump() }, { "feedback", h } });
    corrections.push_back(Json { { "questionText", h }, { "questionType", "debugging" }, { "pointsEarned", 0 },
        { "maxPoints", 10 }, { "initialCode", h }, { "userAnswer", h }, { "correctAnswer", h } });
    const Json results { { "submission", Json { { "aiScore", 50 } } },
        { "exam", Json { { "title", h }, { "durationMinutes", 90 } } }, { "corrections", corrections } };

    auto parts = std::make_shared<Parts>();
    parts->server.answer(PeerAnswer { 200, results.dump() });
    parts->state = std::make_unique<ExamResultsScreenState>(parts->screen.services(), QStringLiteral("sub-1"));
    parts->state->start();
    return Scene { parts, showOver(screenWindow("ExamResultsScreen", 1200, 1600), parts->state.get()) };
}

Scene examListScene(const QString& text)
{
    struct Parts {
        LoopbackPeer server;
        test::ScreenFixture screen { server.baseAddress() };
        FakeWindowManager window;
        FakeProctoringHost host;
        FakeDisplayList displays;
        std::unique_ptr<HomeScreenController> controller;
    };
    const std::string h = utf8(text);
    const Json list = Json::array({ Json { { "id", "e1" }, { "title", h }, { "status", "new" },
                                        { "durationMinutes", 90 }, { "questionCount", 12 } },
        Json { { "id", "e2" }, { "title", h }, { "status", "completed" }, { "submissionId", "s2" } } });
    auto parts = std::make_shared<Parts>();
    EvaluationsServices services { parts->screen.services(), parts->window, parts->host, parts->displays,
        [](QString) -> QCoro::Task<bool> { co_return false; } };
    parts->controller = std::make_unique<HomeScreenController>(
        std::move(services), readUserProfile(Json { { "id", "u1" }, { "name", h } }), readExamSummaries(list));
    parts->controller->start();
    return Scene { parts, showOver(screenWindow("HomeScreen"), parts->controller.get()) };
}

Scene hubScene(const QString& text)
{
    struct Parts {
        LoopbackPeer server;
        test::ScreenFixture screen { server.baseAddress() };
        std::unique_ptr<StudentHubController> controller;
    };
    const std::string h = utf8(text);
    const Json user { { "id", 1 }, { "name", h }, { "email", h }, { "className", h }, { "campus", h } };
    auto parts = std::make_shared<Parts>();
    parts->server.answerWith([user, h](const RecordedRequest& request) {
        if (request.target.rfind("/api/auth/verify", 0) == 0)
            return PeerAnswer { 200, Json { { "user", user } }.dump() };
        return PeerAnswer { 200,
            Json { { "exams", Json::array({ Json { { "title", h }, { "status", "ongoing" } } }) } }.dump() };
    });
    parts->screen.client.signIn(user, QStringLiteral("tok"));
    parts->controller = std::make_unique<StudentHubController>(parts->screen.services());
    parts->controller->start();
    const bool loaded = QTest::qWaitFor([&] { return !parts->controller->loading(); });
    Scene scene { parts, showOver(screenWindow("StudentHubScreen"), parts->controller.get()), loaded };
    if (QQuickItem* shell
        = scene.window() ? findItem(scene.window()->contentItem(), QStringLiteral("workspaceShell")) : nullptr) {
        QMetaObject::invokeMethod(shell, "openProfile");
        scene.ready = scene.ready && QTest::qWaitFor([&] {
            QQuickItem* dialog = findItem(scene.window()->contentItem(), QStringLiteral("profileBody"));
            return dialog && dialog->isVisible();
        });
    }
    return scene;
}

Scene guidelinesScene(const QString& text)
{
    auto state = std::make_shared<ExamGuidelinesController>(text, Timings {});
    auto view = std::make_unique<QmlView>(QByteArray(R"(
import QtQuick
import Korvane.Screens.Guidelines

Window {
    id: host
    width: 1200
    height: 800
    property QtObject controller
    Loader {
        anchors.fill: parent
        active: host.controller !== null
        sourceComponent: Component {
            Item {
                ExamGuidelinesDialog {
                    controller: host.controller
                    Component.onCompleted: open()
                }
            }
        }
    }
}
)"));
    if (view->window) {
        view->window->setProperty("controller", QVariant::fromValue<QObject*>(state.get()));
        if (!view->show())
            view->window = nullptr;
    }
    return Scene { state, std::move(view) };
}

Scene alertsScene(const QString& text)
{
    auto view = std::make_unique<QmlView>(QByteArray(R"(
import QtQuick
import Korvane.Widgets
import Korvane.App

Window {
    id: host
    width: 1200
    height: 800
    property string text

    // The standard dialog is made as the shell makes it, with its text from the start.
    function showAll() {
        desktop.open()
        standardDialog.createObject(host.contentItem, { title: text, message: text,
            accentColor: "#B42318", dismissible: true, actions: [{ id: "ok", label: "OK" }] }).open()
        bar.present(text, 3, 60000)
    }

    DesktopAlertDialog {
        id: desktop
        title: host.text
        message: host.text
        icon: "shield-off"
        actions: [{ id: "ok", label: "OK" }]
    }
    Component {
        id: standardDialog
        StandardAlertDialog {}
    }
    MessageBarView {
        id: bar
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
)"));
    if (view->window) {
        view->window->setProperty("text", text);
        if (view->show()) {
            QMetaObject::invokeMethod(view->window, "showAll");
            QTest::qWait(100); // the popups' opening transitions
        } else {
            view->window = nullptr;
        }
    }
    return Scene { nullptr, std::move(view) };
}

namespace {

const QString kTitle = QStringLiteral("Algorithmique et structures de données");
const QString kStatement
    = QStringLiteral("Quelle est la complexité d'une recherche dichotomique dans un tableau trié ?");

// The sample exam's question of that kind.
Json ordinaryQuestion(const char* type)
{
    const Json exam = testData(u"exam_start");
    for (const Json& question : exam.at("questions")) {
        if (question.at("type") == type)
            return question;
    }
    return questionOf(type, kStatement, nullptr);
}

} // namespace

QStringList sceneNames()
{
    return { QStringLiteral("mcq"), QStringLiteral("true_false"), QStringLiteral("short_answer"),
        QStringLiteral("scenario"), QStringLiteral("coding"), QStringLiteral("debugging"), QStringLiteral("tracing"),
        QStringLiteral("matching"), QStringLiteral("results"), QStringLiteral("list"), QStringLiteral("hub"),
        QStringLiteral("guidelines"), QStringLiteral("alerts") };
}

Scene namedScene(const QString& name)
{
    if (name == QLatin1String("results"))
        return resultsScene(kTitle);
    if (name == QLatin1String("list"))
        return examListScene(kTitle);
    if (name == QLatin1String("hub"))
        return hubScene(QStringLiteral("Salma Benali"));
    if (name == QLatin1String("guidelines"))
        return guidelinesScene(kTitle);
    if (name == QLatin1String("alerts"))
        return alertsScene(QStringLiteral("Connexion perdue"));
    return examScene(kTitle, ordinaryQuestion(qPrintable(name)));
}

} // namespace korvane::test
