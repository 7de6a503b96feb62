#pragma once

#include <QLoggingCategory>
#include <QString>

namespace korvane {

// Every console line of the client goes through this category, one line per event.
// Never pass a token, a password or an answer text.
Q_DECLARE_LOGGING_CATEGORY(lcKorvane)

void writeConsoleLine(const QString& line);

} // namespace korvane
