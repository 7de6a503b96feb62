#pragma once

#include "services/update/pe_file_version.h"

#include <QString>

#include <optional>

namespace korvane {

// The running application as a file version: its version's numbers (up to three) and its build
// number as the last of the four, the way the installer's version resource is stamped. None
// when the version is not numbers separated by dots.
std::optional<FileVersion> runningFileVersion(const QString& version, const QString& buildNumber);

// Throws a Failure, in the student's language, unless the installer at `path` states a file
// version higher than the running application's: no update may bring an older or the same
// build back.
void requireNewerInstaller(const QString& path, const QString& version, const QString& buildNumber);

} // namespace korvane
