#pragma once

#include "platform/machine_settings_entries.h"

#include <QString>

#include <sys/types.h>

namespace korvane {

// Reads a file that nobody but `trustedOwner` (root, for the client) can have written: the file
// must be a regular file, not a symbolic link, owned by that owner and writable neither by its
// group nor by others, and so must the folder that holds it. At most `limit` bytes; a longer file
// is refused. A missing file is not found, without a problem.
TrustedFile readAdminOnlyFile(const QString& path, uid_t trustedOwner, qsizetype limit);

} // namespace korvane
