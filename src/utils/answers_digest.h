#pragma once

#include "utils/json_text.h"

#include <optional>
#include <string>

namespace korvane {

// One canonical text of a JSON value, so that the client and the server can tell that they hold
// the same answers without sending them back: object keys sorted by code point (the byte order
// of their UTF-8), no whitespace, strings escaped as little as JSON allows (", \, and the
// control characters below U+0020, as \b \t \n \f \r or \u00xx), text beyond ASCII left as
// UTF-8, integers in decimal. Array order is kept. Throws Json::type_error for a string that
// is not UTF-8.
std::string canonicalJson(const Json& value);

// The hex SHA-256 (lower case) of the canonical text of an answers map; anything that is not
// an object counts as the empty map.
std::string answersDigest(const Json& answers);

// What the server said it stored when it ended an attempt: "receipt": {"answers": N, "digest"}.
struct HandInReceipt {
    long long answers = 0;
    std::string digest;
};

// The receipt of a submit or terminate response; none when it carries none or one that cannot
// be read.
std::optional<HandInReceipt> readHandInReceipt(const Json& response);

// The receipt the server sends for the answers it stored.
Json handInReceiptFor(const Json& storedAnswers);

// Whether the receipt is that of `sent`: the same digest, and no fewer answers.
bool receiptHolds(const HandInReceipt& receipt, const Json& sent);

} // namespace korvane
