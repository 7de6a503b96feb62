#pragma once

#include "utils/json_text.h"

#include <QJSValue>

class QJSEngine;

namespace korvane {

// Answers cross between the question views and the exam controller as script values, not QVariantMaps: a
// matching answer is an ordered map, and QVariantMap would sort its keys.

// Objects keep their property order; undefined, functions and the like become null, and so does
// anything nested deeper than JSON from outside may be (a value that contains itself included).
Json jsonFromScript(const QJSValue& value);

// A script number as JSON: a whole number within ±2^53 as an integer, any other finite number
// as a double, NaN and the infinities as null.
Json jsonFromScriptNumber(double number);

// Objects are built in the order of their members.
QJSValue scriptFromJson(QJSEngine& engine, const Json& value);

} // namespace korvane
