#pragma once

#include "platform/screen_capture_guard.h"

namespace korvane {

// Where the system offers an application no way to keep its window out of captures (X11,
// Wayland): the window stays captured like any other.
class UnguardedScreenCapture final : public ScreenCaptureGuard {
public:
    void setExcluded(bool) override { }
    [[nodiscard]] Level level() const override { return Level::none; }
};

} // namespace korvane
