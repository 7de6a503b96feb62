#pragma once

#include "services/api/http_client.h"
#include "utils/json_text.h"

#include <optional>

namespace korvane {

// The body as text, decoded by the charset of its "Content-Type": "application/json" without
// a charset is UTF-8, anything else without a usable charset is ISO-8859-1. Bytes that are
// invalid in that charset throw a Failure.
QString decodeBody(const HttpResponse& response);

// A JSON object read from the text, or nothing for any other JSON value or text that
// does not parse. Never throws.
std::optional<Json> tryDecodeMap(const QString& text);

} // namespace korvane
