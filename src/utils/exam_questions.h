#pragma once

#include "utils/json_text.h"

#include <QString>
#include <QtGlobal>

namespace korvane {

// The order of an attempt's questions. Answers are keyed by question id (see
// normalizeQuestionId), never by position, so the order below stays local to the client.

// The seed of an attempt's question order: FNV-1a over the UTF-16 code units of the id,
// kept to 31 bits after every step, never 0. "abc" gives 440920331.
quint32 stableSeedFromSubmissionId(const QString& submissionId);

// Shuffles the question list (a JSON array) in place, the same way for the same submission
// id on every run and every platform, so that a student who reopens an attempt sees the
// questions in the order of the first opening. Fewer than two questions stay as they are.
void applyDeterministicQuestionOrder(Json& questions, const QString& submissionId);

} // namespace korvane
