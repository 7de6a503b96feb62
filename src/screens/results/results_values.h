#pragma once

#include "screens/results/results_tone.h"
#include "services/api/exam_results.h"

#include <QObject>
#include <QString>

#include <optional>

namespace korvane {

// How the results screen shows the results it has read: the headline, the overview card and the
// pending card.

// The score shown: the nearest whole number, halves away from zero.
int roundedScore(double score);

// "--" under one minute, then "45 min", "2h", "1h05".
QString formatResultDuration(qint64 minutes);

// The line under "Resultats": loading, pending, nothing, or title - duration - question count.
QString resultsHeadline(bool loading, const std::optional<QString>& pendingStatus, const ExamResults* results);

struct ScoreBand {
    ResultsTone::Status tone; // of the digits, on the dark score tile
    QString sentence;
};
ScoreBand scoreBand(int score);

// The score overview above the cards.
struct ResultsOverview {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString duration MEMBER duration FINAL)
    Q_PROPERTY(QString questions MEMBER questions FINAL)
    Q_PROPERTY(int score MEMBER score FINAL)
    Q_PROPERTY(int scoreTone READ scoreToneValue FINAL) // a ResultsTone::Status
    Q_PROPERTY(QString sentence MEMBER sentence FINAL)

public:
    QString title; // untrimmed; "Examen" when the exam names none
    QString duration; // "1h30"
    QString questions; // "3 questions": the correction objects, one card each
    int score = 0; // rounded
    ResultsTone::Status scoreTone = ResultsTone::Status::Danger;

    // Compiled QML (Qt 6.4) cannot read a value type's enumeration property: QML reads the tone as
    // a number, which it compares with ResultsTone's values.
    [[nodiscard]] int scoreToneValue() const { return int(scoreTone); }
    QString sentence;

    bool operator==(const ResultsOverview&) const = default;
};
ResultsOverview resultsOverview(const ExamResults& results);

// The card of a pending state: what is happening, in the colour of its kind.
struct PendingNotice {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString message MEMBER message FINAL)
    Q_PROPERTY(int tone READ toneValue FINAL) // a ResultsTone::Status
    Q_PROPERTY(QString icon MEMBER icon FINAL)

public:
    QString title;
    QString message;
    ResultsTone::Status tone = ResultsTone::Status::Warning; // the icon's and the card's accent

    // Compiled QML (Qt 6.4) cannot read a value type's enumeration property: QML reads the tone as
    // a number, which it compares with ResultsTone's values.
    [[nodiscard]] int toneValue() const { return int(tone); }
    QString icon; // name in the bundled icon set

    bool operator==(const PendingNotice&) const = default;
};
PendingNotice pendingNotice(const QString& status, const QString& message);

} // namespace korvane
