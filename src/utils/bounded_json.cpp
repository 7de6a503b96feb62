#include "utils/bounded_json.h"

#include <QCoreApplication>

namespace korvane {

int jsonNestingDepth(std::string_view text, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            // A stray closing bracket makes the text malformed; the parser says so.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

BoundedJson parseBoundedJson(std::string_view text)
{
    if (text.size() > kJsonMaxBytes)
        return { std::nullopt, JsonRefusal::TooLarge };
    // The parser takes a NUL byte for the end of the text, so `{"a":1}\0anything` would read as
    // {"a":1}. No NUL byte belongs anywhere in JSON (inside a string it must be escaped), so its
    // presence alone makes the text malformed, and the whole text is what gets judged.
    if (text.find('\0') != std::string_view::npos)
        return { std::nullopt, JsonRefusal::Malformed };
    if (jsonNestingDepth(text) > kJsonMaxDepth)
        return { std::nullopt, JsonRefusal::TooDeep };
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return { std::nullopt, JsonRefusal::Malformed };
    return { std::move(value), JsonRefusal::None };
}

QString jsonRefusalReason(JsonRefusal refusal)
{
    switch (refusal) {
    case JsonRefusal::TooLarge:
        return QCoreApplication::translate("BoundedJson", "plus de %1 Mio de JSON").arg(kJsonMaxBytes >> 20);
    case JsonRefusal::TooDeep:
        return QCoreApplication::translate("BoundedJson", "JSON imbriqué sur plus de %1 niveaux").arg(kJsonMaxDepth);
    case JsonRefusal::Malformed:
        return QCoreApplication::translate("BoundedJson", "JSON mal formé");
    case JsonRefusal::None:
        break;
    }
    return {};
}

} // namespace korvane
