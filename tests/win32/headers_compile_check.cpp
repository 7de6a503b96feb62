// The core's headers and the shared ones, in one unit with <windows.h> around them: its macros
// (min, max, the A/W names) must not break any of them, in either order.
#include "adapter_vendors.h"
#include "plain_text.h"
#include "smbios_table.h"
#include "virtualization_facts.h"
#include "win32_host_core.h"

#include <windows.h>

#include "adapter_vendors.h"
#include "plain_text.h"
#include "smbios_table.h"
#include "virtualization_facts.h"
#include "win32_host_core.h"

#include <type_traits>

static_assert(
    std::is_same_v<decltype(korvane::win32::foregroundWindow()), std::optional<korvane::win32::ForegroundWindow>>);
static_assert(std::is_same_v<decltype(korvane::win32::virtualizationReport()),
    std::optional<korvane::win32::VirtualizationReport>>);
static_assert(korvane::win32::maxRunningApps == 500);
