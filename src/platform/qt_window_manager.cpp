#include "platform/qt_window_manager.h"

#include <QEventLoop>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <memory>

#include <utility>

namespace korvane {

namespace {

// How long the system may take to echo a window change the client made.
constexpr std::chrono::milliseconds ownChangeEcho(1500);

} // namespace

QtWindowManager::QtWindowManager(QWindow* window, QObject* parent)
    : QObject(parent)
    , _window(window)
    , _lastStates(window->windowStates())
{
    connect(window, &QWindow::windowStateChanged, this, &QtWindowManager::onStateChanged);
    connect(window, &QWindow::activeChanged, this, &QtWindowManager::onActiveChanged);
    window->installEventFilter(this);
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    // The close button of our own title bar and the system's (Alt+F4, the window menu) both
    // arrive here; a listener may keep the window open.
    if (event->type() == QEvent::Close && watched == _window && !_sessionEnded && !notifyCloseRequest()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

QCoro::Task<> runThenQuit(QCoro::Task<> work, std::shared_ptr<bool> finished, QPointer<QEventLoop> loop)
{
    co_await std::move(work);
    *finished = true;
    if (loop)
        loop->quit();
}

} // namespace

void QtWindowManager::endSession(std::chrono::milliseconds limit)
{
    if (_sessionEnded)
        return;
    _sessionEnded = true;
    // The system waits for no one: this runs inside its request, so the work gets a loop of its
    // own and a limit.
    QEventLoop loop;
    auto finished = std::make_shared<bool>(false);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    runThenQuit(notifySessionEnding(), finished, &loop);
    if (!*finished)
        loop.exec();
}

template <typename Change> void QtWindowManager::ownChange(Change change)
{
    if (!_window)
        return;
    const Qt::WindowStates before = _window->windowStates();
    ++_ownChanges;
    change(*_window);
    --_ownChanges;
    const Qt::WindowStates after = _window->windowStates();
    if (after != before)
        _requested.emplace(after, QDeadlineTimer(ownChangeEcho));
}

void QtWindowManager::onStateChanged(Qt::WindowState)
{
    // Qt reports only the dominant state in the signal; the full set tells what was left.
    const Qt::WindowStates states = _window->windowStates();
    const Qt::WindowStates previous = std::exchange(_lastStates, states);
    // Qt answers a change of ours at once, and the system echoes it later, passing through the
    // states it left on the way: neither is the user's doing. The echo ends when the state asked
    // for is reported, or at the latest after a while when the system keeps it from us.
    if (_ownChanges > 0)
        return;
    if (_requested && !_requested->second.hasExpired()) {
        if (states == _requested->first)
            _requested.reset();
        return;
    }
    _requested.reset();
    if (states.testFlag(Qt::WindowMinimized) && !previous.testFlag(Qt::WindowMinimized)) {
        notifyMinimize();
        return;
    }
    // Going from full-screen to minimised is one event (minimise), not two.
    if (previous.testFlag(Qt::WindowFullScreen) && !states.testFlag(Qt::WindowFullScreen)
        && !states.testFlag(Qt::WindowMinimized))
        notifyLeaveFullScreen();
}

void QtWindowManager::onActiveChanged()
{
    if (_window && !_window->isActive() && _ownChanges == 0)
        notifyBlur();
}

void QtWindowManager::prepare(WindowOptions options)
{
    if (!_window)
        return;
    _window->setWindowStates(Qt::WindowNoState);
    _lastStates = Qt::WindowNoState;
    // The window type is a multi-bit field: replace it whole, never clear bits of it.
    Qt::WindowFlags flags = _window->flags() & ~Qt::WindowType_Mask;
    flags |= options.listedInTaskbar ? Qt::Window : Qt::Tool;
    flags.setFlag(Qt::FramelessWindowHint, !options.systemTitleBar);
    _window->setFlags(flags);
    if (auto* quick = qobject_cast<QQuickWindow*>(_window.data()))
        quick->setColor(options.background);
    QRect geometry(QPoint(), options.size);
    if (options.centered && _window->screen())
        geometry.moveCenter(_window->screen()->availableGeometry().center());
    _window->setGeometry(geometry);
}

void QtWindowManager::show()
{
    if (_window)
        _window->show();
}

void QtWindowManager::focus()
{
    ownChange([](QWindow& window) { window.requestActivate(); });
}

bool QtWindowManager::isFocused()
{
    return _window && _window->isActive();
}

void QtWindowManager::setFullScreen(bool on)
{
    ownChange([on](QWindow& window) {
        if (on)
            window.showFullScreen();
        else if (window.windowStates().testFlag(Qt::WindowFullScreen))
            window.showNormal();
    });
}

bool QtWindowManager::isFullScreen()
{
    return _window && _window->windowStates().testFlag(Qt::WindowFullScreen);
}

void QtWindowManager::setAlwaysOnTop(bool on)
{
    ownChange([on](QWindow& window) { window.setFlag(Qt::WindowStaysOnTopHint, on); });
}

bool QtWindowManager::isAlwaysOnTop()
{
    return _window && _window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void QtWindowManager::minimize()
{
    if (_window)
        _window->showMinimized();
}

void QtWindowManager::maximize()
{
    if (_window)
        _window->showMaximized();
}

void QtWindowManager::restore()
{
    ownChange([](QWindow& window) { window.showNormal(); });
}

bool QtWindowManager::isMaximized()
{
    return _window && _window->windowStates().testFlag(Qt::WindowMaximized);
}

void QtWindowManager::startDragging()
{
    if (_window)
        _window->startSystemMove();
}

void QtWindowManager::close()
{
    if (_window)
        _window->close();
}

} // namespace korvane
