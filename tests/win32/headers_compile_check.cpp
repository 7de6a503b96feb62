// The core's headers and the shared ones, in one unit with <windows.h> around them: its macros
// (min, max, the A/W names) must not break any of them, in either order.
#include "adapter_vendors.h"
#include "capture_exclusion.h"
#include "owner_only_access.h"
#include "plain_text.h"
#include "smbios_table.h"
#include "virtualization_facts.h"
#include "win32_display_affinity.h"
#include "win32_host_core.h"

#include <windows.h>

#include "adapter_vendors.h"
#include "capture_exclusion.h"
#include "owner_only_access.h"
#include "plain_text.h"
#include "smbios_table.h"
#include "virtualization_facts.h"
#include "win32_display_affinity.h"
#include "win32_host_core.h"

#include <type_traits>

static_assert(
    std::is_same_v<decltype(korvane::win32::foregroundWindow()), std::optional<korvane::win32::ForegroundWindow>>);
static_assert(std::is_same_v<decltype(korvane::win32::virtualizationReport()),
    std::optional<korvane::win32::VirtualizationReport>>);
static_assert(korvane::win32::maxRunningApps == 500);
// The handle named without <windows.h> is the one it declares.
static_assert(
    std::is_same_v<decltype(korvane::win32::displayAffinity(HWND())), std::optional<korvane::win32::DisplayAffinity>>);
static_assert(
    std::is_invocable_r_v<bool, korvane::win32::DisplayAffinitySetter, HWND, korvane::win32::DisplayAffinity>);
// The error code named without <windows.h> is a DWORD.
static_assert(std::is_same_v<decltype(korvane::win32::restrictToOwner(std::wstring())), DWORD>);
