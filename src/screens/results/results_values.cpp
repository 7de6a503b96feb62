#include "screens/results/results_values.h"

#include "utils/display_format.h"

#include <QCoreApplication>
#include <cmath>

namespace korvane {

int roundedScore(double score)
{
    // std::round already rounds halves away from zero.
    const double rounded = std::round(score);
    if (std::isnan(rounded))
        return 0;
    return rounded > 1e9 ? 1000000000 : rounded < -1e9 ? -1000000000 : static_cast<int>(rounded);
}

QString formatResultDuration(qint64 minutes)
{
    return minutes < 1 ? QStringLiteral("--") : formatMinutes(minutes);
}

QString resultsHeadline(bool loading, const std::optional<QString>& pendingStatus, const ExamResults* results)
{
    if (loading)
        return QCoreApplication::translate("ResultsValues", "Chargement des resultats en cours...");
    if (pendingStatus == QLatin1String("pending_correction"))
        return QCoreApplication::translate("ResultsValues", "La correction est en cours pour cet examen.");
    if (pendingStatus == QLatin1String("pending_release"))
        return QCoreApplication::translate("ResultsValues", "La publication des resultats est en attente.");
    if (pendingStatus == QLatin1String("correction_failed"))
        return QCoreApplication::translate("ResultsValues", "Une erreur est survenue pendant la correction.");
    if (!results)
        return QCoreApplication::translate("ResultsValues", "Aucune donnee disponible pour cette soumission.");
    const QString details = formatResultDuration(results->durationMinutes) + QStringLiteral(" - ")
        + QString::number(results->correctionEntries) + QStringLiteral(" questions");
    const QString title = results->examTitle.value_or(QString()).trimmed();
    return title.isEmpty() ? details : title + QStringLiteral(" - ") + details;
}

ScoreBand scoreBand(int score)
{
    // Light shades: the score stands on a dark tile.
    static const QColor green(0x32, 0xD5, 0x83);
    static const QColor orange(0xFD, 0xB0, 0x22);
    static const QColor red(0xF9, 0x70, 0x66);
    if (score >= 90)
        return { green, QCoreApplication::translate("ResultsValues", "Excellente maitrise des notions evaluees.") };
    if (score >= 80)
        return { green, QCoreApplication::translate("ResultsValues", "Tres bon resultat sur cet examen.") };
    if (score >= 70)
        return { orange, QCoreApplication::translate("ResultsValues", "Bon resultat avec quelques points a revoir.") };
    if (score >= 60)
        return { orange,
            QCoreApplication::translate("ResultsValues", "Resultat correct. Des revisions restent utiles.") };
    return { red,
        QCoreApplication::translate(
            "ResultsValues", "Des revisions sont recommandees avant la prochaine evaluation.") };
}

ResultsOverview resultsOverview(const ExamResults& results)
{
    const int score = roundedScore(results.score);
    ScoreBand band = scoreBand(score);
    return { results.examTitle.value_or(QCoreApplication::translate("ResultsValues", "Examen")),
        formatResultDuration(results.durationMinutes), QStringLiteral("%1 questions").arg(results.corrections.size()),
        score, band.colour, std::move(band.sentence) };
}

PendingNotice pendingNotice(const QString& status, const QString& message)
{
    if (status == QLatin1String("pending_release"))
        return { QCoreApplication::translate("ResultsValues", "En attente de validation"), message,
            QColor(0x1D, 0x29, 0x39), QStringLiteral("eye-off") };
    if (status == QLatin1String("correction_failed"))
        return { QCoreApplication::translate("ResultsValues", "Erreur de correction"), message,
            QColor(0xD9, 0x2D, 0x20), QStringLiteral("alert-triangle") };
    return { QCoreApplication::translate("ResultsValues", "Correction en cours"), message, QColor(0xDC, 0x68, 0x03),
        QStringLiteral("hourglass") };
}

} // namespace korvane
