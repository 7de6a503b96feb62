#pragma once

#include "utils/json_text.h"

#include <QString>

namespace korvane {

// The key of a question in the answers map, from its "id": "" when there is none,
// otherwise its text form, so a numeric id 12 and a saved answer under "12" meet.
QString normalizeQuestionId(const Json& value);

// An answers map from whatever the server or a stored draft holds: an object is copied
// with its key order, anything else gives an empty object.
Json normalizeSavedAnswers(const Json& value);

} // namespace korvane
