#pragma once

#include "utils/json_text.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// One exam of the student's list, read once from the server's summary. Text fields keep the
// server's text form (a number title reads "12"); what a screen shows in their absence is the
// screen's choice.
struct ExamSummary {
    // "id" when it is text: the only kind a start request names.
    std::optional<QString> id;
    // "title" in its text form; none when missing or null.
    std::optional<QString> title;
    // "status" in its text form; "new" when missing or null.
    QString status = QStringLiteral("new");
    // "durationMinutes" when it is a whole number.
    std::optional<qint64> durationMinutes;
    // "questionCount", "scheduledStartTime" and "scheduledEndTime" in their text form, when not null.
    std::optional<QString> questionCount;
    std::optional<QString> scheduledStart;
    std::optional<QString> scheduledEnd;
    // A finished exam names its submission: `hasSubmission` when "submissionId" is there and not
    // null, `submissionId` when it is text, the only kind the results screen can open.
    bool hasSubmission = false;
    std::optional<QString> submissionId;

    bool operator==(const ExamSummary&) const = default;
};

// Never throws; a value that is no object reads as a summary with every field absent.
ExamSummary readExamSummary(const Json& exam);

// The objects of a list, in its order; entries of another kind are left out, and a value that is
// no list gives none.
std::vector<ExamSummary> readExamSummaries(const Json& list);

} // namespace korvane
