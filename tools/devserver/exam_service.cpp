/*
 * Runs an exam attempt from start through sync to submit or terminate, then serves its results.
 * Each request checks its input, opens a transaction, loads the attempt and verifies that it
 * belongs to the user, then changes a copy of the row and writes it back. An attempt accepts
 * changes to its answers while its status is "ongoing"; finishAttempt closes it, grades it and
 * sets the result status. Refusals leave as ApiError before the commit. Violation reports are
 * stored beside the attempt and do not alter it.
 */
#include "exam_service.h"

#include "accounts.h"
#include "api_error.h"
#include "crypto.h"
#include "exam_definition.h"
#include "grading.h"
#include "results.h"
#include "utils/answers_digest.h"
#include "utils/iso_time.h"
#include "utils/json_text.h"

#include <algorithm>

namespace korvane::devserver {

namespace {

std::string iso(std::int64_t micros)
{
    return isoUtcFromMicros(micros).toStdString();
}

// Lets a client send an id as a number or as text. Missing, null, object and array values all read
// as empty, which callers treat as not given.
std::string scalarField(const Json& body, const char* key)
{
    const auto found = body.find(key);
    if (found == body.end() || found->is_null() || found->is_structured())
        return {};
    return jsonTextUtf8(*found);
}

// Answers and incidents are optional in the final requests: absent keeps what the server holds.
const Json* optionalField(const Json& body, const char* key, Json::value_t type, const char* refusal)
{
    const auto found = body.find(key);
    if (found == body.end() || found->is_null())
        return nullptr;
    // The type must match exactly: an array sent for answers is refused with 400, not ignored.
    if (found->type() != type)
        throw ApiError(400, refusal);
    // Points into body, so it is valid only as long as the request is.
    return &*found;
}

const char* const answersRefusal = "Le champ « answers » doit être un objet.";
const char* const incidentsRefusal = "Le champ « incidents » doit être une liste.";

} // namespace

ExamService::ExamService(Store& store)
    : _store(store)
{
}

std::string ExamService::examStatus(const Json& exam, const std::optional<AttemptRow>& attempt)
{
    // The attempt is looked at before the access rule, so a restricted exam that was already
    // started still shows as ongoing. Both "submitted" and "terminated" read as completed.
    if (attempt)
        return attempt->status == "ongoing" ? "ongoing" : "completed";
    return exam_definition::isRestricted(exam) ? "restricted" : "new";
}

std::int64_t ExamService::remainingSeconds(const AttemptRow& attempt, const Json& exam, std::int64_t nowMicros)
{
    // A clock that was set back counts as no time elapsed, so nobody gets more than the full
    // duration.
    const std::int64_t elapsedMicros = std::max<std::int64_t>(0, nowMicros - attempt.startedAt);
    // Rounds up to whole seconds: 90.2 s elapsed is 90200000 µs, which becomes 91. With 30
    // minutes, 1800 - 91 leaves 1709 seconds.
    const std::int64_t elapsedSeconds = (elapsedMicros + 999999) / 1000000;
    return std::max<std::int64_t>(0, std::int64_t { exam_definition::durationMinutes(exam) } * 60 - elapsedSeconds);
}

AttemptRow ExamService::newAttempt(std::int64_t userId, const std::string& examId, std::int64_t startedAt)
{
    AttemptRow attempt;
    // 12 random bytes give 24 hexadecimal characters after the prefix.
    attempt.submissionId = "sub_" + randomHex(12);
    attempt.userId = userId;
    attempt.examId = examId;
    attempt.startedAt = startedAt;
    return attempt;
}

void ExamService::finishAttempt(AttemptRow& attempt, const Json& exam, const std::string& status, const Json& answers,
    const Json& incidents, std::int64_t endedAt)
{
    attempt.status = status;
    attempt.endedAt = endedAt;
    // Anything but an object, such as the null that submit and terminate pass for an absent field,
    // keeps the answers of the last sync. An empty object does replace them.
    if (answers.is_object())
        attempt.answers = answers;
    if (incidents.is_array())
        attempt.incidents = incidents;
    // Grading must follow the assignment above, since it reads the answers now held by the
    // attempt.
    const Grading grading = gradeAnswers(exam, attempt.answers);
    attempt.corrections = grading.corrections;
    attempt.score = grading.score;
    // Missing corrections come before the release rule: an exam released by the teacher is
    // "pending_correction" while grading is incomplete, and "pending_release" only when it is
    // complete.
    if (!grading.complete)
        attempt.resultStatus = "pending_correction";
    else
        attempt.resultStatus = exam_definition::releasedByTeacher(exam) ? "pending_release" : "graded";
}

Json ExamService::examList(const UserRow& user)
{
    Transaction transaction(_store.db());
    Json exams = Json::array();
    for (const Json& exam : _store.exams()) {
        const std::string id = exam_definition::id(exam);
        // Looked up per exam because the status and the submission id depend on this user's own
        // attempt.
        const std::optional<AttemptRow> attempt = _store.attemptFor(user.id, id);
        Json summary = Json::object();
        summary["id"] = id;
        summary["title"] = exam_definition::title(exam);
        if (exam.contains("subject"))
            summary["subject"] = exam["subject"];
        summary["status"] = examStatus(exam, attempt);
        summary["durationMinutes"] = exam_definition::durationMinutes(exam);
        summary["questionCount"] = exam_definition::questions(exam).size();
        // The keys are left out for an exam without a schedule. The times are informative here:
        // the status above does not depend on them.
        if (const auto schedule = exam_definition::scheduleTimes(exam)) {
            summary["scheduledStartTime"] = schedule->first;
            summary["scheduledEndTime"] = schedule->second;
        }
        if (attempt)
            summary["submissionId"] = attempt->submissionId;
        exams.push_back(std::move(summary));
    }
    return Json { { "exams", std::move(exams) } };
}

Json ExamService::start(const UserRow& user, const Json& body)
{
    const std::string examId = scalarField(body, "examId");
    if (examId.empty())
        throw ApiError(400, "Identifiant d'examen manquant.");
    // The client names the student it believes is signed in; another account's token is refused.
    const std::string email = scalarField(body, "email");
    // Accounts are stored with a normalized e-mail, so the client's spelling is normalized before
    // comparing. A request without an e-mail skips this check.
    if (!email.empty() && Accounts::normalizeEmail(email) != user.email)
        throw ApiError(403, "Cette session ne correspond pas à l'élève indiqué.");

    Transaction transaction(_store.db());
    const std::optional<Json> exam = _store.exam(examId);
    if (!exam)
        throw ApiError(404, "Examen introuvable.");
    std::optional<AttemptRow> existing = _store.attemptFor(user.id, examId);
    // One attempt per user and exam: an ended one cannot be reopened by starting again.
    if (existing && existing->status != "ongoing")
        throw ApiError(409, "Vous avez déjà terminé cet examen.");
    // The restriction applies to new attempts only; a student who already began can resume.
    if (!existing && exam_definition::isRestricted(*exam))
        throw ApiError(403, "Cet examen n'est pas accessible pour le moment.");

    // Read once and used for the start time, the log entry, the remaining time and serverTime, so
    // they agree. A new 30-minute attempt therefore gets exactly 1800 seconds.
    const std::int64_t now = nowMicrosSinceEpoch();
    const bool resumed = existing.has_value();
    AttemptRow attempt = resumed ? *existing : newAttempt(user.id, examId, now);
    const auto metadata = body.find("clientMetadata");
    // Each start or resume adds an entry, so the row keeps a log of them. Client metadata that is
    // not an object is stored as an empty one.
    attempt.starts.push_back(Json { { "at", iso(now) }, { "resumed", resumed },
        { "clientMetadata", metadata != body.end() && metadata->is_object() ? *metadata : Json::object() } });
    if (resumed)
        _store.updateAttempt(attempt);
    else
        _store.insertAttempt(attempt);
    // A resumed attempt keeps the violations already reported: a warning given before a restart counts.
    const std::int64_t violations = resumed ? _store.violationCount(attempt.submissionId) : 0;
    // Everything the reply needs from the store has been read by now; the payload is built from
    // local copies.
    transaction.commit();

    Json payload = Json::object();
    payload["submissionId"] = attempt.submissionId;
    payload["status"] = "ongoing";
    payload["resumed"] = resumed;
    payload["startedAt"] = iso(attempt.startedAt);
    // Counted from the original startedAt, so a restart does not give time back.
    payload["remainingSeconds"] = remainingSeconds(attempt, *exam, now);
    payload["exam"] = Json { { "id", examId }, { "title", exam_definition::title(*exam) },
        { "durationMinutes", exam_definition::durationMinutes(*exam) } };
    // Sends just the inner question records; the answer key stays in the exam definition.
    payload["questions"] = exam_definition::publicQuestions(*exam);
    payload["savedAnswers"] = attempt.answers;
    payload["violationCount"] = violations;
    // With the server's own clock beside it, the client can tell a local draft written before the
    // last accepted sync (from another session) without trusting its clock to agree with ours.
    if (attempt.syncedAt)
        payload["lastSyncedAt"] = iso(*attempt.syncedAt);
    payload["serverTime"] = iso(now);
    return payload;
}

Json ExamService::sync(const UserRow& user, const Json& body)
{
    const Json* answers = optionalField(body, "answers", Json::value_t::object, answersRefusal);
    // optionalField accepts an absent field, but a sync without answers has nothing to save and is
    // refused.
    if (!answers)
        throw ApiError(400, answersRefusal);
    Transaction transaction(_store.db());
    AttemptRow attempt = ownedAttempt(user, body);
    if (attempt.status != "ongoing")
        throw ApiError(409, "Cet examen est terminé : les réponses ne peuvent plus être modifiées.");
    const std::int64_t now = nowMicrosSinceEpoch();
    // Replaces the whole map without merging: a question missing from this request loses its saved
    // answer.
    attempt.answers = *answers;
    // The same instant is stored, returned as savedAt here and sent as lastSyncedAt on a later
    // start, so the client can compare them.
    attempt.syncedAt = now;
    _store.updateAttempt(attempt);
    transaction.commit();
    return Json { { "success", true }, { "submissionId", attempt.submissionId }, { "savedAt", iso(now) },
        { "savedCount", answers->size() } };
}

Json ExamService::submit(const UserRow& user, const Json& body)
{
    const Json* answers = optionalField(body, "answers", Json::value_t::object, answersRefusal);
    const Json* incidents = optionalField(body, "incidents", Json::value_t::array, incidentsRefusal);
    Transaction transaction(_store.db());
    AttemptRow attempt = ownedAttempt(user, body);
    // Termination is final. Without this check, the reply below would report a terminated attempt
    // as submitted successfully.
    if (attempt.status == "terminated")
        throw ApiError(409, "Cet examen a été interrompu et ne peut plus être soumis.");
    // A repeated submission (its first answer was lost on the way) gets the same answer and changes nothing.
    if (attempt.status == "ongoing") {
        // A null Json stands for an absent field and makes finishAttempt keep what the last sync
        // stored. If the exam is gone, examOf throws before anything is written.
        finishAttempt(attempt, examOf(attempt), "submitted", answers ? *answers : Json(),
            incidents ? *incidents : Json(), nowMicrosSinceEpoch());
        _store.updateAttempt(attempt);
        transaction.commit();
    }
    // Built from the attempt rather than the request, so a repeated submission gets the stored end
    // time and a receipt for the stored answers, even if it carries different ones.
    return Json { { "success", true }, { "submissionId", attempt.submissionId }, { "status", attempt.status },
        { "submittedAt", iso(attempt.endedAt.value_or(0)) }, { "resultStatus", attempt.resultStatus.value_or("") },
        { "message", "Examen soumis avec succès." }, { "receipt", handInReceiptFor(attempt.answers) } };
}

Json ExamService::terminate(const UserRow& user, const Json& body)
{
    const Json* answers = optionalField(body, "answers", Json::value_t::object, answersRefusal);
    const Json* incidents = optionalField(body, "incidents", Json::value_t::array, incidentsRefusal);
    std::string reason = scalarField(body, "reason");
    if (reason.empty())
        reason = "violation";
    Transaction transaction(_store.db());
    AttemptRow attempt = ownedAttempt(user, body);
    // The counterpart of the check in submit: whichever request ends the attempt first decides its
    // status.
    if (attempt.status == "submitted")
        throw ApiError(409, "Cet examen a déjà été soumis.");
    // A repeated termination skips this block, so the first reason, answers and end time stand.
    if (attempt.status == "ongoing") {
        finishAttempt(attempt, examOf(attempt), "terminated", answers ? *answers : Json(),
            incidents ? *incidents : Json(), nowMicrosSinceEpoch());
        // Set after finishAttempt, which does not touch this field, and before the update that
        // saves both.
        attempt.termination = Json { { "reason", reason } };
        // Details are kept as sent, whatever their JSON type; null counts as absent.
        if (body.contains("details") && !body["details"].is_null())
            attempt.termination["details"] = body["details"];
        _store.updateAttempt(attempt);
        transaction.commit();
    }
    // The stored reason takes precedence over the one in this request, so a repeat with another
    // reason still reports the first.
    return Json { { "success", true }, { "submissionId", attempt.submissionId }, { "status", attempt.status },
        { "reason", attempt.termination.value("reason", reason) }, { "endedAt", iso(attempt.endedAt.value_or(0)) },
        { "resultStatus", attempt.resultStatus.value_or("") }, { "message", "Examen terminé." },
        { "receipt", handInReceiptFor(attempt.answers) } };
}

Json ExamService::recordViolation(const UserRow& user, const Json& body)
{
    const std::string type = scalarField(body, "type");
    if (type.empty())
        throw ApiError(400, "Type de violation manquant.");
    Transaction transaction(_store.db());
    // Reports may arrive after the attempt ended: the snapshot of the last violation is taken late.
    const AttemptRow attempt = ownedAttempt(user, body);
    ViolationRow violation;
    // The ids come from the verified attempt and the signed-in user, not from the request.
    violation.submissionId = attempt.submissionId;
    violation.userId = user.id;
    violation.type = type;
    // Details are kept as text, so an object or array here is dropped; structured data belongs in
    // metadata, which is stored as it is.
    violation.details = scalarField(body, "details");
    violation.metadata = body.value("metadata", Json());
    violation.receivedAt = nowMicrosSinceEpoch();
    const std::int64_t id = _store.insertViolation(violation);
    transaction.commit();
    return Json { { "success", true }, { "violationId", id } };
}

Json ExamService::results(const UserRow& user, const std::string& submissionId)
{
    Transaction transaction(_store.db());
    const AttemptRow attempt = ownedAttempt(user, submissionId);
    // Submitted and terminated attempts both pass. Whether the result is still pending is carried
    // by the attempt's result status.
    if (attempt.status == "ongoing")
        throw ApiError(409, "Les résultats seront disponibles après la fin de l'examen.");
    return resultsPayload(attempt, examOf(attempt));
}

AttemptRow ExamService::ownedAttempt(const UserRow& user, const Json& body)
{
    return ownedAttempt(user, scalarField(body, "submissionId"));
}

// Expects the caller to hold an open transaction, so that the check and the later write see the
// same row. Refuses in order: no id is 400, an unknown one 404, another user's 403. The result is
// a copy; changes to it count only after updateAttempt and a commit.
AttemptRow ExamService::ownedAttempt(const UserRow& user, const std::string& submissionId)
{
    if (submissionId.empty())
        throw ApiError(400, "Identifiant de soumission manquant.");
    std::optional<AttemptRow> attempt = _store.attempt(submissionId);
    if (!attempt)
        throw ApiError(404, "Soumission introuvable.");
    if (attempt->userId != user.id)
        throw ApiError(403, "Cette soumission appartient à un autre compte.");
    return *attempt;
}

// The attempt stores just the exam's id, so the definition is read again here and can be missing
// even though the attempt exists.
Json ExamService::examOf(const AttemptRow& attempt)
{
    std::optional<Json> exam = _store.exam(attempt.examId);
    if (!exam)
        throw ApiError(404, "Examen introuvable.");
    return *exam;
}

} // namespace korvane::devserver
