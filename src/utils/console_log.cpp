#include "utils/console_log.h"

namespace korvane {

Q_LOGGING_CATEGORY(lcApp, "korvane.app")
Q_LOGGING_CATEGORY(lcApi, "korvane.api")
Q_LOGGING_CATEGORY(lcExam, "korvane.exam")
Q_LOGGING_CATEGORY(lcUpdate, "korvane.update")
Q_LOGGING_CATEGORY(lcProctoring, "korvane.proctoring")
Q_LOGGING_CATEGORY(lcPlatform, "korvane.platform")

namespace {

bool isControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029;
}

bool isBidiControl(char16_t unit)
{
    return unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
        || (unit >= 0x2066 && unit <= 0x2069);
}

} // namespace

QString consoleLineText(const QString& line)
{
    QString text;
    text.reserve(line.size());
    for (const QChar character : line) {
        const char16_t unit = character.unicode();
        if (isBidiControl(unit))
            continue;
        text.append(isControl(unit) ? QChar(u' ') : character);
    }
    return text;
}

void writeConsoleLine(ConsoleCategory category, const QString& line)
{
    qCInfo(category).noquote() << consoleLineText(line);
}

} // namespace korvane
