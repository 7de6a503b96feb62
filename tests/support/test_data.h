#pragma once

#include "utils/json_text.h"

#include <QFile>
#include <QString>
#include <QStringView>

namespace korvane::test {

// A payload several tests share, read from tests/data/<name>.json. A missing or broken file stops
// the run at once and names it: a test going on with half a payload would fail far from the cause.
inline Json testData(QStringView name)
{
    const QString path = QStringLiteral(KORVANE_TEST_DATA_DIR "/%1.json").arg(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Test data %s cannot be read: %s", qPrintable(path), qPrintable(file.errorString()));
    const QByteArray text = file.readAll();
    Json parsed = Json::parse(text.cbegin(), text.cend(), nullptr, false);
    if (parsed.is_discarded())
        qFatal("Test data %s is not JSON", qPrintable(path));
    return parsed;
}

} // namespace korvane::test
