/*
 * Walks the capture affinities from strongest to weakest through the setter passed in.
 */
#include "capture_exclusion.h"

namespace korvane::win32 {

std::optional<DisplayAffinity> setCaptureExclusion(
    HWND__* window, bool excluded, const DisplayAffinitySetter& setAffinity)
{
    // The order decides the result: the loop stops at the first value accepted, so monitor is
    // reached only after excludeFromCapture fails.
    const DisplayAffinity wanted[] = { DisplayAffinity::excludeFromCapture, DisplayAffinity::monitor };
    if (!excluded)
        return setAffinity(window, DisplayAffinity::none) ? std::optional(DisplayAffinity::none) : std::nullopt;
    for (const DisplayAffinity affinity : wanted) {
        if (setAffinity(window, affinity))
            return affinity;
    }
    return std::nullopt;
}

} // namespace korvane::win32
