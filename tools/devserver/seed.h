#pragma once

#include "accounts.h"
#include "store.h"

#include <string>

namespace korvane::devserver {

struct DemoAccount {
    std::string email;
    std::string password;
};

// Fills a new database: the demo student, the exams, and the demo student's attempts that put
// the exams in every state (ongoing with time left, graded, pending correction, pending release,
// correction failed). On every start the demo account is made to sign in with the given password,
// so the credentials printed at start always work. Returns true when the database was new.
bool seedDatabase(Store& store, Accounts& accounts, const DemoAccount& demo);

} // namespace korvane::devserver
