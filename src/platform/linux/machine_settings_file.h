#pragma once

#include "platform/machine_settings.h"

#include <QString>

#include <sys/types.h>

namespace korvane {

// The administrators' settings file at `path`, and the certificate file it names, both trusted
// only when nobody but `trustedOwner` (root, for the client) can have written them.
MachineSettingsReading readMachineSettingsFile(const QString& path, uid_t trustedOwner);

} // namespace korvane
