/*
 * Checks the French texts shown for an exam's length, its countdown and its time slot. Qt Test
 * runs a slot ending in _data first, then the slot it is named after once per row, handing the
 * values over by column name. Durations and schedules use such tables; the countdown compares
 * directly.
 */
#include "utils/display_format.h"

#include <QtTest>

using namespace korvane;

Q_DECLARE_METATYPE(korvane::Json)

class DisplayFormatTest : public QObject {
    Q_OBJECT

private slots:
    void duration_data()
    {
        // How a server value becomes a number of minutes is the exam list reader's table.
        QTest::addColumn<std::optional<qint64>>("minutes");
        QTest::addColumn<QString>("text");
        // Zero, negative and absent minutes share one placeholder word, so 0 does not come out as
        // "0 min".
        QTest::newRow("zero") << std::optional<qint64>(0) << "Duree";
        QTest::newRow("negative") << std::optional<qint64>(-5) << "Duree";
        QTest::newRow("unknown") << std::optional<qint64>() << "Duree";
        QTest::newRow("45") << std::optional<qint64>(45) << "45 min";
        QTest::newRow("59") << std::optional<qint64>(59) << "59 min";
        QTest::newRow("60") << std::optional<qint64>(60) << "1h";
        // Past an hour the minutes take two digits, 61 = 60 + 1 giving 1h01, while a whole number
        // of hours drops them.
        QTest::newRow("61") << std::optional<qint64>(61) << "1h01";
        QTest::newRow("90") << std::optional<qint64>(90) << "1h30";
        QTest::newRow("120") << std::optional<qint64>(120) << "2h";
    }

    void duration()
    {
        QFETCH(std::optional<qint64>, minutes);
        QFETCH(QString, text);
        QCOMPARE(formatDuration(minutes), text);
    }

    void countdown()
    {
        // 3725 = 1 * 3600 + 2 * 60 + 5. Below 3600 the hour field disappears and the minutes keep
        // two digits, so 125 gives 02:05.
        QCOMPARE(formatCountdown(3725), QStringLiteral("1:02:05"));
        QCOMPARE(formatCountdown(3600), QStringLiteral("1:00:00"));
        QCOMPARE(formatCountdown(3599), QStringLiteral("59:59"));
        QCOMPARE(formatCountdown(125), QStringLiteral("02:05"));
        QCOMPARE(formatCountdown(0), QStringLiteral("00:00"));
        QCOMPARE(formatCountdown(-5), QStringLiteral("00:00"));
    }

    // In Paris (UTC+1 in winter), so the local day is not the UTC one.
    void schedule_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end"); // "-" for none
        QTest::addColumn<QString>("text");
        QTest::newRow("one day") << "2025-03-07T08:00:00Z"
                                 << "2025-03-07T10:00:00Z"
                                 << "07/03/2025 \u2022 09:00-11:00";
        QTest::newRow("across local midnight") << "2025-03-07T22:00:00.000Z"
                                               << "2025-03-08T00:30:00Z"
                                               << "07/03/2025 23:00 - 08/03/2025 01:30";
        // 21:00Z and 23:30Z share a UTC date but fall on 7 and 8 March in Paris, so both dates are
        // written; comparing the days in UTC would give the one-day form.
        QTest::newRow("same UTC day, next local day") << "2025-03-07T21:00:00Z"
                                                      << "2025-03-07T23:30:00Z"
                                                      << "07/03/2025 22:00 - 08/03/2025 00:30";
        QTest::newRow("no end") << "2025-03-07T08:05:00Z"
                                << "-"
                                << "07/03/2025 09:05";
        QTest::newRow("start is no date") << "bientot"
                                          << "2025-03-07T10:00:00Z"
                                          << "bientot";
        // An unreadable end gives back the start exactly as received, whereas a missing end still
        // gets a formatted start.
        QTest::newRow("end is no date") << "2025-03-07T08:00:00Z"
                                        << "plus tard"
                                        << "2025-03-07T08:00:00Z";
    }

    void schedule()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, text);
        const QTimeZone paris("Europe/Paris");
        // Without time zone data for this id the zone is invalid; the row stops here instead of
        // failing on a misleading text.
        QVERIFY(paris.isValid());
        const std::optional<QString> maybeEnd = end == QLatin1String("-") ? std::nullopt : std::optional(end);
        QCOMPARE(formatExamSchedule(start, maybeEnd, paris), text);
    }
};

QTEST_APPLESS_MAIN(DisplayFormatTest)
#include "display_format_test.moc"
