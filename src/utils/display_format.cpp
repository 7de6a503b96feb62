/*
 * Turns minute counts, second counts and ISO date-times into the short texts the header describes.
 * The schedule is parsed first, each end through localDateTime, and only then assembled from
 * formatFullDate and clock, so an unreadable text can still be handed back untouched. Nothing is
 * kept between calls.
 */
#include "utils/display_format.h"

#include "utils/iso_time.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace korvane {

namespace {

std::optional<QDateTime> localDateTime(const QString& text, const QTimeZone& zone)
{
    const std::optional<qint64> micros = microsFromIso(text);
    if (!micros)
        return std::nullopt;
    // Whole-number division drops what is below a millisecond, which no text here shows.
    return QDateTime::fromMSecsSinceEpoch(*micros / 1000, zone);
}

QString clock(const QDateTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace

QString formatDuration(std::optional<qint64> minutes)
{
    // Zero and negative lengths share the unknown label, so formatMinutes is reached from here
    // with positive values only.
    return !minutes || *minutes <= 0 ? QCoreApplication::translate("DisplayFormat", "Duree") : formatMinutes(*minutes);
}

QString formatMinutes(qint64 minutes)
{
    if (minutes < 60)
        return QCoreApplication::translate("DisplayFormat", "%1 min").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QCoreApplication::translate("DisplayFormat", "%1h").arg(hours);
    // The rest is padded to two digits: 65 gives 1 and 5, hence "1h05".
    return QCoreApplication::translate("DisplayFormat", "%1h%2").arg(hours).arg(rest, 2, 10, QLatin1Char('0'));
}

QString formatCountdown(qint64 seconds)
{
    const qint64 left = std::max<qint64>(seconds, 0);
    // Whole hours are taken out first, as they go in front: 3725 leaves 125, so "02:05", and then
    // "1:" is put before it.
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((left % 3600) / 60, 2, 10, QLatin1Char('0'))
                                          .arg(left % 60, 2, 10, QLatin1Char('0'));
    if (left >= 3600)
        return QStringLiteral("%1:").arg(left / 3600) + minutesAndSeconds;
    return minutesAndSeconds;
}

QString formatFullDate(QDate date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatExamSchedule(const QString& start, const std::optional<QString>& end, const QTimeZone& zone)
{
    const std::optional<QDateTime> from = localDateTime(start, zone);
    if (!from)
        return start;
    const QString startDate = formatFullDate(from->date());
    if (!end)
        return startDate + QLatin1Char(' ') + clock(*from);
    const std::optional<QDateTime> to = localDateTime(*end, zone);
    if (!to)
        return start;
    // The days are compared after conversion to the zone, so one pair of instants can show as one
    // day or as two.
    if (from->date() == to->date())
        return startDate + QStringLiteral(" \u2022 ") + clock(*from) + QLatin1Char('-') + clock(*to);
    return startDate + QLatin1Char(' ') + clock(*from) + QStringLiteral(" - ") + formatFullDate(to->date())
        + QLatin1Char(' ') + clock(*to);
}

} // namespace korvane
