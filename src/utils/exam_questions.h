#pragma once

#include "utils/json_text.h"

#include <QString>
#include <QtGlobal>

namespace korvane {

// The exam screen's view of its question list. Answers are keyed by question id (see
// normalizeQuestionId), never by position, so the order below stays local to the client.

// One entry of the question list as a question object; anything that is not an object
// becomes an empty one (a question without id, type or text).
Json normalizeQuestion(const Json& value);

// The seed of an attempt's question order: FNV-1a over the UTF-16 code units of the id,
// kept to 31 bits after every step, never 0. "abc" gives 440920331.
quint32 stableSeedFromSubmissionId(const QString& submissionId);

// Shuffles the question list (a JSON array) in place, the same way for the same submission
// id on every run and every platform, so that a student who reopens an attempt sees the
// questions in the order of the first opening. Fewer than two questions stay as they are.
void applyDeterministicQuestionOrder(Json& questions, const QString& submissionId);

// Whether an answer counts. `answer` is null when the map has no entry; a JSON null counts as
// none too. Code answers count only once they differ from the starting code, ignoring
// surrounding whitespace, and an empty matching "{}" does not count.
bool isQuestionAnswered(const Json& question, const Json* answer);

// How many questions of the list `answers` (an answers map) answers.
int answeredQuestionsCountFor(const Json& questions, const Json& answers);

// Where a resumed exam opens: the first unanswered question, the last one when all are
// answered, 0 for an empty list.
int findResumeQuestionIndex(const Json& questions, const Json& answers);

} // namespace korvane
