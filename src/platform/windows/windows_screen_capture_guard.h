#pragma once

#include "platform/screen_capture_guard.h"
#include "platform/windows/capture_exclusion.h"

#include <QPointer>
#include <QWindow>

namespace korvane {

// Keeps one Qt window out of captures through its display affinity. Portable apart from the
// setter it is given, so the bookkeeping is tested on any system.
class WindowsScreenCaptureGuard final : public ScreenCaptureGuard {
public:
    WindowsScreenCaptureGuard(QWindow* window, win32::DisplayAffinitySetter setAffinity);

    void setExcluded(bool on) override;
    [[nodiscard]] Level level() const override { return _level; }

private:
    QPointer<QWindow> _window;
    win32::DisplayAffinitySetter _setAffinity;
    Level _level = Level::none;
};

} // namespace korvane
