#include "platform/qt_window_manager.h"
#include "support/test_main.h"

#include "support/wait_for.h"
#include <QQuickWindow>
#include <QScreen>

using namespace korvane;

namespace {

struct RecordingListener : WindowListener {
    QStringList events;
    std::function<void()> onBlur;

    void onWindowBlur() override
    {
        events.append(QStringLiteral("blur"));
        if (onBlur)
            onBlur();
    }
    void onWindowMinimize() override { events.append(QStringLiteral("minimize")); }
    void onWindowLeaveFullScreen() override { events.append(QStringLiteral("leaveFullScreen")); }
};

} // namespace

// The Qt window manager over a real (offscreen) window.
class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void preparesAHiddenWindowInTheNormalState()
    {
        QQuickWindow window;
        window.setWindowStates(Qt::WindowFullScreen | Qt::WindowMaximized);
        QtWindowManager manager(&window);
        test::waitFor(manager.prepare(WindowOptions {}));

        QVERIFY(!window.isVisible());
        QCOMPARE(window.size(), QSize(1200, 800));
        QCOMPARE(window.geometry().center(), window.screen()->availableGeometry().center());
        QCOMPARE(window.color(), QColor(Qt::white));
        QVERIFY(window.flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window.flags() & Qt::WindowType_Mask, Qt::WindowFlags(Qt::Window));
        QCOMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));

        test::waitFor(manager.show());
        test::waitFor(manager.focus());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(test::waitFor(manager.isFocused()));
        QVERIFY(!test::waitFor(manager.isFullScreen()));
        QVERIFY(!test::waitFor(manager.isMaximized()));
    }

    void statesAndTheirEvents()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        RecordingListener listener;
        manager.addListener(&listener);
        test::waitFor(manager.prepare(WindowOptions {}));
        test::waitFor(manager.show());
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        test::waitFor(manager.setAlwaysOnTop(true));
        QVERIFY(test::waitFor(manager.isAlwaysOnTop()));
        test::waitFor(manager.setAlwaysOnTop(false));
        QVERIFY(!test::waitFor(manager.isAlwaysOnTop()));

        test::waitFor(manager.setFullScreen(true));
        QTRY_VERIFY(test::waitFor(manager.isFullScreen()));
        test::waitFor(manager.setFullScreen(false));
        QTRY_COMPARE(listener.events, QStringList { QStringLiteral("leaveFullScreen") });

        test::waitFor(manager.maximize());
        QTRY_VERIFY(test::waitFor(manager.isMaximized()));
        test::waitFor(manager.restore());
        QTRY_VERIFY(!test::waitFor(manager.isMaximized()));

        // Minimising out of full-screen is one event: the minimise.
        listener.events.clear();
        test::waitFor(manager.setFullScreen(true));
        QTRY_VERIFY(test::waitFor(manager.isFullScreen()));
        test::waitFor(manager.minimize());
        QTRY_COMPARE(listener.events, QStringList { QStringLiteral("minimize") });

        manager.removeListener(&listener);
        test::waitFor(manager.restore());
        test::waitFor(manager.setFullScreen(false));
        QTest::qWait(50);
        QCOMPARE(listener.events, QStringList { QStringLiteral("minimize") });
    }

    void blurReachesListenersThatStayRegistered()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        RecordingListener first;
        RecordingListener second;
        // The first listener unregisters the second while the event is delivered.
        first.onBlur = [&] { manager.removeListener(&second); };
        manager.addListener(&first);
        manager.addListener(&second);
        manager.addListener(&first); // registering twice delivers once

        test::waitFor(manager.prepare(WindowOptions {}));
        test::waitFor(manager.show());
        test::waitFor(manager.focus());
        QTRY_VERIFY(window.isActive());

        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!window.isActive());
        QCOMPARE(first.events, QStringList { QStringLiteral("blur") });
        QVERIFY(second.events.isEmpty());
    }

    void closeClosesTheWindow()
    {
        QQuickWindow window;
        QtWindowManager manager(&window);
        test::waitFor(manager.show());
        QVERIFY(window.isVisible());
        test::waitFor(manager.close());
        QVERIFY(!window.isVisible());
    }
};

KORVANE_TEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
