#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace korvane {

using Json = nlohmann::ordered_json;

// UTF-8 as text, character for character. QString::fromUtf8 (and fromStdString) drops a byte
// order mark at the very start of its input, so a text that begins with U+FEFF would lose it.
QString textFromUtf8(std::string_view utf8);

// The member `key` of an object, or nothing when the value is no object or has no such member.
const Json* jsonMember(const Json& object, std::string_view key);

// The member `key` when it is a JSON string; nothing when it is missing or of another kind.
std::optional<QString> jsonStringMember(const Json& object, std::string_view key);

// The text form (below) of the member `key`; nothing when it is missing or null.
std::optional<QString> jsonTextMember(const Json& object, std::string_view key);

// The text form of a JSON value, as used for ids, titles and points:
// strings as they are, whole numbers in decimal, fractions in the shortest form
// that reads back the same ("7.5", and "7.0" for a fraction that happens to be whole),
// true/false, "null" for null, and compact JSON for objects and arrays.
QString jsonText(const Json& value);

// The same, as UTF-8, for code that stays inside JSON.
std::string jsonTextUtf8(const Json& value);

} // namespace korvane
