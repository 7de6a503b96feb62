/*
 * Tests QtWindowManager on real Qt windows, checking both the state it sets and the events it
 * passes to its listeners. A recording listener writes down its callbacks in order, so a test can
 * compare the whole list and notice extra events as well as missing ones. Calls on the manager
 * play the application's own actions, while calls made directly on the window play the system's.
 * Window state can change with a delay, so tests poll for what should happen and wait a short
 * fixed time where nothing should.
 */
#include "platform/qt_window_manager.h"
#include "support/test_main.h"

#include "support/wait_for.h"
#include "utils/pending_answer.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QScreen>

using namespace korvane;

namespace {

// Logs the callbacks by name and lets a test steer the replies: onBlur runs extra code inside a
// blur, mayClose answers close requests, and lastWork decides when the session-end work finishes.
struct RecordingListener : WindowListener {
    QStringList events;
    std::function<void()> onBlur;

    void onWindowBlur() override
    {
        events.append(QStringLiteral("blur"));
        // The hook runs after the event is logged, so the log is complete even if the hook changes
        // the listeners. An unset hook is skipped.
        if (onBlur)
            onBlur();
    }
    void onWindowMinimize() override { events.append(QStringLiteral("minimize")); }
    void onWindowLeaveFullScreen() override { events.append(QStringLiteral("leaveFullScreen")); }

    bool mayClose = true;
    bool onWindowCloseRequest() override
    {
        events.append(QStringLiteral("closeRequest"));
        return mayClose;
    }

    // The last work lasts until the test lets it end.
    PendingAnswer<bool> lastWork;
    // Set only after the wait has ended, so it tells finished work from work that was merely
    // started.
    bool lastWorkDone = false;
    QCoro::Task<> onSessionEnding() override
    {
        // Logged before the coroutine suspends, so the event shows even when the work never ends.
        events.append(QStringLiteral("sessionEnding"));
        co_await lastWork.wait();
        lastWorkDone = true;
    }
};

} // namespace

