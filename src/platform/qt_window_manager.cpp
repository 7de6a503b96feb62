#include "platform/qt_window_manager.h"

#include <QEventLoop>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <memory>

#include <utility>

namespace korvane {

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

void QtWindowManager::onStateChanged(Qt::WindowState)
{
    // Qt reports only the dominant state in the signal; the full set tells what was left.
    const Qt::WindowStates states = _window->windowStates();
    const Qt::WindowStates previous = std::exchange(_lastStates, states);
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
    if (_window && !_window->isActive())
        notifyBlur();
}

QCoro::Task<> QtWindowManager::prepare(WindowOptions options)
{
    if (!_window)
        co_return;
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

QCoro::Task<> QtWindowManager::show()
{
    if (_window)
        _window->show();
    co_return;
}

QCoro::Task<> QtWindowManager::focus()
{
    if (_window)
        _window->requestActivate();
    co_return;
}

QCoro::Task<bool> QtWindowManager::isFocused()
{
    co_return _window && _window->isActive();
}

QCoro::Task<> QtWindowManager::setFullScreen(bool on)
{
    if (!_window)
        co_return;
    if (on)
        _window->showFullScreen();
    else if (_window->windowStates().testFlag(Qt::WindowFullScreen))
        _window->showNormal();
}

QCoro::Task<bool> QtWindowManager::isFullScreen()
{
    co_return _window && _window->windowStates().testFlag(Qt::WindowFullScreen);
}

QCoro::Task<> QtWindowManager::setAlwaysOnTop(bool on)
{
    if (_window)
        _window->setFlag(Qt::WindowStaysOnTopHint, on);
    co_return;
}

QCoro::Task<bool> QtWindowManager::isAlwaysOnTop()
{
    co_return _window && _window->flags().testFlag(Qt::WindowStaysOnTopHint);
}

QCoro::Task<> QtWindowManager::minimize()
{
    if (_window)
        _window->showMinimized();
    co_return;
}

QCoro::Task<> QtWindowManager::maximize()
{
    if (_window)
        _window->showMaximized();
    co_return;
}

QCoro::Task<> QtWindowManager::restore()
{
    if (_window)
        _window->showNormal();
    co_return;
}

QCoro::Task<bool> QtWindowManager::isMaximized()
{
    co_return _window && _window->windowStates().testFlag(Qt::WindowMaximized);
}

QCoro::Task<> QtWindowManager::startDragging()
{
    if (_window)
        _window->startSystemMove();
    co_return;
}

QCoro::Task<> QtWindowManager::close()
{
    if (_window)
        _window->close();
    co_return;
}

} // namespace korvane
