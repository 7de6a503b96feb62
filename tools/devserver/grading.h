#pragma once

#include <nlohmann/json.hpp>

#include <optional>

namespace korvane::devserver {

using Json = nlohmann::ordered_json;

// The marker a client stores for a question it could not show.
inline constexpr const char* invalidQuestionMarker = "__korvane_invalid_question__";

struct Grading {
    Json corrections = Json::array(); // one correction object per question, in the exam's order
    bool complete = true; // false while a question waits for a teacher
    std::optional<double> score; // percent, once complete
};

// Grades what a machine can: choices, true/false, tracing and matching questions that have an
// answer key. Text and code answers, and questions without a key, wait for a teacher.
Grading gradeAnswers(const Json& exam, const Json& answers);

// A teacher's marks for the waiting questions: question key to {"pointsEarned", "feedback"}.
void applyTeacherGrades(Grading& grading, const Json& grades);

// Points as the client shows them: whole numbers without a fraction, others to two decimals.
Json pointsValue(double points);

} // namespace korvane::devserver
