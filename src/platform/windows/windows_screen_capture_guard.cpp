/*
 * Applies the requested exclusion to a Qt window's native handle and records the protection level
 * actually obtained, which can be weaker than the one asked for.
 */
#include "platform/windows/windows_screen_capture_guard.h"

#include "utils/console_log.h"

#include <utility>

namespace korvane {

namespace {

ScreenCaptureGuard::Level levelOf(win32::DisplayAffinity affinity)
{
    switch (affinity) {
    case win32::DisplayAffinity::excludeFromCapture:
        return ScreenCaptureGuard::Level::excluded;
    case win32::DisplayAffinity::monitor:
        return ScreenCaptureGuard::Level::blackedOut;
    case win32::DisplayAffinity::none:
        break;
    }
    return ScreenCaptureGuard::Level::none;
}

} // namespace

WindowsScreenCaptureGuard::WindowsScreenCaptureGuard(QWindow* window, win32::DisplayAffinitySetter setAffinity)
    : _window(window)
    , _setAffinity(std::move(setAffinity))
{
}

void WindowsScreenCaptureGuard::setExcluded(bool on)
{
    // The QPointer turns null once the window is destroyed, so a late call does nothing.
    if (!_window)
        return;
    // Asked each time: the native window behind a QWindow can be made again.
    auto* handle = reinterpret_cast<HWND__*>(_window->winId());
    const auto applied = win32::setCaptureExclusion(handle, on, _setAffinity);
    if (!applied) {
        writeConsoleLine(lcProctoring,
            on ? QStringLiteral("Screen capture exclusion refused by the system")
               : QStringLiteral("Screen capture exclusion could not be lifted"));
        // The level stays as it was, matching the window: if lifting fails after a full exclusion,
        // excluded is still reported.
        return;
    }
    // Taken from the affinity applied, so a fallback to monitor reads as blackedOut.
    _level = levelOf(*applied);
}

} // namespace korvane
