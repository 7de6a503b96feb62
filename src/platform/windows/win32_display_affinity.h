#pragma once

#include "capture_exclusion.h"

#include <optional>

namespace korvane::win32 {

// The system's SetWindowDisplayAffinity. The window has to be a top-level window of this
// process, and the desktop composed by the window manager.
bool setDisplayAffinity(HWND__* window, DisplayAffinity affinity);

// The system's GetWindowDisplayAffinity; nothing when it does not answer.
std::optional<DisplayAffinity> displayAffinity(HWND__* window);

} // namespace korvane::win32
