#include "questions/views/script_json.h"

#include <QJSEngine>
#include <QJSValueIterator>

namespace korvane {

Json jsonFromScript(const QJSValue& value)
{
    if (value.isString())
        return value.toString().toStdString();
    if (value.isBool())
        return value.toBool();
    if (value.isNumber()) {
        const double number = value.toNumber();
        const auto whole = static_cast<qint64>(number);
        if (static_cast<double>(whole) == number)
            return whole;
        return number;
    }
    if (value.isArray()) {
        Json array = Json::array();
        const int length = value.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < length; ++i)
            array.push_back(jsonFromScript(value.property(quint32(i))));
        return array;
    }
    if (value.isObject() && !value.isCallable() && !value.isVariant() && !value.isQObject()) {
        Json object = Json::object();
        QJSValueIterator it(value);
        while (it.hasNext()) {
            it.next();
            object[it.name().toStdString()] = jsonFromScript(it.value());
        }
        return object;
    }
    return nullptr;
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
