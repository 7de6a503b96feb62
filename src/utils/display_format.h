#pragma once

#include "utils/json_text.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace korvane {

// An exam's length in minutes as the lists show it: "45 min", "2h", "1h05"; "Duree" when it is
// unknown or not positive.
QString formatDuration(std::optional<qint64> minutes);

// A positive whole number of minutes: "45 min", "2h", "1h05".
QString formatMinutes(qint64 minutes);

// The exam countdown: "1:02:05" from an hour up, "02:05" below; a negative count shows as zero.
QString formatCountdown(qint64 seconds);

// "07/03/2025".
QString formatFullDate(QDate date);

// An exam's schedule in local time: "07/03/2025 • 09:00-11:00" within one day,
// "07/03/2025 23:00 - 08/03/2025 01:00" across days, the start alone without an end. A start
// or end that is not a date-time gives the start text as it came.
QString formatExamSchedule(
    const QString& start, const std::optional<QString>& end, const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace korvane
