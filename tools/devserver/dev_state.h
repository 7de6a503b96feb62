#pragma once

#include "store.h"
#include "update_policy.h"

namespace korvane::devserver {

// Everything the server holds, for end-to-end tests: accounts (without password hashes or
// session tokens), exams with their answer keys, attempts with answers, incidents and
// corrections, violation reports, and the update policy settings.
Json devState(Store& store, const UpdatePolicy& policy);

} // namespace korvane::devserver