// The Qt window manager over a real (offscreen) window.
class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void preparesAHiddenWindowInTheNormalState()
    {
        QQuickWindow window;
        // Starts from the opposite of the expected state, so the later check proves that prepare()
        // resets it.
        window.setWindowStates(Qt::WindowFullScreen | Qt::WindowMaximized);
        QtWindowManager manager(&window);
        manager.prepare(WindowOptions {});

        QVERIFY(!window.isVisible());
        QCOMPARE(window.size(), QSize(1200, 800));
        // Comparing centres instead of positions keeps the check independent of the screen's size.
        QCOMPARE(window.geometry().center(), window.screen()->availableGeometry().center());
        QCOMPARE(window.color(), QColor(Qt::white));
        QVERIFY(window.flags().testFlag(Qt::FramelessWindowHint));
        // The mask removes hints such as the frameless one and leaves the window type alone, which
        // must be exactly Window.
        QCOMPARE(window.flags() & Qt::WindowType_Mask, Qt::WindowFlags(Qt::Window));
        QCOMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));

        manager.show();
        manager.focus();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus is granted by the platform some time after the request, so it is polled for.
        QTRY_VERIFY(manager.isFocused());
        QVERIFY(!manager.isFullScreen());
        QVERIFY(!manager.isMaximized());
    }

    void statesAndTheirEvents()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        RecordingListener listener;
        manager.addListener(&listener);
        manager.prepare(WindowOptions {});
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        manager.setAlwaysOnTop(true);
        QVERIFY(manager.isAlwaysOnTop());
        manager.setAlwaysOnTop(false);
        QVERIFY(!manager.isAlwaysOnTop());

        // The client's own changes are no events; one the system makes is.
        manager.setFullScreen(true);
        QTRY_VERIFY(manager.isFullScreen());
        manager.setFullScreen(false);
        QTRY_VERIFY(!manager.isFullScreen());
        // An event could still arrive late, so an empty list means something only after this
        // pause.
        QTest::qWait(50);
        QCOMPARE(listener.events, QStringList());
        manager.setFullScreen(true);
        QTRY_VERIFY(manager.isFullScreen());
        // Called on the window and not on the manager, so the manager has to treat it as a change
        // from outside.
        window.showNormal();
        QTRY_COMPARE(listener.events, QStringList { QStringLiteral("leaveFullScreen") });

        manager.maximize();
        QTRY_VERIFY(manager.isMaximized());
        manager.restore();
        QTRY_VERIFY(!manager.isMaximized());

        // Minimising out of full-screen is one event: the minimise.
        listener.events.clear();
        manager.setFullScreen(true);
        QTRY_VERIFY(manager.isFullScreen());
        manager.minimize();
        QTRY_COMPARE(listener.events, QStringList { QStringLiteral("minimize") });

        // After removal the list must keep just its old entry, although the window changes state
        // twice more.
        manager.removeListener(&listener);
        manager.restore();
        manager.setFullScreen(false);
        QTest::qWait(50);
        QCOMPARE(listener.events, QStringList { QStringLiteral("minimize") });
    }

    // A listener that puts the window back from inside the event, as the exam does, hears the one
    // event and not its own repair, which Qt reports while the repair runs.
    void repairsFromInsideAnEventAreNoEvents()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        RecordingListener listener;
        manager.prepare(WindowOptions {});
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        manager.setFullScreen(true);
        QTRY_VERIFY(manager.isFullScreen());
        // Calls the base method first, so the event is logged before the repair begins. If the
        // repair caused events of its own, they would appear as further entries in the list.
        struct Repairing : RecordingListener {
            WindowManager* manager = nullptr;
            void onWindowMinimize() override
            {
                RecordingListener::onWindowMinimize();
                // The window is brought back from the minimised state first and then made
                // full-screen, two steps that each change the window state from inside the
                // callback.
                manager->restore();
                manager->setFullScreen(true);
            }
            void onWindowLeaveFullScreen() override
            {
                RecordingListener::onWindowLeaveFullScreen();
                manager->setFullScreen(true);
            }
        } repairing;
        repairing.manager = &manager;
        // Registered only once the window is full-screen, so the setup leaves nothing in the log.
        manager.addListener(&repairing);

        window.showMinimized();
        QTRY_VERIFY(manager.isFullScreen());
        QTest::qWait(50);
        QCOMPARE(repairing.events, QStringList { QStringLiteral("minimize") });

        repairing.events.clear();
        window.showNormal();
        QTRY_VERIFY(manager.isFullScreen());
        QTest::qWait(50);
        QCOMPARE(repairing.events, QStringList { QStringLiteral("leaveFullScreen") });
        manager.removeListener(&repairing);
    }

    void blurReachesListenersThatStayRegistered()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        RecordingListener first;
        RecordingListener second;
        // The first listener unregisters the second while the event is delivered.
        first.onBlur = [&] { manager.removeListener(&second); };
        // Order matters here: the first listener is told before the second, so it can remove the
        // second before its turn comes. The second's empty log then shows that a listener removed
        // during delivery is not called.
        manager.addListener(&first);
        manager.addListener(&second);
        manager.addListener(&first); // registering twice delivers once

        manager.prepare(WindowOptions {});
        manager.show();
        manager.focus();
        // The window must be active before it can lose focus; otherwise the second window would
        // cause no blur.
        QTRY_VERIFY(window.isActive());

        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!window.isActive());
        // A single entry also covers the double registration above, which would otherwise give
        // two.
        QCOMPARE(first.events, QStringList { QStringLiteral("blur") });
        QVERIFY(second.events.isEmpty());
    }

    // With no listener registered there is nobody to refuse, so close() takes effect at once.
    void closeClosesTheWindow()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        manager.show();
        QVERIFY(window.isVisible());
        manager.close();
        QVERIFY(!window.isVisible());
    }

    // The system's close (Alt+F4, the window menu) and our own title bar's both ask the listeners;
    // one refusal keeps the window open.
    void closeRequestsAskTheListeners()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        RecordingListener first;
        RecordingListener second;
        manager.addListener(&first);
        manager.addListener(&second);
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        second.mayClose = false;
        // QWindow::close() returns false when the close is refused, which is how the refusal shows
        // on the system's path.
        QVERIFY(!window.close());
        manager.close();
        QVERIFY(window.isVisible());
        // Two entries, one for window.close() and one for manager.close(). The second listener's
        // equal list shows that both listeners were asked both times.
        QCOMPARE(first.events, (QStringList { QStringLiteral("closeRequest"), QStringLiteral("closeRequest") }));
        QCOMPARE(second.events, first.events);

        second.mayClose = true;
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
    }

    // A session end gives the listeners' last work its time, within the limit, and from then on
    // nothing holds the window.
    void sessionEndWaitsForTheLastWorkWithinItsLimit()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        RecordingListener quick;
        RecordingListener slow;
        // This answer is given in advance, so the quick listener's work can end at once. The slow
        // one gets no answer, so only the time limit can end the wait for it.
        quick.lastWork.give(true);
        // A refusal set now has to lose its effect once the session has ended, which the close
        // further down checks.
        slow.mayClose = false;
        manager.addListener(&quick);
        manager.addListener(&slow);
        manager.show();

        QElapsedTimer clock;
        clock.start();
        manager.endSession(std::chrono::milliseconds(300));
        QVERIFY(quick.lastWorkDone);
        QVERIFY(!slow.lastWorkDone);
        // The bound is far above the 300 ms limit on purpose: it tells a return from a hang
        // without failing on a slow machine.
        QVERIFY2(clock.elapsed() < 30000, QByteArray::number(clock.elapsed()).constData());
        QCOMPARE(slow.events, QStringList { QStringLiteral("sessionEnding") });

        manager.endSession(std::chrono::milliseconds(300)); // only once
        QCOMPARE(quick.events, QStringList { QStringLiteral("sessionEnding") });
        // Succeeds although the slow listener still refuses, because close requests no longer
        // count after the session end.
        QVERIFY(window.close());
        // The late answer resumes the suspended coroutine while its listener still exists, and
        // shows that work cut off by the limit can still finish.
        slow.lastWork.give(true);
        QVERIFY(slow.lastWorkDone);
    }
};

// The test class is defined in a source file and uses Q_OBJECT, so the generated moc file has to
// be included after it.
KORVANE_TEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
