/*
 * Carries the portable affinity enum to and from the Windows calls by its number alone.
 */
#include "win32_display_affinity.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <type_traits>

namespace korvane::win32 {

static_assert(std::is_same_v<HWND, HWND__*>, "windows.h is read with STRICT handles");
// The casts below translate nothing, so an enum value that differed from its WDA_ constant would
// silently request another affinity.
static_assert(DWORD(DisplayAffinity::none) == WDA_NONE && DWORD(DisplayAffinity::monitor) == WDA_MONITOR
    && DWORD(DisplayAffinity::excludeFromCapture) == WDA_EXCLUDEFROMCAPTURE);

bool setDisplayAffinity(HWND__* window, DisplayAffinity affinity)
{
    return SetWindowDisplayAffinity(window, DWORD(affinity)) != FALSE;
}

std::optional<DisplayAffinity> displayAffinity(HWND__* window)
{
    DWORD affinity = 0;
    if (GetWindowDisplayAffinity(window, &affinity) == FALSE)
        return std::nullopt;
    // A number without an enumerator is passed on as it is.
    return DisplayAffinity(affinity);
}

} // namespace korvane::win32
