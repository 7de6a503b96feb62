#include "utils/iso_time.h"

#include <QDateTime>

#include <chrono>

namespace korvane {

namespace {

QString isoFromMicros(qint64 micros, bool utc)
{
    // Floor division keeps times before the epoch on the right second.
    qint64 millis = micros / 1000;
    qint64 microsRest = micros % 1000;
    if (microsRest < 0) {
        microsRest += 1000;
        millis -= 1;
    }
    const QDateTime time
        = utc ? QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (microsRest != 0)
        text += QStringLiteral("%1").arg(microsRest, 3, 10, QLatin1Char('0'));
    if (utc)
        text += QLatin1Char('Z');
    return text;
}

} // namespace

QString isoUtcFromMicros(qint64 microsSinceEpoch)
{
    return isoFromMicros(microsSinceEpoch, true);
}

QString isoLocalFromMicros(qint64 microsSinceEpoch)
{
    return isoFromMicros(microsSinceEpoch, false);
}

qint64 nowMicrosSinceEpoch()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace korvane
