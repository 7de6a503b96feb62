/*
 * Turns exam results and pending status strings into the texts, tones and icon names that the
 * results screen shows. The overview rounds the score first and then bands the rounded number, so
 * the sentence and the colour agree with the digits displayed. The functions share no state, and
 * their texts go through the translation context "ResultsValues".
 */
#include "screens/results/results_values.h"

#include "utils/display_format.h"

#include <QCoreApplication>
#include <cmath>

namespace korvane {

int roundedScore(double score)
{
    // std::round already rounds halves away from zero.
    const double rounded = std::round(score);
    // NaN compares false with both limits below and would reach the int conversion, which is
    // undefined for it.
    if (std::isnan(rounded))
        return 0;
    // Limited before the conversion, since a double outside int's range has no defined int value;
    // infinities stop at the limits too. 89.5 gives 90 and -2.5 gives -3.
    return rounded > 1e9 ? 1000000000 : rounded < -1e9 ? -1000000000 : static_cast<int>(rounded);
}

QString formatResultDuration(qint64 minutes)
{
    return minutes < 1 ? QStringLiteral("--") : formatMinutes(minutes);
}

QString resultsHeadline(bool loading, const std::optional<QString>& pendingStatus, const ExamResults* results)
{
    // The order sets the priority: loading hides a pending status, and a pending status hides the
    // results. An empty or unknown status matches none of the comparisons and falls through to the
    // results.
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
    // 90 minutes and 3 entries give "1h30 - 3 questions"; a blank title is dropped together with
    // its separator.
    const QString details = formatResultDuration(results->durationMinutes) + QStringLiteral(" - ")
        + QString::number(results->correctionEntries) + QStringLiteral(" questions");
    const QString title = results->examTitle.value_or(QString()).trimmed();
    return title.isEmpty() ? details : title + QStringLiteral(" - ") + details;
}

ScoreBand scoreBand(int score)
{
    // Tested from the top down, so each test needs only its lower bound: 85 fails the first and
    // stops at the second. Whatever is below 60, negatives included, reaches the last return.
    if (score >= 90)
        return { ResultsTone::Status::Success,
            QCoreApplication::translate("ResultsValues", "Excellente maitrise des notions evaluees.") };
    if (score >= 80)
        return { ResultsTone::Status::Success,
            QCoreApplication::translate("ResultsValues", "Tres bon resultat sur cet examen.") };
    if (score >= 70)
        return { ResultsTone::Status::Warning,
            QCoreApplication::translate("ResultsValues", "Bon resultat avec quelques points a revoir.") };
    if (score >= 60)
        return { ResultsTone::Status::Warning,
            QCoreApplication::translate("ResultsValues", "Resultat correct. Des revisions restent utiles.") };
    return { ResultsTone::Status::Danger,
        QCoreApplication::translate(
            "ResultsValues", "Des revisions sont recommandees avant la prochaine evaluation.") };
}

ResultsOverview resultsOverview(const ExamResults& results)
{
    const int score = roundedScore(results.score);
    ScoreBand band = scoreBand(score);
    // Only a missing title becomes "Examen"; an empty one stays empty.
    return { results.examTitle.value_or(QCoreApplication::translate("ResultsValues", "Examen")),
        formatResultDuration(results.durationMinutes), QStringLiteral("%1 questions").arg(results.corrections.size()),
        score, band.tone, std::move(band.sentence) };
}

PendingNotice pendingNotice(const QString& status, const QString& message)
{
    if (status == QLatin1String("pending_release"))
        return { QCoreApplication::translate("ResultsValues", "En attente de validation"), message,
            ResultsTone::Status::Neutral, QStringLiteral("eye-off") };
    if (status == QLatin1String("correction_failed"))
        return { QCoreApplication::translate("ResultsValues", "Erreur de correction"), message,
            ResultsTone::Status::Danger, QStringLiteral("alert-triangle") };
    // The fallback for "pending_correction" and for every status not tested above.
    return { QCoreApplication::translate("ResultsValues", "Correction en cours"), message, ResultsTone::Status::Warning,
        QStringLiteral("hourglass") };
}

} // namespace korvane
