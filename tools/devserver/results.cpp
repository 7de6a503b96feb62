/*
 * Builds the JSON that shows an attempt to its student, first as a plain summary and then with its
 * results. resultsPayload starts from submissionSummary and adds the score and corrections only
 * when pendingMessage knows no waiting or failed state for the result status. That null return is
 * the single test for "graded", so a new pending status needs a message there, or its marks would
 * be shown.
 */
#include "results.h"

#include "exam_definition.h"
#include "grading.h"
#include "utils/iso_time.h"

namespace korvane::devserver {

namespace {

std::string iso(std::int64_t micros)
{
    return isoUtcFromMicros(micros).toStdString();
}

const char* pendingMessage(const std::string& status)
{
    if (status == "pending_correction")
        return "Vos réponses sont en cours de correction. Les résultats seront disponibles dès que votre "
               "enseignant aura terminé.";
    if (status == "pending_release")
        return "Votre copie est corrigée. Les résultats seront visibles après leur publication par votre "
               "établissement.";
    if (status == "correction_failed")
        return "La correction automatique de cette copie a échoué. Votre enseignant a été prévenu et la reprendra.";
    return nullptr;
}

} // namespace

Json submissionSummary(const AttemptRow& attempt)
{
    Json submission = Json::object();
    submission["id"] = attempt.submissionId;
    submission["examId"] = attempt.examId;
    submission["status"] = attempt.status;
    submission["startedAt"] = iso(attempt.startedAt);
    // An attempt without an end time has no submittedAt key at all, rather than a null one.
    if (attempt.endedAt)
        submission["submittedAt"] = iso(*attempt.endedAt);
    // value() throws on anything but an object, so an unset termination has to be skipped first.
    if (attempt.termination.is_object())
        submission["terminationReason"] = attempt.termination.value("reason", std::string());
    return submission;
}

Json resultsPayload(const AttemptRow& attempt, const Json& exam)
{
    // An attempt with no result status is treated as graded.
    const std::string status = attempt.resultStatus.value_or("graded");
    Json payload = Json::object();
    payload["status"] = status;
    if (const char* message = pendingMessage(status))
        payload["message"] = message;
    Json submission = submissionSummary(attempt);
    const bool graded = pendingMessage(status) == nullptr;
    // A missing score is shown as 0.
    if (graded)
        submission["aiScore"] = pointsValue(attempt.score.value_or(0.0));
    payload["submission"] = std::move(submission);
    payload["exam"] = Json { { "id", exam_definition::id(exam) }, { "title", exam_definition::title(exam) },
        { "durationMinutes", exam_definition::durationMinutes(exam) } };
    // The key is present for every graded attempt, as an empty array when no corrections are
    // stored.
    if (graded)
        payload["corrections"] = attempt.corrections.is_array() ? attempt.corrections : Json::array();
    return payload;
}

} // namespace korvane::devserver
