#pragma once

#include "utils/json_text.h"

#include <QString>
#include <QtGlobal>

namespace korvane {

// What the parts of a running exam screen share: the attempt's identity, its answers, and the
// flags that make every monitor and the sync stand still while the attempt is being ended.
struct ExamAttempt {
    QString submissionId;
    Json questions = Json::array(); // in the attempt's own order
    Json answers = Json::object(); // question key -> answer value, as the question views give them

    // Answers changed that the server has not accepted yet.
    bool hasUnsyncedChanges = false;
    // Goes up with every recorded answer, so a sync can tell whether what it sent is still
    // what the student has.
    quint64 answersRevision = 0;

    // Integrity violations drawn so far: the first warns, the second terminates. Kept in the
    // local draft, so a restart of the client does not start the count again.
    int violationCount = 0;

    bool isSubmitting = false; // a submission or a quit is under way
    bool isTerminating = false; // ended by the second violation, or a quit is under way
    bool examFinished = false; // the server has ended the attempt
    bool proctoringStopped = false;

    // Window events, integrity ticks, connectivity reports and unforced syncs do nothing meanwhile.
    [[nodiscard]] bool isBeingEnded() const { return isSubmitting || isTerminating || examFinished; }
};

} // namespace korvane
