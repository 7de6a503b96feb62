/*
 * Drives an IncidentLogger with a scripted clock and checks the records it builds. Each log() call
 * reads the clock twice, first for the id and then for the timestamp, and returns the id, which
 * attachMetadata() later uses to find the record. The tests cover the exact record and console
 * line, ids when the clock stalls or runs backwards, metadata that arrives late or twice, and ids
 * that match no record. Scripts must therefore list their readings in pairs, unless one repeated
 * reading will do.
 */
#include "support/console_capture.h"
#include "utils/incident_logger.h"

#include <QtTest>

#include <deque>

using korvane::IncidentLogger;
using korvane::Json;

namespace {

constexpr qint64 base = 1765789445123456; // 2025-12-15T09:04:05.123456Z

// A clock that gives the readings it was handed, in order, then keeps giving the last one.
class ScriptedClock {
public:
    // Needs at least one reading, since the clock takes the front of the queue without checking
    // that there is one.
    explicit ScriptedClock(std::deque<qint64> readings)
        : _readings(std::move(readings))
    {
    }

    IncidentLogger::Clock clock()
    {
        // The returned function points back at this object, so the ScriptedClock must outlive the
        // logger and stay where it is. The tests declare it first for that reason.
        return [this] {
            const qint64 reading = _readings.front();
            if (_readings.size() > 1)
                _readings.pop_front();
            return reading;
        };
    }

private:
    std::deque<qint64> _readings;
};

QString dumped(const Json& json)
{
    return QString::fromStdString(json.dump());
}

QString text(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

class IncidentLoggerTest : public QObject {
    Q_OBJECT

private slots:
    void recordTakesIdAndTimestampFromTwoReadings()
    {
        // The first call takes base as its id and base + 333 as its time, hence .123789Z. The
        // second takes base + 1000000 as its id; its time is 456 lower, which leaves whole
        // milliseconds, and the timestamp then shows three digits, .123Z, instead of six.
        ScriptedClock readings({ base, base + 333, base + 1000000, base + 1000000 - 456 });
        IncidentLogger logger(readings.clock());
        korvane::test::ConsoleCapture console;

        const QString first = logger.log(QStringLiteral("fullscreen_exit"), QStringLiteral("Fenêtre minimisée"));
        const QString second = logger.log(
            QStringLiteral("screenshot_attempt"), QStringLiteral("Tentative de capture d'écran (Win+Shift+S)"));

        QCOMPARE(first, QStringLiteral("1765789445123456"));
        QCOMPARE(second, QStringLiteral("1765789446123456"));
        // Json::array makes the outer list an array whatever it holds, while an inner list of
        // pairs that start with a string becomes an object.
        const Json expected = Json::array({
            Json { { "id", "1765789445123456" }, { "type", "fullscreen_exit" },
                { "timestamp", "2025-12-15T09:04:05.123789Z" }, { "details", "Fenêtre minimisée" } },
            Json { { "id", "1765789446123456" }, { "type", "screenshot_attempt" },
                { "timestamp", "2025-12-15T09:04:06.123Z" },
                { "details", "Tentative de capture d'écran (Win+Shift+S)" } },
        });
        QCOMPARE(dumped(logger.incidents()), dumped(expected));
        QCOMPARE(console.lines,
            QStringList({ QStringLiteral("INCIDENT LOGGED: fullscreen_exit - Fenêtre minimisée"),
                QStringLiteral("INCIDENT LOGGED: screenshot_attempt - Tentative de capture d'écran (Win+Shift+S)") }));
    }

    // Incidents logged on one clock reading (a minimised window also loses the focus) or
    // after the clock was set back must keep distinct ids, or the second snapshot would
    // land on the first record and the second would never get its own.
    void idsStayDistinctWhenTheClockRepeats_data()
    {
        QTest::addColumn<qint64>("firstReading");
        QTest::addColumn<qint64>("secondReading");
        QTest::addColumn<QString>("secondId");

        // When the reading is not above the last id, the new id is the last one plus one: ...456
        // gives ...457, even with the clock five seconds back. A later reading is used as it is,
        // so base + 10 gives ...466.
        QTest::newRow("same reading") << base << base << QStringLiteral("1765789445123457");
        QTest::newRow("clock set back") << base << base - 5000000 << QStringLiteral("1765789445123457");
        QTest::newRow("clock moves on") << base << base + 10 << QStringLiteral("1765789445123466");
    }

    void idsStayDistinctWhenTheClockRepeats()
    {
        QFETCH(qint64, firstReading);
        QFETCH(qint64, secondReading);
        QFETCH(QString, secondId);
        ScriptedClock readings({ firstReading, firstReading, secondReading, secondReading });
        IncidentLogger logger(readings.clock());

        const QString first = logger.log(QStringLiteral("fullscreen_exit"), QStringLiteral("Fenêtre minimisée"));
        const QString second
            = logger.log(QStringLiteral("focus_lost"), QStringLiteral("Perte de focus (Switch application)"));
        QCOMPARE(second, secondId);

        // Attached in reverse order, so a logger that simply filled the latest or the next record
        // would put the snapshots in the wrong places.
        logger.attachMetadata(second, Json { { "platform", "windows" }, { "snapshot", 2 } });
        logger.attachMetadata(first, Json { { "platform", "windows" }, { "snapshot", 1 } });

        const Json incidents = logger.incidents();
        QCOMPARE(text(incidents[0]["id"]), first);
        QCOMPARE(incidents[0]["metadata"]["snapshot"], Json(1));
        QCOMPARE(text(incidents[1]["id"]), second);
        QCOMPARE(incidents[1]["metadata"]["snapshot"], Json(2));
    }

    void metadataArrivesAfterTheRecord()
    {
        ScriptedClock readings({ base });
        IncidentLogger logger(readings.clock());
        const QString id
            = logger.log(QStringLiteral("focus_lost"), QStringLiteral("Perte de focus (Switch application)"));

        // A request that left before the snapshot was ready carries the record without it.
        const Json before = logger.incidents();
        // The copy taken before must not change with this call: incidents() hands out a snapshot,
        // not a view of the logger's records.
        logger.attachMetadata(id, Json { { "platform", "windows" }, { "timestamp", "early" } });
        QVERIFY(!before[0].contains("metadata"));

        // A second snapshot for the same record replaces the first in place.
        logger.attachMetadata(id, Json { { "platform", "windows" }, { "timestamp", "late" } });
        const Json after = logger.incidents();
        QCOMPARE(after.size(), std::size_t(1));
        // Collects the keys in iteration order, which pins the order of the fields too: metadata
        // comes last, after the four fields written by log().
        QStringList keys;
        for (const auto& [key, value] : after[0].items())
            keys << QString::fromStdString(key);
        QCOMPARE(keys,
            QStringList({ QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("timestamp"),
                QStringLiteral("details"), QStringLiteral("metadata") }));
        QCOMPARE(text(after[0]["metadata"]["timestamp"]), QStringLiteral("late"));
    }

    void unknownIdChangesNothing_data()
    {
        QTest::addColumn<QString>("incidentId");
        QTest::newRow("never logged") << QStringLiteral("1765789445000000");
        QTest::newRow("empty") << QString();
        // The id logged from base without its last digit. The lookup has to compare whole ids, or
        // this would hit the real record.
        QTest::newRow("prefix of a real id") << QStringLiteral("176578944512345");
    }

    void unknownIdChangesNothing()
    {
        QFETCH(QString, incidentId);
        ScriptedClock readings({ base });
        IncidentLogger logger(readings.clock());
        QVERIFY(logger.incidents().empty());
        logger.log(QStringLiteral("focus_lost"), QStringLiteral("Perte de focus (Switch application)"));
        const Json before = logger.incidents();

        logger.attachMetadata(incidentId, Json { { "platform", "windows" } });

        QCOMPARE(logger.incidents(), before);
    }
};

QTEST_GUILESS_MAIN(IncidentLoggerTest)
#include "incident_logger_test.moc"
