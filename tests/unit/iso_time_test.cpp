/*
 * Checks that microseconds since the epoch turn into ISO 8601 text and back without loss, in UTC
 * and in local time. The process is first pinned to one time zone, on which the expected local
 * texts depend. One table runs both ways, number to text and back; a second feeds the reader alone
 * with looser spellings and with texts it must refuse. A last check ties the clock to the same
 * unit.
 */
#include "utils/iso_time.h"

#include <QtTest>

#include <ctime>
#include <optional>

// Columns of test data pass through Qt's meta-type system, which learns of the optional here, at
// global scope.
Q_DECLARE_METATYPE(std::optional<qint64>)

class IsoTimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with daylight saving, so the local form is really converted.
        qputenv("TZ", "Europe/Paris");
        // Changing the variable alone may leave the C library on a zone it has already read; this
        // makes it read TZ again.
        tzset();
    }

    void forms_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("local");

        QTest::newRow("epoch") << qint64(0) << "1970-01-01T00:00:00.000Z"
                               << "1970-01-01T01:00:00.000";
        QTest::newRow("milliseconds only") << qint64(1765789445123000) << "2025-12-15T09:04:05.123Z"
                                           << "2025-12-15T10:04:05.123";
        QTest::newRow("microseconds shown") << qint64(1765789445123456) << "2025-12-15T09:04:05.123456Z"
                                            << "2025-12-15T10:04:05.123456";
        // The fraction is padded on the left: 7 microseconds must read .000007, as .7 would be
        // 700000.
        QTest::newRow("leading zero microseconds") << qint64(1765789445000007) << "2025-12-15T09:04:05.000007Z"
                                                   << "2025-12-15T10:04:05.000007";
        QTest::newRow("summer time") << qint64(1751371200500000) << "2025-07-01T12:00:00.500Z"
                                     << "2025-07-01T14:00:00.500";
        // Seconds are rounded down, not towards zero: -1 is second -1 plus 999999 microseconds,
        // hence 23:59:59.999999 of the day before.
        QTest::newRow("before the epoch") << qint64(-1) << "1969-12-31T23:59:59.999999Z"
                                          << "1970-01-01T00:59:59.999999";
    }

    void forms()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, utc);
        QFETCH(QString, local);
        QCOMPARE(korvane::isoUtcFromMicros(micros), utc);
        QCOMPARE(korvane::isoLocalFromMicros(micros), local);
        // What we write, we read back to the microsecond.
        QCOMPARE(korvane::microsFromIso(utc), micros);
        // The local text carries no offset, so it reads back to one instant except in the hour
        // repeated in autumn; no row falls in that hour.
        QCOMPARE(korvane::microsFromIso(local), micros);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("micros");

        const qint64 base = 1765789445000000; // 2025-12-15T09:04:05Z
        QTest::newRow("no fraction") << "2025-12-15T09:04:05Z" << std::optional(base);
        QTest::newRow("one fraction digit") << "2025-12-15T09:04:05.5Z" << std::optional(base + 500000);
        // Digits after the sixth are dropped without rounding, which would have given 123457.
        QTest::newRow("nanoseconds cut to micros") << "2025-12-15T09:04:05.123456789Z" << std::optional(base + 123456);
        QTest::newRow("offset with colon") << "2025-12-15T10:04:05.25+01:00" << std::optional(base + 250000);
        QTest::newRow("negative offset") << "2025-12-15T04:04:05-0500" << std::optional(base);
        QTest::newRow("offset hours only") << "2025-12-15T11:04:05+02" << std::optional(base);
        QTest::newRow("space and lower z") << "2025-12-15 09:04:05z" << std::optional(base);
        QTest::newRow("no seconds") << "2025-12-15T09:04Z" << std::optional(base - 5000000);
        QTest::newRow("surrounding blanks") << " 2025-12-15T09:04:05Z\n" << std::optional(base);
        QTest::newRow("no designator is local") << "2025-12-15T10:04:05" << std::optional(base);
        // 36245 is 10:04:05 in seconds, the local time of base, so what is left is midnight in
        // Paris, 23:00 UTC the day before.
        QTest::newRow("date is local midnight") << "2025-12-15" << std::optional(base - qint64(36245) * 1000000);
        QTest::newRow("first moment of year 1") << "0001-01-01T00:00:00Z" << std::optional(qint64(-62135596800000000));
        QTest::newRow("last moment of year 9999")
            << "9999-12-31T23:59:59.999999Z" << std::optional(qint64(253402300799999999));

        // An empty optional is the refusal; zero could not serve, being the epoch itself.
        const std::optional<qint64> none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("null text") << "null" << none;
        QTest::newRow("month 13") << "2025-13-01T00:00:00Z" << none;
        QTest::newRow("not a leap year") << "2025-02-29T00:00:00Z" << none;
        QTest::newRow("hour 24") << "2025-12-15T24:00:00Z" << none;
        QTest::newRow("dot without digits") << "2025-12-15T09:04:05.Z" << none;
        QTest::newRow("one-digit offset") << "2025-12-15T09:04:05+1" << none;
        QTest::newRow("trailing text") << "2025-12-15T09:04:05Zx" << none;
        QTest::newRow("other date order") << "15/12/2025 09:04:05" << none;
        // In UTC these fall in year 0 and year 10000, which no four-digit text written back holds.
        QTest::newRow("before year 1 in UTC") << "0001-01-01T00:30:00+01:00" << none;
        QTest::newRow("past year 9999 in UTC") << "9999-12-31T23:59:59-00:01" << none;
        QTest::newRow("digits beyond ASCII") << QStringLiteral("2025-12-15T09:04:0\u0665Z") << none;
    }

    void reading()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, micros);
        QCOMPARE(korvane::microsFromIso(text), micros);
    }

    void nowIsMicroseconds()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
        const qint64 now = korvane::nowMicrosSinceEpoch();
        QVERIFY(now >= before);
        // Sixteen digits cover 2001 to 2286 in microseconds; milliseconds would give 13 and
        // nanoseconds 19.
        QCOMPARE(QString::number(now).size(), 16);
    }
};

QTEST_APPLESS_MAIN(IsoTimeTest)
#include "iso_time_test.moc"
