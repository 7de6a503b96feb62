#pragma once

#include "store.h"

#include <optional>
#include <string>

namespace korvane::devserver {

// Exams and attempts of one student: the list with its statuses, starting or resuming an attempt,
// progress, the ways an attempt ends, violation reports and results.
// Every operation runs in its own transaction and refuses with an ApiError.
class ExamService {
public:
    explicit ExamService(Store& store);

    Json examList(const UserRow& user);
    Json start(const UserRow& user, const Json& body);
    Json sync(const UserRow& user, const Json& body);
    Json submit(const UserRow& user, const Json& body);
    Json terminate(const UserRow& user, const Json& body);
    Json recordViolation(const UserRow& user, const Json& body);
    Json results(const UserRow& user, const std::string& submissionId);

    // "new", "ongoing", "completed" or "restricted" for one student.
    static std::string examStatus(const Json& exam, const std::optional<AttemptRow>& attempt);
    // Whole seconds left, never more than what is really left and never below zero.
    static std::int64_t remainingSeconds(const AttemptRow& attempt, const Json& exam, std::int64_t nowMicros);
    static AttemptRow newAttempt(std::int64_t userId, const std::string& examId, std::int64_t startedAt);
    // Ends an attempt ("submitted" or "terminated") with its final answers and incidents, and grades it.
    static void finishAttempt(AttemptRow& attempt, const Json& exam, const std::string& status, const Json& answers,
        const Json& incidents, std::int64_t endedAt);

private:
    AttemptRow ownedAttempt(const UserRow& user, const Json& body);
    AttemptRow ownedAttempt(const UserRow& user, const std::string& submissionId);
    Json examOf(const AttemptRow& attempt);

    Store& _store;
};

} // namespace korvane::devserver
