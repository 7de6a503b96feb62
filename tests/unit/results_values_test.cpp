// How the results screen shows what it read: headline, overview, score bands, durations, pending cards.
#include "screens/results/results_values.h"

#include <QtTest>

#include <cmath>

using namespace korvane;

Q_DECLARE_METATYPE(korvane::ExamResults)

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
        QTest::addColumn<ExamResults>("results");
        QTest::addColumn<QString>("headline");
        QTest::newRow("title trimmed, every entry counted")
            << ExamResults { .examTitle = QStringLiteral(" Algo "), .durationMinutes = 45, .correctionEntries = 2 }
            << QStringLiteral("Algo - 45 min - 2 questions");
        QTest::newRow("blank title") << ExamResults { .examTitle = QStringLiteral("   "), .durationMinutes = 120 }
                                     << QStringLiteral("2h - 0 questions");
        QTest::newRow("no title, no length") << ExamResults {} << QStringLiteral("-- - 0 questions");
        QTest::newRow("number title") << ExamResults { .examTitle = QStringLiteral("42"), .durationMinutes = 90 }
                                      << QStringLiteral("42 - 1h30 - 0 questions");
    }

    void headline()
    {
        QFETCH(ExamResults, results);
        QFETCH(QString, headline);
        QCOMPARE(resultsHeadline(false, std::nullopt, &results), headline);
        // A pending status wins over any results.
        QCOMPARE(resultsHeadline(false, QStringLiteral("pending_correction"), &results),
            QStringLiteral("La correction est en cours pour cet examen."));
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
        QTest::addColumn<double>("aiScore");
        QTest::addColumn<int>("score");
        QTest::addColumn<ResultsTone::Status>("tone");
        QTest::addColumn<QString>("sentence");
        const ResultsTone::Status success = ResultsTone::Status::Success;
        const ResultsTone::Status warning = ResultsTone::Status::Warning;
        QTest::newRow("89.6") << 89.6 << 90 << success << QStringLiteral("Excellente maitrise des notions evaluees.");
        QTest::newRow("79.4") << 79.4 << 79 << warning << QStringLiteral("Bon resultat avec quelques points a revoir.");
        QTest::newRow("59.5") << 59.5 << 60 << warning
                              << QStringLiteral("Resultat correct. Des revisions restent utiles.");
        QTest::newRow("80") << 80.0 << 80 << success << QStringLiteral("Tres bon resultat sur cet examen.");
        QTest::newRow("72.5") << 72.5 << 73 << warning << QStringLiteral("Bon resultat avec quelques points a revoir.");
        QTest::newRow("none") << 0.0 << 0 << ResultsTone::Status::Danger
                              << QStringLiteral("Des revisions sont recommandees avant la prochaine evaluation.");
    }

    void scoreBands()
    {
        QFETCH(double, aiScore);
        QFETCH(int, score);
        QFETCH(ResultsTone::Status, tone);
        QFETCH(QString, sentence);
        const int rounded = roundedScore(aiScore);
        QCOMPARE(rounded, score);
        QCOMPARE(scoreBand(rounded).tone, tone);
        QCOMPARE(scoreBand(rounded).sentence, sentence);
        QCOMPARE(roundedScore(-2.5), -3);
        QCOMPARE(roundedScore(std::nan("")), 0);
        QCOMPARE(roundedScore(1e300), 1000000000);
    }

    // The overview counts the correction objects and shows the untrimmed title, or "Examen".
    void overview()
    {
        ExamResults results { .score = 89.6,
            .examTitle = QStringLiteral("  "),
            .durationMinutes = 65,
            .correctionEntries = 3,
            .corrections = { Correction {}, Correction {} } };
        ResultsOverview overview = resultsOverview(results);
        QCOMPARE(overview.title, QStringLiteral("  "));
        QCOMPARE(overview.duration, QStringLiteral("1h05"));
        QCOMPARE(overview.questions, QStringLiteral("2 questions"));
        QCOMPARE(overview.score, 90);
        QCOMPARE(overview.scoreTone, ResultsTone::Status::Success);
        QCOMPARE(overview.sentence, QStringLiteral("Excellente maitrise des notions evaluees."));
        overview = resultsOverview(ExamResults {});
        QCOMPARE(overview.title, QStringLiteral("Examen"));
        QCOMPARE(overview.duration, QStringLiteral("--"));
        QCOMPARE(overview.questions, QStringLiteral("0 questions"));
        QCOMPARE(overview.score, 0);
    }

    void pendingNotices_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<ResultsTone::Status>("tone");
        QTest::addColumn<QString>("icon");
        QTest::newRow("correction") << "pending_correction"
                                    << "Correction en cours" << ResultsTone::Status::Warning << "hourglass";
        QTest::newRow("release") << "pending_release"
                                 << "En attente de validation" << ResultsTone::Status::Neutral << "eye-off";
        QTest::newRow("failed") << "correction_failed"
                                << "Erreur de correction" << ResultsTone::Status::Danger << "alert-triangle";
    }

    void pendingNotices()
    {
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(ResultsTone::Status, tone);
        QFETCH(QString, icon);
        const PendingNotice notice = pendingNotice(status, QStringLiteral("Bientot."));
        QCOMPARE(notice.title, title);
        QCOMPARE(notice.message, QStringLiteral("Bientot."));
        QCOMPARE(notice.tone, tone);
        QCOMPARE(notice.icon, icon);
    }
};

QTEST_GUILESS_MAIN(ResultsValuesTest)
#include "results_values_test.moc"
