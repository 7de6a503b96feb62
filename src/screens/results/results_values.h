#pragma once

#include "utils/json_text.h"

#include <QColor>
#include <QString>

#include <optional>

namespace korvane {

// How a results payload reads. Fields of another kind than expected never fail: they count as
// absent, so the screen keeps working and shows what it can.

// "pending_correction", "pending_release" or "correction_failed" when the payload says the
// results are not there yet; nothing otherwise (a status that is no text included).
std::optional<QString> pendingStatusOf(const Json& payload);

// The payload's "message" when it is text.
std::optional<QString> pendingMessageOf(const Json& payload);

// "submission"."aiScore": a number, or text that reads as one; 0 otherwise.
double scoreOf(const Json& payload);

// The score shown: the nearest whole number, halves away from zero.
int roundedScore(double score);

// "exam"."durationMinutes" in whole minutes (a fraction is cut); 0 when absent or unreadable.
qint64 durationMinutesOf(const Json& payload);

// "exam"."title" in its text form, untrimmed; nothing when absent or null.
std::optional<QString> examTitleOf(const Json& payload);

// Every entry of "corrections", objects or not.
qsizetype correctionEntriesOf(const Json& payload);
// The entries that are objects: one card each.
qsizetype correctionObjectsOf(const Json& payload);

// "--" under one minute, then "45 min", "2h", "1h05".
QString formatResultDuration(qint64 minutes);

// The line under "Resultats": loading, pending, nothing, or title - duration - question count.
QString resultsHeadline(bool loading, const std::optional<QString>& pendingStatus, const Json* results);

struct ScoreBand {
    QColor colour;
    QString sentence;
};
ScoreBand scoreBand(int score);

struct PendingLook {
    QString title;
    QColor accent;
    QString icon;
};
PendingLook pendingLook(const QString& status);

} // namespace korvane
