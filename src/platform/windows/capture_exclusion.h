#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// The window handle of <windows.h> (HWND is HWND__* under STRICT, its default), named here
// without bringing that header's macros to every file that includes this one.
struct HWND__;

namespace korvane::win32 {

// Where a window's content may appear, in SetWindowDisplayAffinity's values.
enum class DisplayAffinity : std::uint32_t {
    none = 0x00, // WDA_NONE: captured like any other window
    monitor = 0x01, // WDA_MONITOR: shown on the monitor, a black rectangle in captures
    excludeFromCapture = 0x11, // WDA_EXCLUDEFROMCAPTURE: shown on the monitor, absent from captures
};

// Gives the window an affinity; true when the system accepted it.
using DisplayAffinitySetter = std::function<bool(HWND__* window, DisplayAffinity affinity)>;

// Excluded: keeps the window out of screenshots, recordings and screen sharing with the
// strongest affinity the system accepts, excludeFromCapture, else monitor (Windows 10 before
// version 2004 may refuse the first). Not excluded: none. Gives the affinity applied; nothing
// when the system refused, and the window then keeps the affinity it had.
std::optional<DisplayAffinity> setCaptureExclusion(
    HWND__* window, bool excluded, const DisplayAffinitySetter& setAffinity);

} // namespace korvane::win32
