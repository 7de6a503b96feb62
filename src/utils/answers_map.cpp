#include "utils/answers_map.h"

namespace korvane {

QString normalizeQuestionId(const Json& value)
{
    return value.is_null() || value.is_discarded() ? QString() : jsonText(value);
}

Json normalizeSavedAnswers(const Json& value)
{
    // JSON object keys are text already; only the shape needs checking.
    return value.is_object() ? value : Json::object();
}

} // namespace korvane
