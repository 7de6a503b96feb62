#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace korvane::devserver {

using Json = nlohmann::ordered_json;

// An exam as this server keeps it: the fields students see, its access and release rules, a
// schedule relative to the current day, and per question the record sent to the client with the
// answer key, points and explanation that stay on the server:
//
//   {"id", "title", "durationMinutes", "access": "open" | "restricted", "release": "immediate" | "teacher",
//    "schedule": {"startDay", "startTime": "HH:MM", "endDay", "endTime"} (optional; days from today),
//    "questions": [{"points", "answer" (optional), "modelAnswer" (optional), "explanation" (optional),
//                   "question": {the record the client shows}}]}
namespace exam_definition {

std::string id(const Json& exam);
std::string title(const Json& exam);
int durationMinutes(const Json& exam);
bool isRestricted(const Json& exam);
bool releasedByTeacher(const Json& exam);
const Json& questions(const Json& exam);

// The records sent to the client, in the exam's order, without anything of the answer key.
Json publicQuestions(const Json& exam);

// The schedule in the local time zone of this machine, as UTC ISO 8601 texts (start, end);
// none for an exam without a schedule.
std::optional<std::pair<std::string, std::string>> scheduleTimes(const Json& exam);

// Microseconds since the epoch of a local wall-clock time ("HH:MM") some days from today.
std::int64_t localTimeMicros(int dayOffset, const std::string& time);

// The key of a question in an answers map: the text form of its "id".
std::string questionKey(const Json& question);

} // namespace exam_definition

} // namespace korvane::devserver
