/*
 * Reads members of a JSON value without throwing on a missing key or a value that is no object,
 * and renders values as text. The member readers go through jsonMember, and all text reaches
 * QString through textFromUtf8.
 */
#include "utils/json_text.h"

#include <QStringDecoder>

#include <array>
#include <charconv>

namespace korvane {

QString textFromUtf8(std::string_view utf8)
{
    // The flag keeps a leading byte order mark as U+FEFF in the result instead of dropping it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// The pointer leads into the object itself, so it holds only while that object lives unchanged.
const Json* jsonMember(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

namespace {

std::string shortestFraction(double value)
{
    std::array<char, 32> buffer {};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc {})
        return "NaN";
    std::string text(buffer.data(), end);
    // A fraction keeps looking like one even when its value is whole.
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string jsonTextUtf8(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        // A string is given bare, without quotes or escapes, unlike strings inside the dumped
        // arrays and objects below.
        return value.get_ref<const std::string&>();
    case Json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        // Kept apart from the signed case, as values above the signed 64-bit maximum would not fit
        // there.
        return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return shortestFraction(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
    case Json::value_t::discarded:
        return "null";
    default:
        // Compact, on one line; invalid UTF-8 is replaced, where the default handler would throw.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

QString jsonText(const Json& value)
{
    return textFromUtf8(jsonTextUtf8(value));
}

std::optional<QString> jsonStringMember(const Json& object, std::string_view key)
{
    const Json* value = jsonMember(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return textFromUtf8(value->get_ref<const std::string&>());
}

std::optional<QString> jsonTextMember(const Json& object, std::string_view key)
{
    const Json* value = jsonMember(object, key);
    // Null counts as absent here, although jsonText alone would give "null"; a number 5 gives "5",
    // where jsonStringMember gives nothing.
    if (!value || value->is_null())
        return std::nullopt;
    return jsonText(*value);
}

} // namespace korvane
