#include "screens/results/results_values.h"

#include "utils/display_format.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

const Json* objectMember(const Json& payload, std::string_view key)
{
    const Json* value = jsonMember(payload, key);
    return value && value->is_object() ? value : nullptr;
}

std::optional<double> numberOf(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value->get<std::string>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    return std::nullopt;
}

const Json& examOf(const Json& payload)
{
    static const Json empty = Json::object();
    const Json* exam = objectMember(payload, "exam");
    return exam ? *exam : empty;
}

} // namespace

std::optional<QString> pendingStatusOf(const Json& payload)
{
    const Json* status = jsonMember(payload, "status");
    if (!status || !status->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(status->get<std::string>());
    if (text == QLatin1String("pending_correction") || text == QLatin1String("pending_release")
        || text == QLatin1String("correction_failed"))
        return text;
    return std::nullopt;
}

std::optional<QString> pendingMessageOf(const Json& payload)
{
    const Json* message = jsonMember(payload, "message");
    if (!message || !message->is_string())
        return std::nullopt;
    return QString::fromStdString(message->get<std::string>());
}

double scoreOf(const Json& payload)
{
    const Json* submission = objectMember(payload, "submission");
    return submission ? numberOf(jsonMember(*submission, "aiScore")).value_or(0.0) : 0.0;
}

int roundedScore(double score)
{
    // std::round already rounds halves away from zero.
    const double rounded = std::round(score);
    if (std::isnan(rounded))
        return 0;
    return rounded > 1e9 ? 1000000000 : rounded < -1e9 ? -1000000000 : static_cast<int>(rounded);
}

qint64 durationMinutesOf(const Json& payload)
{
    const std::optional<double> minutes = numberOf(jsonMember(examOf(payload), "durationMinutes"));
    if (!minutes || *minutes < 0 || *minutes > 1e12)
        return 0;
    return static_cast<qint64>(*minutes);
}

std::optional<QString> examTitleOf(const Json& payload)
{
    const Json* title = jsonMember(examOf(payload), "title");
    if (!title || title->is_null())
        return std::nullopt;
    return jsonText(*title);
}

qsizetype correctionEntriesOf(const Json& payload)
{
    const Json* corrections = jsonMember(payload, "corrections");
    return corrections && corrections->is_array() ? static_cast<qsizetype>(corrections->size()) : 0;
}

qsizetype correctionObjectsOf(const Json& payload)
{
    const Json* corrections = jsonMember(payload, "corrections");
    if (!corrections || !corrections->is_array())
        return 0;
    return std::count_if(corrections->begin(), corrections->end(), [](const Json& entry) { return entry.is_object(); });
}

QString formatResultDuration(qint64 minutes)
{
    return minutes < 1 ? QStringLiteral("--") : formatMinutes(minutes);
}

QString resultsHeadline(bool loading, const std::optional<QString>& pendingStatus, const Json* results)
{
    if (loading)
        return QStringLiteral("Chargement des resultats en cours...");
    if (pendingStatus == QLatin1String("pending_correction"))
        return QStringLiteral("La correction est en cours pour cet examen.");
    if (pendingStatus == QLatin1String("pending_release"))
        return QStringLiteral("La publication des resultats est en attente.");
    if (pendingStatus == QLatin1String("correction_failed"))
        return QStringLiteral("Une erreur est survenue pendant la correction.");
    if (!results)
        return QStringLiteral("Aucune donnee disponible pour cette soumission.");
    const QString details = formatResultDuration(durationMinutesOf(*results)) + QStringLiteral(" - ")
        + QString::number(correctionEntriesOf(*results)) + QStringLiteral(" questions");
    const QString title = examTitleOf(*results).value_or(QString()).trimmed();
    return title.isEmpty() ? details : title + QStringLiteral(" - ") + details;
}

ScoreBand scoreBand(int score)
{
    // Light shades: the score stands on a dark tile.
    static const QColor green(0x32, 0xD5, 0x83);
    static const QColor orange(0xFD, 0xB0, 0x22);
    static const QColor red(0xF9, 0x70, 0x66);
    if (score >= 90)
        return { green, QStringLiteral("Excellente maitrise des notions evaluees.") };
    if (score >= 80)
        return { green, QStringLiteral("Tres bon resultat sur cet examen.") };
    if (score >= 70)
        return { orange, QStringLiteral("Bon resultat avec quelques points a revoir.") };
    if (score >= 60)
        return { orange, QStringLiteral("Resultat correct. Des revisions restent utiles.") };
    return { red, QStringLiteral("Des revisions sont recommandees avant la prochaine evaluation.") };
}

PendingLook pendingLook(const QString& status)
{
    if (status == QLatin1String("pending_release"))
        return { QStringLiteral("En attente de validation"), QColor(0x1D, 0x29, 0x39), QStringLiteral("eye-off") };
    if (status == QLatin1String("correction_failed"))
        return { QStringLiteral("Erreur de correction"), QColor(0xD9, 0x2D, 0x20), QStringLiteral("alert-triangle") };
    return { QStringLiteral("Correction en cours"), QColor(0xDC, 0x68, 0x03), QStringLiteral("hourglass") };
}

} // namespace korvane
