#pragma once

#include "store.h"

#include <string>
#include <string_view>

namespace korvane::devserver {

// Student accounts and their bearer sessions. Every operation runs in its own transaction.
class Accounts {
public:
    // New passwords are hashed with this many PBKDF2 iterations; each account keeps its own count.
    Accounts(Store& store, std::int64_t passwordIterations);

    // {"sessionToken", "user"} for a new account; refuses a taken or malformed e-mail and short passwords.
    Json registerStudent(const Json& body);
    // {"sessionToken", "user"}; a new session on every sign-in.
    Json login(const Json& body);
    // The account behind an "Authorization: Bearer <token>" header; 401 otherwise.
    UserRow authenticate(std::string_view authorizationHeader);
    // Revokes the session of this header (401 when there is none): its token is refused from now on.
    void logout(std::string_view authorizationHeader);

    // Makes sure the account exists and signs in with this password; the profile only fills a new account.
    // Returns the account's id.
    std::int64_t ensureAccount(
        const std::string& email, const std::string& password, const std::string& name, const Json& profile);

    // The user record the client caches: "id", "name", "email", then the profile's fields.
    static Json userRecord(const UserRow& user);
    static std::string normalizeEmail(std::string_view email);

private:
    std::string openSession(std::int64_t userId); // inside the caller's transaction
    Store& _store;
    SqliteDb& _db;
    std::int64_t _passwordIterations;
};

} // namespace korvane::devserver
