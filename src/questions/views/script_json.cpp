#include "questions/views/script_json.h"

#include "utils/bounded_json.h"

#include <QJSEngine>
#include <QJSValueIterator>

#include <cmath>
#include <cstdint>

namespace korvane {

namespace {

Json jsonFromScript(const QJSValue& value, int depth)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return jsonFromScriptNumber(value.toNumber());
    // A value that refers to itself, or one nested past what any JSON from outside may be, ends in
    // null rather than in an exhausted stack.
    if (depth >= kJsonMaxDepth)
        return nullptr;
    if (value.isArray()) {
        Json array = Json::array();
        const quint32 length = value.property(QStringLiteral("length")).toUInt();
        for (quint32 i = 0; i < length; ++i)
            array.push_back(jsonFromScript(value.property(i), depth + 1));
        return array;
    }
    if (value.isObject() && !value.isCallable() && !value.isVariant() && !value.isQObject()) {
        Json object = Json::object();
        QJSValueIterator it(value);
        while (it.hasNext()) {
            it.next();
            object[it.name().toStdString()] = jsonFromScript(it.value(), depth + 1);
        }
        return object;
    }
    return nullptr;
}

} // namespace

Json jsonFromScriptNumber(double number)
{
    // As JSON.stringify does: JSON has no NaN or infinity.
    if (!std::isfinite(number))
        return nullptr;
    // Whole numbers within 2^53 are exact in both forms; past it a double no longer says which
    // whole number it was, and the cast past 2^63 would be undefined: it stays a double.
    constexpr double exactWholeLimit = 9007199254740992.0; // 2^53
    if (std::trunc(number) == number && std::fabs(number) <= exactWholeLimit)
        return static_cast<std::int64_t>(number);
    return number;
}

Json jsonFromScript(const QJSValue& value)
{
    return jsonFromScript(value, 0);
}

QJSValue scriptFromJson(QJSEngine& engine, const Json& value)
{
    if (value.is_string())
        return QJSValue(QString::fromStdString(value.get<std::string>()));
    if (value.is_boolean())
        return QJSValue(value.get<bool>());
    if (value.is_number())
        return QJSValue(value.get<double>());
    if (value.is_array()) {
        QJSValue array = engine.newArray(quint32(value.size()));
        quint32 index = 0;
        for (const Json& element : value)
            array.setProperty(index++, scriptFromJson(engine, element));
        return array;
    }
    if (value.is_object()) {
        QJSValue object = engine.newObject();
        for (const auto& [key, member] : value.items())
            object.setProperty(QString::fromStdString(key), scriptFromJson(engine, member));
        return object;
    }
    return QJSValue(QJSValue::NullValue);
}

} // namespace korvane
