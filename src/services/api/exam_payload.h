#pragma once

#include "questions/exam_question.h"
#include "utils/json_text.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace korvane {

// Seconds left for the attempt: "remainingSeconds" when it holds a whole number (also a
// negative one, which ends the exam at the first tick), truncated when it is a fraction;
// otherwise the exam's duration in minutes, 30 when it cannot be read, never below 0.
qint64 deriveRemainingSeconds(const Json& payload);

// What the exam screen starts from, read once from the start response. The questions are already
// in the attempt's own order; the answers stay JSON, since the server gets them back unchanged.
struct ExamPayload {
    QString submissionId;
    QList<ExamQuestion> questions;
    Json answers = Json::object();
    qint64 remainingSeconds = 0;
    QString title;
    // When the server last accepted a sync of this attempt, and its clock when it answered, in
    // microseconds since the epoch on the server's clock; none when absent or not an ISO 8601 text.
    std::optional<qint64> lastSyncedAt;
    std::optional<qint64> serverTime;
    // The violations the server was told of for this attempt; none when it does not say.
    std::optional<int> violationCount;

    // Without an attempt to name or a question to show there is no exam to run.
    [[nodiscard]] bool usable() const { return !submissionId.isEmpty() && !questions.isEmpty(); }
};

// The payload's lastSyncedAt on this machine's clock, for comparing with the times of local
// drafts: shifted by how far the payload's serverTime lies from `receivedAt` (our clock when the
// payload arrived), then moved `margin` earlier, since the payload took some time to get here and
// a draft must not lose to a sync that its own time only seems to precede.
std::optional<qint64> lastSyncedOnLocalClock(const ExamPayload& payload, qint64 receivedAt, qint64 margin);

// Reads the start response. The payload is left as it is; the questions are read from a copy of
// its list, reordered for the attempt when the payload is usable.
ExamPayload readExamPayload(const Json& payload);

} // namespace korvane
