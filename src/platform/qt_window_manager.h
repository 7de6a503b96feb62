#pragma once

#include "platform/window_manager.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <chrono>

namespace korvane {

// The window manager over one Qt window, for every desktop Qt runs on.
class QtWindowManager final : public QObject, public WindowManager {
    Q_OBJECT

public:
    explicit QtWindowManager(QWindow* window, QObject* parent = nullptr);

    QCoro::Task<> prepare(WindowOptions options) override;
    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<bool> isFocused() override;
    QCoro::Task<> setFullScreen(bool on) override;
    QCoro::Task<bool> isFullScreen() override;
    QCoro::Task<> setAlwaysOnTop(bool on) override;
    QCoro::Task<bool> isAlwaysOnTop() override;
    QCoro::Task<> minimize() override;
    QCoro::Task<> maximize() override;
    QCoro::Task<> restore() override;
    QCoro::Task<bool> isMaximized() override;
    QCoro::Task<> startDragging() override;
    QCoro::Task<> close() override;

    // The session ends or the system shuts down: gives every listener's last work up to `limit`
    // to finish, running the event loop meanwhile, and from then on lets the window close.
    void endSession(std::chrono::milliseconds limit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onStateChanged(Qt::WindowState state);
    void onActiveChanged();

    QPointer<QWindow> _window;
    Qt::WindowStates _lastStates;
    bool _sessionEnded = false;
};

} // namespace korvane
