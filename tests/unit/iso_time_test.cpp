#include "utils/iso_time.h"

#include <QtTest>

#include <ctime>

class IsoTimeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with daylight saving, so the local form is really converted.
        qputenv("TZ", "Europe/Paris");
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
        QTest::newRow("leading zero microseconds") << qint64(1765789445000007) << "2025-12-15T09:04:05.000007Z"
                                                   << "2025-12-15T10:04:05.000007";
        QTest::newRow("summer time") << qint64(1751371200500000) << "2025-07-01T12:00:00.500Z"
                                     << "2025-07-01T14:00:00.500";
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
    }

    void nowIsMicroseconds()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
        const qint64 now = korvane::nowMicrosSinceEpoch();
        QVERIFY(now >= before);
        QCOMPARE(QString::number(now).size(), 16);
    }
};

QTEST_APPLESS_MAIN(IsoTimeTest)
#include "iso_time_test.moc"
