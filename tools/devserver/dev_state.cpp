/*
 * Builds one JSON object out of the whole store plus the update policy. devState walks users,
 * exams, attempts and violations in turn, and adds the counts that the rows do not carry
 * themselves. Times leave as ISO 8601 text, with null for those that are not set.
 */
#include "dev_state.h"

#include "accounts.h"
#include "utils/iso_time.h"

namespace korvane::devserver {

namespace {

Json iso(std::optional<std::int64_t> micros)
{
    return micros ? Json(isoUtcFromMicros(*micros).toStdString()) : Json();
}

// The count is passed in because it comes from the violation reports in the store, not from the
// attempt row. An unset result status or score becomes null, so the keys are present for each
// attempt.
Json attemptState(const AttemptRow& attempt, std::int64_t violationCount)
{
    Json state = Json::object();
    state["submissionId"] = attempt.submissionId;
    state["userId"] = attempt.userId;
    state["examId"] = attempt.examId;
    state["status"] = attempt.status;
    state["startedAt"] = iso(attempt.startedAt);
    state["endedAt"] = iso(attempt.endedAt);
    state["syncedAt"] = iso(attempt.syncedAt);
    state["answers"] = attempt.answers;
    state["incidents"] = attempt.incidents;
    state["violationCount"] = violationCount;
    state["termination"] = attempt.termination;
    state["starts"] = attempt.starts;
    state["resultStatus"] = attempt.resultStatus ? Json(*attempt.resultStatus) : Json();
    state["score"] = attempt.score ? Json(*attempt.score) : Json();
    state["corrections"] = attempt.corrections;
    return state;
}

} // namespace

Json devState(Store& store, const UpdatePolicy& policy)
{
    // One transaction spans all the reads, so the lists and their counts belong together. There is
    // nothing to commit.
    Transaction transaction(store.db());
    Json state = Json::object();

    Json users = Json::array();
    for (const UserRow& user : store.users()) {
        // userRecord picks the fields it copies, which keeps the password hash in the row out of
        // this output.
        Json entry = Accounts::userRecord(user);
        entry["sessionCount"] = store.sessionCount(user.id);
        users.push_back(std::move(entry));
    }
    state["users"] = std::move(users);

    Json exams = Json::array();
    for (const Json& exam : store.exams())
        exams.push_back(exam);
    state["exams"] = std::move(exams);

    Json attempts = Json::array();
    for (const AttemptRow& attempt : store.attempts())
        attempts.push_back(attemptState(attempt, store.violationCount(attempt.submissionId)));
    state["attempts"] = std::move(attempts);

    Json violations = Json::array();
    for (const ViolationRow& violation : store.violations()) {
        violations.push_back(Json { { "id", violation.id }, { "submissionId", violation.submissionId },
            { "userId", violation.userId }, { "type", violation.type }, { "details", violation.details },
            { "metadata", violation.metadata }, { "receivedAt", iso(violation.receivedAt) } });
    }
    state["violations"] = std::move(violations);

    state["updatePolicy"] = policy.describe();
    return state;
}

} // namespace korvane::devserver
