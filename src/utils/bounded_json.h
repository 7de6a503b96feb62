#pragma once

#include "utils/json_text.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvane {

// Limits on JSON that comes from outside the process. nlohmann copies, compares and dumps
// values recursively, so a deeply nested document would exhaust the stack long after it parsed;
// it is refused before it ever becomes a value.
constexpr std::size_t kJsonMaxBytes = std::size_t { 16 } << 20;
constexpr int kJsonMaxDepth = 64;

enum class JsonRefusal {
    None,
    Malformed, // not JSON at all
    TooLarge, // more than kJsonMaxBytes of text
    TooDeep, // arrays and objects nested more than kJsonMaxDepth levels
};

struct BoundedJson {
    std::optional<Json> value; // set exactly when refusal is None
    JsonRefusal refusal = JsonRefusal::None;

    [[nodiscard]] bool beyondLimits() const
    {
        return refusal == JsonRefusal::TooLarge || refusal == JsonRefusal::TooDeep;
    }
};

// Parses UTF-8 JSON text, refusing it before parsing when it is too large or nested too deep.
// The whole text is one value: anything but whitespace after it makes the text malformed.
BoundedJson parseBoundedJson(std::string_view text);

// The deepest nesting of arrays and objects in the text, counting stops once past `limit`.
// Brackets inside strings do not count. Text that is not JSON gives some depth, never a failure.
int jsonNestingDepth(std::string_view text, int limit = kJsonMaxDepth);

// Why a text beyond the limits was refused, in French, for a failure's text.
QString jsonRefusalReason(JsonRefusal refusal);

} // namespace korvane
