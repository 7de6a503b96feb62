#pragma once

#include "platform/screen_capture_guard.h"

#include <memory>

class QWindow;

namespace korvane {

// The screen capture guard of the operating system the client runs on, for this window.
std::unique_ptr<ScreenCaptureGuard> createScreenCaptureGuard(QWindow* window);

} // namespace korvane
