#pragma once

#include "platform/screen_capture_guard.h"

#include <vector>

namespace korvane {

class FakeScreenCaptureGuard final : public ScreenCaptureGuard {
public:
    // Every setExcluded call, in order.
    std::vector<bool> calls;
    // What the system grants when asked to exclude the window.
    Level levelWhenExcluded = Level::excluded;

    void setExcluded(bool on) override
    {
        calls.push_back(on);
        _level = on ? levelWhenExcluded : Level::none;
    }
    [[nodiscard]] Level level() const override { return _level; }

private:
    Level _level = Level::none;
};

} // namespace korvane
