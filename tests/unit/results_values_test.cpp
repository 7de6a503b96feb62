// How a results payload reads: headline, score bands, durations, and fields of other kinds.
#include "screens/results/results_values.h"

#include <QtTest>

#include <cmath>

using namespace korvane;

class ResultsValuesTest : public QObject {
    Q_OBJECT

private slots:
    void formatResultDuration_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << qint64(0) << QStringLiteral("--");
        QTest::newRow("45") << qint64(45) << QStringLiteral("45 min");
        QTest::newRow("65") << qint64(65) << QStringLiteral("1h05");
        QTest::newRow("90") << qint64(90) << QStringLiteral("1h30");
        QTest::newRow("120") << qint64(120) << QStringLiteral("2h");
    }

    void formatResultDuration()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, shown);
        QCOMPARE(korvane::formatResultDuration(minutes), shown);
    }

    void headline_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("headline");
        QTest::newRow("title, duration, every entry counted")
            << QByteArray(R"({"exam":{"title":" Algo ","durationMinutes":45},"corrections":[{},1]})")
            << QStringLiteral("Algo - 45 min - 2 questions");
        QTest::newRow("blank title") << QByteArray(R"({"exam":{"title":"   ","durationMinutes":120}})")
                                     << QStringLiteral("2h - 0 questions");
        QTest::newRow("number title, no exam length") << QByteArray(R"({"exam":{"title":42}})")
                                                      << QStringLiteral("42 - -- - 0 questions");
        QTest::newRow("exam of another kind, fractional and text lengths")
            << QByteArray(R"({"exam":"Algo","corrections":"x"})") << QStringLiteral("-- - 0 questions");
        QTest::newRow("fractional minutes") << QByteArray(R"({"exam":{"durationMinutes":90.7}})")
                                            << QStringLiteral("1h30 - 0 questions");
        QTest::newRow("minutes as text") << QByteArray(R"({"exam":{"durationMinutes":"65"}})")
                                         << QStringLiteral("1h05 - 0 questions");
    }

    void headline()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, headline);
        const Json results = Json::parse(payload.toStdString());
        QCOMPARE(resultsHeadline(false, std::nullopt, &results), headline);
    }

    void headlineBeforeResults()
    {
        QCOMPARE(resultsHeadline(true, QStringLiteral("pending_release"), nullptr),
            QStringLiteral("Chargement des resultats en cours..."));
        QCOMPARE(resultsHeadline(false, std::nullopt, nullptr),
            QStringLiteral("Aucune donnee disponible pour cette soumission."));
    }

    // Bands follow the rounded score; halves go away from zero.
    void scoreBands_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("89.6") << QByteArray(R"({"submission":{"aiScore":89.6}})") << 90 << QStringLiteral("#32d583")
                              << QStringLiteral("Excellente maitrise des notions evaluees.");
        QTest::newRow("79.4") << QByteArray(R"({"submission":{"aiScore":79.4}})") << 79 << QStringLiteral("#fdb022")
                              << QStringLiteral("Bon resultat avec quelques points a revoir.");
        QTest::newRow("59.5") << QByteArray(R"({"submission":{"aiScore":59.5}})") << 60 << QStringLiteral("#fdb022")
                              << QStringLiteral("Resultat correct. Des revisions restent utiles.");
        QTest::newRow("80") << QByteArray(R"({"submission":{"aiScore":80}})") << 80 << QStringLiteral("#32d583")
                            << QStringLiteral("Tres bon resultat sur cet examen.");
        QTest::newRow("absent") << QByteArray(R"({})") << 0 << QStringLiteral("#f97066")
                                << QStringLiteral("Des revisions sont recommandees avant la prochaine evaluation.");
        QTest::newRow("text score") << QByteArray(R"({"submission":{"aiScore":"72.5"}})") << 73
                                    << QStringLiteral("#fdb022")
                                    << QStringLiteral("Bon resultat avec quelques points a revoir.");
        QTest::newRow("submission of another kind") << QByteArray(R"({"submission":[88]})") << 0
                                                    << QStringLiteral("#f97066")
                                                    << QStringLiteral("Des revisions sont recommandees avant la prochaine evaluation.");
    }

    void scoreBands()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, score);
        QFETCH(QString, colour);
        QFETCH(QString, sentence);
        const int rounded = roundedScore(scoreOf(Json::parse(payload.toStdString())));
        QCOMPARE(rounded, score);
        QCOMPARE(scoreBand(rounded).colour.name(), colour);
        QCOMPARE(scoreBand(rounded).sentence, sentence);
        QCOMPARE(roundedScore(-2.5), -3);
        QCOMPARE(roundedScore(std::nan("")), 0);
    }

    void pendingStatus()
    {
        QCOMPARE(pendingStatusOf(Json::parse(R"({"status":"graded"})")), std::nullopt);
        QCOMPARE(pendingStatusOf(Json::parse(R"({"status":["pending_release"]})")), std::nullopt);
        QCOMPARE(pendingStatusOf(Json::parse(R"({"status":"pending_release"})")), QStringLiteral("pending_release"));
    }
};

QTEST_GUILESS_MAIN(ResultsValuesTest)
#include "results_values_test.moc"
