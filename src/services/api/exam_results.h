#pragma once

#include "utils/json_text.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvane {

// The grading of one question, read once from a correction object of the results. Each field
// already holds what the card shows when the server left it out or sent another kind.
struct Correction {
    // Only a JSON true sets a flag: "true" as text, 1 or null leave it false, so an unreadable
    // verdict never shows a question as correct. A correct question wins over a partial one.
    bool isCorrect = false;
    bool isPartial = false;
    // "questionType" in its text form; "unknown" when missing or null.
    QString questionType = QStringLiteral("unknown");
    // Formatted text; "Question" when it is no text.
    QString questionText = QStringLiteral("Question");
    // "pointsEarned" and "maxPoints" in their text form when numbers, as written (trimmed) when
    // text that is not blank; "0" and "100" otherwise.
    QString pointsEarned = QStringLiteral("0");
    QString maxPoints = QStringLiteral("100");
    // The answers as text. A matching answer sent as the object itself, or a number, reads as its
    // JSON text; null and absence read as the empty text.
    QString userAnswer;
    QString correctAnswer;
    // The code a debugging question started from: the first of the usual places holding a JSON
    // string not blank once trimmed, as it is; nothing when none does.
    std::optional<QString> initialCode;
    // Formatted text; "Aucun commentaire." when it is no text.
    QString feedback = QStringLiteral("Aucun commentaire.");

    bool operator==(const Correction&) const = default;
};

// The results of one submission, read once from the payload of the results request.
struct ExamResults {
    // "pending_correction", "pending_release" or "correction_failed" while the results are not
    // there yet; nothing for any other status (one that is no text included).
    std::optional<QString> pendingStatus;
    // The explanation of a pending state: "message" when it is text, else "Veuillez patienter...".
    QString pendingMessage = QStringLiteral("Veuillez patienter...");
    // "submission"."aiScore" in percent: a number, or text that reads as a finite one; 0 otherwise.
    double score = 0.0;
    // "exam"."title" in its text form, untrimmed; nothing when absent or null. An "exam" of
    // another kind counts as an empty one.
    std::optional<QString> examTitle;
    // "exam"."durationMinutes" in whole minutes (a fraction is cut, text that reads as a number
    // counts); 0 when absent, negative or unreadable.
    qint64 durationMinutes = 0;
    // Every entry of "corrections", objects or not; 0 when it is no list.
    qsizetype correctionEntries = 0;
    // The entries that are objects, in their order: one card each.
    std::vector<Correction> corrections;

    bool operator==(const ExamResults&) const = default;
};

// Never throws, whatever the kinds of the fields; a payload that is no object reads as one with
// every field absent.
ExamResults readExamResults(const Json& payload);

} // namespace korvane
