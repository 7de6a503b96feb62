#pragma once

// The evaluations screen drawn offscreen over its real controller and a loopback server. The
// rules dialog opens in the same window the way the application's shell opens it; the window
// manager, the machine and the navigation are faked.
#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "platform/fakes/fake_window_manager.h"
#include "screens/evaluations/home_screen_controller.h"
#include "screens/guidelines/exam_guidelines_controller.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"
#include "utils/pending_answer.h"
#include "widgets/widget_test_support.h"

#include <QPointer>

#include <functional>
#include <mutex>

namespace korvane::test {

inline Json student()
{
    return testData(u"student");
}

// An exam summary as the server lists it; `status` null leaves the field out.
inline Json examSummary(const std::string& id, Json status, Json extra = Json::object())
{
    Json record { { "id", id }, { "title", "Examen " + id }, { "durationMinutes", 90 }, { "questionCount", 12 } };
    if (!status.is_null())
        record["status"] = std::move(status);
    for (const auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

// Short enough that no test waits long: the rules' countdown ticks every 100 ms.
inline Timings evaluationsTimings()
{
    Timings timings;
    timings.examTick = std::chrono::milliseconds(100);
    timings.minimumRefresh = std::chrono::milliseconds(50);
    timings.fullScreenSettle = std::chrono::milliseconds(20);
    timings.requestBound = std::chrono::milliseconds(8000);
    return timings;
}

inline const QByteArray kEvaluationsWindow = R"(
import QtQuick
import Korvane.Screens.Evaluations
import Korvane.Screens.Guidelines

Window {
    id: host

    property QtObject homeController: null
    // False closes the screen, as leaving it on the navigation stack would.
    property bool screenShown: homeController !== null

    width: 1200
    height: 800

    Loader {
        anchors.fill: parent
        active: host.screenShown
        sourceComponent: Component {
            HomeScreen {
                objectName: "homeScreen"
                controller: host.homeController
            }
        }
    }

    Component {
        id: guidelinesDialog
        ExamGuidelinesDialog {}
    }

    function openGuidelines(state) {
        const dialog = guidelinesDialog.createObject(host.contentItem, { controller: state })
        dialog.closed.connect(() => dialog.destroy())
        dialog.open()
    }
}
)";

// Opens the rules dialog in the window and gives the student's choice; every state it makes
// stays alive until the shell goes, so a test can look at it after the dialog closed.
class GuidelinesShell {
public:
    explicit GuidelinesShell(const Timings& timings)
        : _timings(timings)
    {
    }

    QCoro::Task<bool> show(QString title)
    {
        auto* state = new ExamGuidelinesController(title, _timings, &_owner);
        auto answer = std::make_shared<PendingAnswer<bool>>();
        QObject::connect(
            state, &ExamGuidelinesController::finished, state, [answer](bool accepted) { answer->give(accepted); });
        QObject::connect(state, &QObject::destroyed, state, [answer] { answer->give(false); });
        titles.append(title);
        current = state;
        QMetaObject::invokeMethod(window, "openGuidelines", Q_ARG(QVariant, QVariant::fromValue<QObject*>(state)));
        state->start();
        co_return co_await answer->wait();
    }

    QQuickWindow* window = nullptr;
    QStringList titles;
    QPointer<ExamGuidelinesController> current;

private:
    Timings _timings;
    QObject _owner;
};

// How the screen is opened and how the server answers its list.
struct EvaluationsSetup {
    std::optional<Json> user = student();
    bool withList = true; // whether the hub hands the list over; otherwise the screen loads it
    Timings timings = evaluationsTimings();
    std::chrono::milliseconds listDelay { 0 };
};

struct EvaluationsView {
    explicit EvaluationsView(Json list, EvaluationsSetup setup = {})
        : _list(list)
        , _listDelay(setup.listDelay)
        , screen(peer.baseAddress(), setup.timings)
        , guidelines(setup.timings)
    {
        peer.answerWith([this](const RecordedRequest& request) {
            const std::lock_guard lock(_mutex);
            if (request.target.rfind("/api/exams", 0) == 0)
                return PeerAnswer { 200, Json { { "exams", _list } }.dump(), "application/json", {}, _listDelay };
            return _startAnswer;
        });
        host.answers.insert(QStringLiteral("getVirtualization"), Json { { "isVirtualMachine", false } });

        EvaluationsServices services { screen.services(), windowManager, host, displays,
            [shell = &guidelines](QString title) { return shell->show(std::move(title)); } };
        auto owned = std::make_unique<HomeScreenController>(std::move(services),
            setup.user ? std::optional(readUserProfile(*setup.user)) : std::nullopt,
            setup.withList ? std::optional(readExamSummaries(list)) : std::nullopt);
        owned->start();
        controller = owned.get();

        window = test::loadControllerWindow(
            engine, kEvaluationsWindow, QStringLiteral("homeController"), owned.get(), warnings);
        if (!window)
            return;
        guidelines.window = window;
        // The screen's view owns its controller, as on the navigation stack.
        if (QQuickItem* view = item("homeScreen"))
            owned.release()->setParent(view);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window);
    }

    EvaluationsView(const EvaluationsView&) = delete;
    EvaluationsView& operator=(const EvaluationsView&) = delete;

    // What the server answers to the start request.
    void answerStart(PeerAnswer answer)
    {
        const std::lock_guard lock(_mutex);
        _startAnswer = std::move(answer);
    }

    [[nodiscard]] QQuickItem* item(const QString& name) const { return findItem(window->contentItem(), name); }
    [[nodiscard]] QQuickItem* row(int index) const { return item(QStringLiteral("examRow%1").arg(index)); }
    [[nodiscard]] QString headline() const { return item(QStringLiteral("headline"))->property("text").toString(); }

    // A real press and release in the middle of the item.
    void click(QQuickItem* target) const
    {
        QVERIFY(target);
        QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(target).center().toPoint());
    }
    void click(const QString& name) const { click(item(name)); }
    void clickRow(int index) const { click(row(index)); }

    // Whether the rules dialog is on screen: its accept button is drawn only while it is open.
    [[nodiscard]] bool guidelinesShown() const
    {
        QQuickItem* accept = item(QStringLiteral("acceptButton"));
        return accept && accept->isVisible();
    }

    // Leaves the screen: its view goes, and its controller with it.
    void closeScreen()
    {
        window->setProperty("screenShown", false);
        QTRY_VERIFY(controller.isNull());
    }

    [[nodiscard]] std::size_t requests(const std::string& prefix) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : peer.requests())
            count += request.target.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    void save(const QString& name) const { saveScreenshot(window->grabWindow(), name); }

private:
    // What the peer answers with; declared before it, so they outlive its thread.
    std::mutex _mutex;
    Json _list;
    std::chrono::milliseconds _listDelay { 0 };
    PeerAnswer _startAnswer { 200, testData(u"exam_start").dump() };

public:
    LoopbackPeer peer;
    ScreenFixture screen;
    FakeWindowManager windowManager;
    FakeProctoringHost host;
    FakeDisplayList displays;
    GuidelinesShell guidelines;
    QStringList warnings;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    bool exposed = false;
    QPointer<HomeScreenController> controller;
};

} // namespace korvane::test
