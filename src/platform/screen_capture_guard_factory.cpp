/*
 * Chooses the capture guard at compile time: on Windows one that is given the window and the
 * display affinity call, elsewhere the unguarded one, which ignores the window.
 */
#include "platform/screen_capture_guard_factory.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "platform/windows/win32_display_affinity.h"
#include "platform/windows/windows_screen_capture_guard.h"
#else
#include "platform/unguarded_screen_capture.h"
#endif

namespace korvane {

std::unique_ptr<ScreenCaptureGuard> createScreenCaptureGuard(QWindow* window)
{
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsScreenCaptureGuard>(window, win32::setDisplayAffinity);
#else
    Q_UNUSED(window);
    return std::make_unique<UnguardedScreenCapture>();
#endif
}

} // namespace korvane
