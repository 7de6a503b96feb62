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

// A cursor over the text being read; every step either consumes what it expects or fails.
class IsoReader {
public:
    explicit IsoReader(QStringView text)
        : _text(text)
    {
    }

    [[nodiscard]] bool atEnd() const { return _pos == _text.size(); }

    bool take(QChar expected)
    {
        if (atEnd() || _text[_pos] != expected)
            return false;
        ++_pos;
        return true;
    }

    // Exactly `count` ASCII digits as a number.
    std::optional<int> number(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (atEnd() || !isAsciiDigit(_text[_pos]))
                return std::nullopt;
            value = value * 10 + (_text[_pos].unicode() - u'0');
            ++_pos;
        }
        return value;
    }

    // One or more digits of a fraction of a second, as microseconds. Digits past the
    // microsecond are read and dropped: nothing here is finer than that.
    std::optional<qint64> fractionMicros()
    {
        qint64 micros = 0;
        int digits = 0;
        while (!atEnd() && isAsciiDigit(_text[_pos])) {
            if (digits < 6)
                micros = micros * 10 + (_text[_pos].unicode() - u'0');
            ++digits;
            ++_pos;
        }
        if (digits == 0)
            return std::nullopt;
        for (int i = digits; i < 6; ++i)
            micros *= 10;
        return micros;
    }

private:
    static bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    QStringView _text;
    qsizetype _pos = 0;
};

// The zone designator at the end of a time, as seconds ahead of UTC; no value for local time.
struct Zone {
    bool valid = false;
    std::optional<int> offsetSeconds;
};

Zone readZone(IsoReader& reader)
{
    if (reader.atEnd())
        return { true, std::nullopt };
    if (reader.take(u'Z') || reader.take(u'z'))
        return { true, 0 };
    int sign = 0;
    if (reader.take(u'+'))
        sign = 1;
    else if (reader.take(u'-'))
        sign = -1;
    else
        return {};
    const auto hours = reader.number(2);
    if (!hours || *hours > 23)
        return {};
    int minutes = 0;
    const bool colon = reader.take(u':');
    if (colon || !reader.atEnd()) {
        const auto read = reader.number(2);
        if (!read || *read > 59)
            return {};
        minutes = *read;
    }
    return { true, sign * (*hours * 3600 + minutes * 60) };
}

} // namespace

std::optional<qint64> microsFromIso(const QString& text)
{
    const QString trimmed = text.trimmed();
    IsoReader reader(trimmed);

    const auto year = reader.number(4);
    if (!year || !reader.take(u'-'))
        return std::nullopt;
    const auto month = reader.number(2);
    if (!month || !reader.take(u'-'))
        return std::nullopt;
    const auto day = reader.number(2);
    if (!day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0;
    int minute = 0;
    int second = 0;
    qint64 fraction = 0;
    if (!reader.atEnd()) {
        if (!reader.take(u'T') && !reader.take(u't') && !reader.take(u' '))
            return std::nullopt;
        const auto h = reader.number(2);
        if (!h || !reader.take(u':'))
            return std::nullopt;
        const auto m = reader.number(2);
        if (!m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        if (reader.take(u':')) {
            const auto s = reader.number(2);
            if (!s)
                return std::nullopt;
            second = *s;
            if (reader.take(u'.') || reader.take(u',')) {
                const auto micros = reader.fractionMicros();
                if (!micros)
                    return std::nullopt;
                fraction = *micros;
            }
        }
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    const Zone zone = readZone(reader);
    if (!zone.valid || !reader.atEnd())
        return std::nullopt;

    const QTime time(hour, minute, second);
    const QDateTime moment = zone.offsetSeconds ? QDateTime(date, time, Qt::OffsetFromUTC, *zone.offsetSeconds)
                                                : QDateTime(date, time, Qt::LocalTime);
    // A local time that the clocks skipped (the spring change) names no moment.
    if (!moment.isValid())
        return std::nullopt;
    // What is read here is written back in UTC (a stored draft's times), and must read again:
    // a zone that carries the moment before year 1 or past year 9999 there gives no time.
    static const qint64 earliest = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    static const qint64 latest = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    const qint64 seconds = moment.toSecsSinceEpoch();
    if (seconds < earliest || seconds > latest)
        return std::nullopt;
    return seconds * 1'000'000 + fraction;
}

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
