/*
 * Builds test scenes: a window showing one screen or dialog, fed with records made here. A builder
 * typically creates a controller with the services it needs, writes a small QML host around the
 * view, and has showOver() set the controller and show the window. The resulting Scene holds the
 * controller's parts beside the view, and its member order destroys the view first. Builders that
 * wait for something on screen run the event loop meanwhile and store the outcome in ready.
 * namedScene() maps a plain name to one of these builders with ordinary text.
 */
#include "ui/view_scenes.h"

#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "platform/fakes/fake_window_manager.h"
#include "screens/evaluations/home_screen_controller.h"
#include "screens/exam_fixture.h"
#include "screens/guidelines/exam_guidelines_controller.h"
#include "screens/hub/student_hub_controller.h"
#include "screens/login/login_screen_controller.h"
#include "screens/login/register_screen_controller.h"
#include "screens/results/exam_results_screen_state.h"
#include "screens/update/forced_update_dialog_controller.h"
#include "services/update/installer_pipeline.h"
#include "services/update/update_decision.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"

#include <QtTest>

namespace korvane::test {

namespace {

// Json strings hold UTF-8 while QString holds UTF-16, so text passes through here before it enters
// a record. An "é", for example, becomes the two bytes C3 A9.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// A screen over a controller that is set once the window exists.
QByteArray screenWindow(const char* screen, QSize size)
{
    // The controller property starts as null, so the Loader creates nothing until it is set, and
    // the screen's bindings never see a missing controller. Chained arg() calls fill the lowest
    // marker still left, so their order matters: "LoginScreen" at 1200 by 800 puts the name in %1,
    // 1200 in %2 and 800 in %3.
    return QStringLiteral(R"(
import QtQuick
import Korvane.Screens.Exam
import Korvane.Screens.Results
import Korvane.Screens.Evaluations
import Korvane.Screens.Hub
import Korvane.Screens.Login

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
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}

// A dialog of `module`, opened over an empty window once its controller is set.
QByteArray dialogWindow(const char* module, const char* dialog, QSize size)
{
    // The two-string arg() fills %1 and %2 in one pass, then width goes to %3 and height to %4.
    // The Item gives the dialog a parent as large as the window, since the Loader fills the window
    // and sizes its item to itself. The dialog opens itself on completion, so callers need no
    // further call.
    return QStringLiteral(R"(
import QtQuick
import %1

Window {
    id: host
    width: %3
    height: %4
    property QtObject controller
    Loader {
        anchors.fill: parent
        active: host.controller !== null
        sourceComponent: Component {
            Item {
                %2 {
                    controller: host.controller
                    Component.onCompleted: open()
                }
            }
        }
    }
}
)")
        .arg(QLatin1String(module), QLatin1String(dialog))
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}

// Sets the controller before the window is shown, so that the Loader has built the view by then.
// The controller stays the caller's: it must outlive the returned view, which is why scenes keep
// it in their parts. The view returned is never null; a failure to load or show is seen as a null
// window instead.
std::unique_ptr<QmlView> showOver(const QByteArray& qml, QObject* controller)
{
    auto view = std::make_unique<QmlView>(qml);
    if (view->window) {
        // The variant must carry a plain QObject pointer to fit the QtObject property, whatever
        // the controller's own class is.
        view->window->setProperty("controller", QVariant::fromValue(controller));
        if (!view->show())
            view->window = nullptr;
    }
    return view;
}

} // namespace

// Starts from a stock payload and replaces its title and its whole question list, so the question
// given is the only one. The state is a reference obtained from the exam fixture, so the fixture
// itself goes into the scene's parts.
Scene examScene(const QString& text, const Json& question, QSize size)
{
    auto exam = std::make_shared<test::Exam>();
    Json payload = test::payload("text-sub");
    payload["exam"]["title"] = utf8(text);
    payload["questions"] = Json::array({ question });
    ExamScreenState& state = exam->open(payload);
    Scene scene { exam, showOver(screenWindow("ExamScreen", size), &state) };
    // Without a window there is nothing to search. The ready flag still has its default of true
    // here, so window() is what tells that the view failed to show.
    if (!scene.window())
        return scene;
    // The answer view may appear only after some turns of the event loop. qWaitFor() gives up
    // after its default of five seconds and returns false, which then becomes ready.
    scene.ready = QTest::qWaitFor(
        [&] { return findItem(scene.window()->contentItem(), QStringLiteral("answerView")) != nullptr; });
    // The drop-down lists of a matching question show their entries as formatted text.
    if (QQuickItem* selector = findItem(scene.window()->contentItem(), QStringLiteral("selector"))) {
        // The popup is reached through its property and method names, because no C++ type for it
        // is included here. In Qt Quick Controls "opened" turns true only after the opening
        // transition, so waiting for it avoids a half-drawn list. From here on ready stands for
        // the open list.
        auto* popup = selector->property("popup").value<QObject*>();
        QMetaObject::invokeMethod(popup, "open");
        scene.ready = QTest::qWaitFor([popup] { return popup->property("opened").toBool(); });
    }
    return scene;
}

Json questionOf(const char* type, const QString& text, Json options)
{
    Json question { { "id", 1 }, { "type", type }, { "text", utf8(text) } };
    // A null value leaves the key out altogether, so the record has no "options" rather than an
    // "options" of null.
    if (!options.is_null())
        question["options"] = std::move(options);
    return question;
}

Scene resultsScene(const QString& text, QSize size)
{
    // Members are built in this order and destroyed in reverse. The screen needs the server's
    // address, and the state uses the screen's services, so the state must come last. The scene
    // keeps the whole struct through a shared pointer to void, which still remembers how to delete
    // it.
    struct Parts {
        LoopbackPeer server;
        test::ScreenFixture screen { server.baseAddress() };
        std::unique_ptr<ExamResultsScreenState> state;
    };
    const std::string h = utf8(text);
    // The flags and points choose the three outcomes: isCorrect with 10 of 10, isPartial with 5 of
    // 10, and neither flag with 0 of 10. The text is repeated in the question, the answers and,
    // where present, the feedback and code.
    Json corrections = Json::array();
    corrections.push_back(Json { { "questionText", h }, { "questionType", "short_answer" }, { "isCorrect", true },
        { "pointsEarned", 10 }, { "maxPoints", 10 }, { "userAnswer", h }, { "correctAnswer", h }, { "feedback", h } });
    // A matching answer is a string that itself contains JSON, hence the dump(). For the text T
    // the inner object is {"T":"T"}, so the text is on both sides of the single pair.
    corrections.push_back(Json { { "questionText", h }, { "questionType", "matching" }, { "isPartial", true },
        { "pointsEarned", 5 }, { "maxPoints", 10 }, { "userAnswer", Json { { h, h } }.dump() },
        { "correctAnswer", Json { { h, h } }.dump() }, { "feedback", h } });
    corrections.push_back(Json { { "questionText", h }, { "questionType", "debugging" }, { "pointsEarned", 0 },
        { "maxPoints", 10 }, { "initialCode", h }, { "userAnswer", h }, { "correctAnswer", h } });
    const Json results { { "submission", Json { { "aiScore", 50 } } },
        { "exam", Json { { "title", h }, { "durationMinutes", 90 } } }, { "corrections", corrections } };

    auto parts = std::make_shared<Parts>();
    // The reply is in place before start(), so a request made from there on finds it. This builder
    // does not wait for the results to arrive: ready keeps its default and says nothing about
    // them.
    parts->server.answer(PeerAnswer { 200, results.dump() });
    parts->state = std::make_unique<ExamResultsScreenState>(parts->screen.services(), QStringLiteral("sub-1"));
    parts->state->start();
    return Scene { parts, showOver(screenWindow("ExamResultsScreen", size), parts->state.get()) };
}

Scene examListScene(const QString& text, QSize size)
{
    // The fakes are handed to the controller through its services, so they are declared before it
    // and destroyed after it.
    struct Parts {
        LoopbackPeer server;
        test::ScreenFixture screen { server.baseAddress() };
        FakeWindowManager window;
        FakeProctoringHost host;
        FakeDisplayList displays;
        std::unique_ptr<HomeScreenController> controller;
    };
    const std::string h = utf8(text);
    // The two records cover two shapes: a new exam with duration and question count, and a
    // completed one that has a submission id instead.
    const Json list = Json::array({ Json { { "id", "e1" }, { "title", h }, { "status", "new" },
                                        { "durationMinutes", 90 }, { "questionCount", 12 } },
        Json { { "id", "e2" }, { "title", h }, { "status", "completed" }, { "submissionId", "s2" } } });
    auto parts = std::make_shared<Parts>();
    // The callback is a coroutine that answers false at once, so no question ever waits for a
    // user.
    EvaluationsServices services { parts->screen.services(), parts->window, parts->host, parts->displays,
        [](QString) -> QCoro::Task<bool> { co_return false; } };
    // The profile and the exam list are passed in ready-made, which is why no answer is set on the
    // server here.
    parts->controller = std::make_unique<HomeScreenController>(
        std::move(services), readUserProfile(Json { { "id", "u1" }, { "name", h } }), readExamSummaries(list));
    parts->controller->start();
    return Scene { parts, showOver(screenWindow("HomeScreen", size), parts->controller.get()) };
}

// Loads the hub's data before showing the screen, waits for its fade-in, and then opens the
// requested dialog. The ready flag adds up these steps: once one fails, the later waits are
// skipped and it stays false.
Scene hubScene(const QString& text, HubDialog dialog, QSize size)
{
    struct Parts {
        LoopbackPeer server;
        test::ScreenFixture screen { server.baseAddress() };
        std::unique_ptr<StudentHubController> controller;
    };
    const std::string h = utf8(text);
    const Json user { { "id", 1 }, { "name", h }, { "email", h }, { "className", h }, { "campus", h } };
    auto parts = std::make_shared<Parts>();
    // The handler captures its data by value because the server keeps it after this function has
    // returned. A prefix test picks the reply, so a query string after /api/auth/verify still gets
    // the user; other targets get the exam list.
    parts->server.answerWith([user, h](const RecordedRequest& request) {
        if (request.target.rfind("/api/auth/verify", 0) == 0)
            return PeerAnswer { 200, Json { { "user", user } }.dump() };
        return PeerAnswer { 200,
            Json { { "exams", Json::array({ Json { { "title", h }, { "status", "ongoing" } } }) } }.dump() };
    });
    // Signing in comes before the controller is made, so that the controller finds a signed-in
    // client from its first call.
    parts->screen.client.signIn(user, QStringLiteral("tok"));
    parts->controller = std::make_unique<StudentHubController>(parts->screen.services());
    parts->controller->start();
    const bool loaded = QTest::qWaitFor([&] { return !parts->controller->loading(); });
    Scene scene { parts, showOver(screenWindow("StudentHubScreen", size), parts->controller.get()), loaded };
    // A missing window gives a null shell, which the conditions below test before they use it.
    QQuickItem* shell
        = scene.window() ? findItem(scene.window()->contentItem(), QStringLiteral("workspaceShell")) : nullptr;
    // The panel fades in as the screen opens.
    scene.ready = scene.ready && shell && QTest::qWaitFor([shell] { return shell->opacity() == 1.0; });
    if (dialog != HubDialog::None && shell) {
        const bool profile = dialog == HubDialog::Profile;
        // The shell's functions are called by name, so a rename in the QML has to be repeated in
        // these strings, and likewise for the object names looked up.
        QMetaObject::invokeMethod(shell, profile ? "openProfile" : "openSettings");
        const QString body = profile ? QStringLiteral("profileBody") : QStringLiteral("settingsCard");
        // The body is looked up again on each poll, since it need not exist before the dialog
        // opens. It must also be visible, as an item can exist while its dialog is still closed.
        scene.ready = scene.ready && QTest::qWaitFor([&] {
            QQuickItem* shown = findItem(scene.window()->contentItem(), body);
            return shown && shown->isVisible();
        });
    }
    return scene;
}

Scene guidelinesScene(const QString& text, QSize size)
{
    // The controller needs no server or other parts here, so it is itself what the scene keeps
    // alive.
    auto state = std::make_shared<ExamGuidelinesController>(text, Timings {});
    Scene scene { state,
        showOver(dialogWindow("Korvane.Screens.Guidelines", "ExamGuidelinesDialog", size), state.get()) };
    // The typewriter stepped to its end, so that the scene shows the rules whole.
    const auto typed = [&state] {
        // Typing is finished only when both lists equal the full texts; a partly typed last line
        // still counts as unfinished.
        return state->avoidLines() == ExamGuidelinesController::avoidRules()
            && state->consequenceLines() == ExamGuidelinesController::consequences();
    };
    // Ticks are driven by hand instead of waiting for a timer. The limit of 10000 turns typing
    // that never completes into a false ready instead of an endless loop.
    for (int tick = 0; tick < 10000 && !typed(); ++tick)
        state->typewriterTick();
    scene.ready = typed();
    return scene;
}

// One flag selects both the controller and the QML screen, which must stay a matching pair. The
// shared base class lets a single member own either controller. No server answer is set, as the
// form is shown unfilled.
Scene accountScene(bool registration, QSize size)
{
    struct Parts {
        LoopbackPeer server;
        test::ScreenFixture screen { server.baseAddress() };
        std::unique_ptr<AccountFormController> controller;
    };
    auto parts = std::make_shared<Parts>();
    if (registration)
        parts->controller = std::make_unique<RegisterScreenController>(parts->screen.services());
    else
        parts->controller = std::make_unique<LoginScreenController>(parts->screen.services());
    const char* screen = registration ? "RegisterScreen" : "LoginScreen";
    return Scene { parts, showOver(screenWindow(screen, size), parts->controller.get()) };
}

namespace {

// The update dialog is only looked at: its pipeline is never asked for anything.
class IdlePipeline final : public InstallerPipeline {
public:
    // Should a step be awaited after all, it finishes at once without touching the network, a file
    // or a process.
    QCoro::Task<QString> downloadInstaller(QUrl, QString, std::function<void(qint64, qint64)>) override
    {
        co_return QString();
    }
    QCoro::Task<> verifyInstallerSignature(QString, std::optional<QString>) override { co_return; }
    QCoro::Task<> runInstallerWindows(QString) override { co_return; }
};

} // namespace

Scene updateScene(QSize size)
{
    // The controller is given the pipeline while it is being built, so the pipeline must be
    // declared first. Default member initialisers do all the setup, and the callback taking an int
    // does nothing.
    struct Parts {
        IdlePipeline pipeline;
        ForcedUpdateDialogController controller { ForcedUpdateRequest { QStringLiteral("1.1.1"),
                                                      QStringLiteral("2.0.0"),
                                                      QStringLiteral("https://updates.example/setup.exe"),
                                                      QString(64, QLatin1Char('a')), QStringLiteral("Korvane SAS") },
            pipeline, [](int) {} };
    };
    auto parts = std::make_shared<Parts>();
    // The controller is a direct member of the heap-allocated parts, so its address stays valid
    // for as long as the scene holds them.
    return Scene { parts,
        showOver(dialogWindow("Korvane.Screens.Update", "ForcedUpdateDialog", size), &parts->controller) };
}

Scene alertsScene(const QString& text, QSize size, Alerts shown)
{
    // Only the window size is put into the QML source. The text goes in later as a property, so
    // quotes, braces or a "%1" inside it cannot change the source. The desktop dialog follows that
    // property by binding, while the standard one receives the text as an initial value when it is
    // created. The bar is shown in all variants.
    auto view = std::make_unique<QmlView>(QStringLiteral(R"(
import QtQuick
import Korvane.Widgets
import Korvane.App

Window {
    id: host
    width: %1
    height: %2
    property string text

    // The standard dialog is made as the shell makes it, with its text from the start.
    function showAlerts(desktopShown, standardShown) {
        if (desktopShown)
            desktop.open()
        if (standardShown)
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
)")
                                              .arg(size.width())
                                              .arg(size.height())
                                              .toUtf8());
    if (view->window) {
        view->window->setProperty("text", text);
        if (view->show()) {
            // Each dialog is shown unless the other one alone was asked for: All gives true and
            // true, Desktop gives true and false, Standard gives false and true. Functions written
            // in QML take their arguments as QVariant, hence the argument type.
            QMetaObject::invokeMethod(view->window, "showAlerts", Q_ARG(QVariant, shown != Alerts::Standard),
                Q_ARG(QVariant, shown != Alerts::Desktop));
            QTest::qWait(100); // the popups' opening transitions
        } else {
            // Reports the failure in the same way as showOver(), so callers check window() here
            // too.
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
    // The first question of the right type wins and is returned as a copy. A type the sample does
    // not contain gets a bare question with the standard statement and no options.
    const Json exam = testData(u"exam_start");
    for (const Json& question : exam.at("questions")) {
        if (question.at("type") == type)
            return question;
    }
    return questionOf(type, kStatement, nullptr);
}

} // namespace

// The first eight names are question types and have no branch of their own in namedScene(); the
// other twelve each need one there. A new screen has to be added in both places.
QStringList sceneNames()
{
    return { QStringLiteral("mcq"), QStringLiteral("true_false"), QStringLiteral("short_answer"),
        QStringLiteral("scenario"), QStringLiteral("coding"), QStringLiteral("debugging"), QStringLiteral("tracing"),
        QStringLiteral("matching"), QStringLiteral("results"), QStringLiteral("list"), QStringLiteral("hub"),
        QStringLiteral("profile"), QStringLiteral("settings"), QStringLiteral("guidelines"), QStringLiteral("alerts"),
        QStringLiteral("desktop_alert"), QStringLiteral("standard_alert"), QStringLiteral("login"),
        QStringLiteral("register"), QStringLiteral("update") };
}

// The results size repeats the default argument of resultsScene(), which namedScene() bypasses by
// passing a size itself, so the two should change together.
QSize defaultSize(const QString& name)
{
    // All three correction cards in view.
    return name == QLatin1String("results") ? QSize(1200, 1600) : kApplicationSize;
}

Scene namedScene(const QString& name, QSize size)
{
    // A default QSize is -1 by -1 and therefore invalid, which stands for "none given". A size of
    // 0 by 0 counts as valid and would be used as it is.
    if (!size.isValid())
        size = defaultSize(name);
    const QString student = QStringLiteral("Salma Benali");
    if (name == QLatin1String("results"))
        return resultsScene(kTitle, size);
    if (name == QLatin1String("list"))
        return examListScene(kTitle, size);
    if (name == QLatin1String("hub"))
        return hubScene(student, HubDialog::None, size);
    if (name == QLatin1String("profile"))
        return hubScene(student, HubDialog::Profile, size);
    if (name == QLatin1String("settings"))
        return hubScene(student, HubDialog::Settings, size);
    if (name == QLatin1String("guidelines"))
        return guidelinesScene(kTitle, size);
    if (name == QLatin1String("alerts"))
        return alertsScene(QStringLiteral("Connexion perdue"), size);
    if (name == QLatin1String("desktop_alert"))
        return alertsScene(QStringLiteral("Connexion perdue"), size, Alerts::Desktop);
    if (name == QLatin1String("standard_alert"))
        return alertsScene(QStringLiteral("Connexion perdue"), size, Alerts::Standard);
    if (name == QLatin1String("login") || name == QLatin1String("register"))
        return accountScene(name == QLatin1String("register"), size);
    if (name == QLatin1String("update"))
        return updateScene(size);
    // Any name not matched above is taken as a question type, so a branch for a new screen must
    // come before this line. The pointer from qPrintable() lives until the end of this statement,
    // long enough for the lookup.
    return examScene(kTitle, ordinaryQuestion(qPrintable(name)), size);
}

} // namespace korvane::test
