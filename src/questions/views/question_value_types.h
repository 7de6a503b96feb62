#pragma once

#include "questions/matching_answer.h"

#include <QtQml/qqmlregistration.h>

namespace korvane {

// The question model's value types as QML knows them; the model itself stays free of QML.
struct MatchingAnswerForeign {
    Q_GADGET
    QML_FOREIGN(korvane::MatchingAnswer)
    QML_VALUE_TYPE(matchingAnswer)
};

} // namespace korvane
