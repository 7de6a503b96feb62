#pragma once

#include <nlohmann/json.hpp>

namespace korvane::devserver {

using Json = nlohmann::ordered_json;

// The exams of a new database, in list order. Together they hold every question type, in plain
// text and in markup, schedules on one day, across midnight and none, and one exam whose
// questions are malformed so that the client's fallback view shows.
Json seedExamDefinitions();

} // namespace korvane::devserver
