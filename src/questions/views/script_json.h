#pragma once

#include "utils/json_text.h"

#include <QJSValue>

class QJSEngine;

namespace korvane {

// Answers cross between the question views and the exam controller as script values, not QVariantMaps: a
// matching answer is an ordered map, and QVariantMap would sort its keys.

// Objects keep their property order; undefined, functions and the like become null.
Json jsonFromScript(const QJSValue& value);

// Objects are built in the order of their members.
QJSValue scriptFromJson(QJSEngine& engine, const Json& value);

} // namespace korvane
