#pragma once

#include "platform/window_manager.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <optional>
#include <utility>

namespace korvane {

// The window manager over one Qt window, for every desktop Qt runs on.
class QtWindowManager final : public QObject, public WindowManager {
    Q_OBJECT

public:
    explicit QtWindowManager(QWindow* window, QObject* parent = nullptr);

    void prepare(WindowOptions options) override;
    void show() override;
    void focus() override;
    bool isFocused() override;
    void setFullScreen(bool on) override;
    bool isFullScreen() override;
    void setAlwaysOnTop(bool on) override;
    bool isAlwaysOnTop() override;
    void minimize() override;
    void maximize() override;
    void restore() override;
    bool isMaximized() override;
    void startDragging() override;
    void close() override;

    // The session ends or the system shuts down: gives every listener's last work up to `limit`
    // to finish, running the event loop meanwhile, and from then on lets the window close.
    void endSession(std::chrono::milliseconds limit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onStateChanged(Qt::WindowState state);
    void onActiveChanged();
    // Runs one of the client's own window changes: what Qt reports while it runs is the client's
    // doing, never the user's, and reaches no listener.
    template <typename Change> void ownChange(Change change);

    QPointer<QWindow> _window;
    Qt::WindowStates _lastStates;
    bool _sessionEnded = false;
    int _ownChanges = 0;
    // The states a change of ours asked for, until the system has reported them.
    std::optional<std::pair<Qt::WindowStates, QDeadlineTimer>> _requested;
};

} // namespace korvane
