#include "utils/console_log.h"

namespace korvane {

Q_LOGGING_CATEGORY(lcKorvane, "korvane")

void writeConsoleLine(const QString& line)
{
    qCInfo(lcKorvane).noquote() << line;
}

} // namespace korvane
