#pragma once

#include "services/api/http_client.h"
#include "utils/failure.h"
#include "utils/json_text.h"

#include <optional>

namespace korvane {

// The body as text, decoded by the charset of its "Content-Type": "application/json" without
// a charset is UTF-8, anything else without a usable charset is ISO-8859-1. Bytes that are
// invalid in that charset, or a body of more than kJsonMaxBytes, throw a Failure.
QString decodeBody(const HttpResponse& response);

// The failure of an answer the client cannot read, giving why. Worded so the friendly mapping,
// which drops the first "Exception: ", leaves a sentence.
Failure unreadableResponse(const QString& reason);

// A JSON object read from the text, or nothing for any other JSON value or text that
// does not parse. JSON beyond the limits of bounded_json.h throws a Failure: a server that
// sends it is refused, never given the benefit of "no object".
std::optional<Json> tryDecodeMap(const QString& text);

// At most this many characters of what the server sent travel in a failure or a console line.
constexpr qsizetype kServerQuoteMaxChars = 200;

// The server's text as the client quotes it: the first kServerQuoteMaxChars characters (code
// points, never half of a pair), followed by "…" when there was more. An error page of
// megabytes would otherwise land whole in a console line.
QString quotedServerText(const QString& text);

} // namespace korvane
