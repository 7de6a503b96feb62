#pragma once

#include "questions/exam_question.h"
#include "services/exam/local_exam_draft.h"
#include "utils/json_text.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace korvane {

// What the parts of a running exam screen share about the attempt: its identity, its answers,
// and what the integrity monitor has decided. Where the attempt stands is the gate's
// (AttemptGate), not this record's.
struct ExamAttempt {
    QString submissionId;
    QList<ExamQuestion> questions; // in the attempt's own order
    Json answers = Json::object(); // question key -> answer value, as the question views give them

    // Answers changed that the server has not accepted yet.
    bool hasUnsyncedChanges = false;
    // Goes up with every recorded answer, so a sync can tell whether what it sent is still
    // what the student has.
    quint64 answersRevision = 0;

    // Violations drawn so far (the first warns, the second terminates) and a decided
    // termination. Kept in the local draft, so a restart of the client wipes neither.
    DraftIntegrity integrity;

    // An ending request whose answer was lost: the server may already hold the answers it carried.
    // Kept in the local draft; a later 409 or a receipt of other answers says it was taken.
    std::optional<PendingSubmission> pendingSubmission;
};

} // namespace korvane
