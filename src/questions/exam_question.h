#pragma once

#include "questions/question_factory.h"
#include "utils/json_text.h"

#include <QList>
#include <QString>

namespace korvane {

// One question of an exam, read once from its entry of the payload's question list.
struct ExamQuestion {
    // What the exam screen shows: the question's key, its type, its statement and the factory's
    // decision of which view shows it.
    QuestionView view;
    // Coding and debugging: the text an answer must differ from to count, surrounding white space
    // aside (the starting code, whatever the shape of the options); empty for the other types.
    QString startingCode;

    // The answers map's key for the question.
    [[nodiscard]] const QString& key() const { return view.key; }
    // The question's own type name, "mcq" when it names none.
    [[nodiscard]] const QString& type() const { return view.type; }

    friend bool operator==(const ExamQuestion&, const ExamQuestion&) = default;
};

// Reads one entry of the question list. An entry that is not an object reads as a question
// without id, type or text; a shape its type does not accept gives the invalid view, never a
// failure.
ExamQuestion readExamQuestion(const Json& entry);

// Whether an answer counts. `answer` is null when the map has no entry; a JSON null counts as
// none too. Code answers count only once they differ from the starting code, ignoring
// surrounding whitespace, and an empty matching "{}" does not count.
bool isQuestionAnswered(const ExamQuestion& question, const Json* answer);

// How many questions of the list `answers` (an answers map) answers.
int answeredQuestionsCountFor(const QList<ExamQuestion>& questions, const Json& answers);

// Where a resumed exam opens: the first unanswered question, the last one when all are
// answered, 0 for an empty list.
int findResumeQuestionIndex(const QList<ExamQuestion>& questions, const Json& answers);

} // namespace korvane
