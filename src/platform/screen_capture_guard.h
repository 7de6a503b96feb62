#pragma once

namespace korvane {

// Keeps the client's window out of screenshots, screen recordings and screen sharing while an
// exam is shown. The window still shows normally on the student's own monitor.
class ScreenCaptureGuard {
public:
    // How far the window is kept out of captures.
    enum class Level {
        none, // captured like any other window
        blackedOut, // in captures as a black rectangle, where the system cannot leave it out
        excluded, // absent from captures
    };

    virtual ~ScreenCaptureGuard() = default;

    // On: as far as the system allows; off: captured like any window again. Never fails: a
    // system that refuses leaves the level as it was, and level() tells what holds.
    virtual void setExcluded(bool on) = 0;
    [[nodiscard]] virtual Level level() const = 0;
};

} // namespace korvane
