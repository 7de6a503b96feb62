#include "utils/console_log.h"

namespace korvane {

Q_LOGGING_CATEGORY(lcApp, "korvane.app")
Q_LOGGING_CATEGORY(lcApi, "korvane.api")
Q_LOGGING_CATEGORY(lcExam, "korvane.exam")
Q_LOGGING_CATEGORY(lcUpdate, "korvane.update")
Q_LOGGING_CATEGORY(lcProctoring, "korvane.proctoring")
Q_LOGGING_CATEGORY(lcPlatform, "korvane.platform")

void writeConsoleLine(ConsoleCategory category, const QString& line)
{
    qCInfo(category).noquote() << line;
}

} // namespace korvane
