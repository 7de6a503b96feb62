#pragma once

#include "crypto.h"
#include "sqlite_db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::devserver {

struct UserRow {
    std::int64_t id = 0;
    std::string email; // trimmed, lower case
    std::string name;
    Json profile = Json::object(); // further fields of the user record (class, campus, role)
    PasswordHash password;
    std::int64_t createdAt = 0; // microseconds since the epoch
};

struct AttemptRow {
    std::string submissionId;
    std::int64_t userId = 0;
    std::string examId;
    std::string status = "ongoing"; // ongoing, submitted, terminated
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endedAt;
    Json answers = Json::object();
    std::optional<std::int64_t> syncedAt;
    Json incidents = Json::array();
    Json termination; // {"reason", "details"} for a terminated attempt, else null
    Json starts = Json::array(); // one entry per start request, with the client's metadata
    std::optional<std::string> resultStatus; // graded, pending_correction, pending_release, correction_failed
    Json corrections; // array once the attempt has ended
    std::optional<double> score; // percent, once every question is graded
};

struct ViolationRow {
    std::int64_t id = 0;
    std::string submissionId;
    std::int64_t userId = 0;
    std::string type;
    std::string details;
    Json metadata;
    std::int64_t receivedAt = 0;
};

// Persistence of the server's state. Every call expects the caller to hold a Transaction.
class Store {
public:
    explicit Store(SqliteDb& db);

    SqliteDb& db() { return _db; }
    bool isNew(); // nothing was ever seeded into this database
    void markSeeded(std::int64_t when);

    std::int64_t insertUser(const UserRow& user);
    std::optional<UserRow> userByEmail(const std::string& email);
    std::optional<UserRow> userById(std::int64_t id);
    std::vector<UserRow> users();
    void setPassword(std::int64_t userId, const PasswordHash& password);

    void insertSession(const std::string& tokenDigest, std::int64_t userId, std::int64_t when);
    std::optional<std::int64_t> userIdForSession(const std::string& tokenDigest);
    std::int64_t sessionCount(std::int64_t userId);
    void deleteSession(const std::string& tokenDigest);

    void insertExam(int position, const Json& definition);
    std::vector<Json> exams(); // in list order
    std::optional<Json> exam(const std::string& id);

    void insertAttempt(const AttemptRow& attempt);
    void updateAttempt(const AttemptRow& attempt);
    std::optional<AttemptRow> attempt(const std::string& submissionId);
    std::optional<AttemptRow> attemptFor(std::int64_t userId, const std::string& examId);
    std::vector<AttemptRow> attempts();

    std::int64_t insertViolation(const ViolationRow& violation);
    std::vector<ViolationRow> violations();
    // Reports of real violations for one attempt: a "session_end" report only says the client was closed.
    std::int64_t violationCount(const std::string& submissionId);

private:
    SqliteDb& _db;
};

} // namespace korvane::devserver
