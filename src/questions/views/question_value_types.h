#pragma once

#include "questions/matching_answer.h"
#include "questions/question_factory.h"
#include "questions/stored_answer.h"

#include <QtQml/qqmlregistration.h>

namespace korvane {

// The question model's value types as QML knows them; the model itself stays free of QML.
struct MatchingAnswerForeign {
    Q_GADGET
    QML_FOREIGN(korvane::MatchingAnswer)
    QML_VALUE_TYPE(matchingAnswer)
};

struct StoredAnswerForeign {
    Q_GADGET
    QML_FOREIGN(korvane::StoredAnswer)
    QML_VALUE_TYPE(storedAnswer)
};

struct QuestionViewForeign {
    Q_GADGET
    QML_FOREIGN(korvane::QuestionView)
    QML_VALUE_TYPE(questionView)
};

// The kinds of view, as QuestionView.Mcq and so on.
namespace QuestionViewKinds {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(korvane::QuestionKinds)
QML_NAMED_ELEMENT(QuestionView)
} // namespace QuestionViewKinds

} // namespace korvane
