/*
 * Registers with QML types that are declared elsewhere: each wrapper holds no data and only pairs
 * a foreign type with the name QML knows it by. The enumeration holder becomes a named element
 * that QML cannot create, and the other four become value types with lowercase names.
 */
#pragma once

#include "screens/results/correction_cards.h"
#include "screens/results/results_tone.h"
#include "screens/results/results_values.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The results' value types as QML knows them; the values themselves stay free of QML.
class ResultsToneForeign {
    Q_GADGET
    QML_FOREIGN(korvane::ResultsTone)
    QML_NAMED_ELEMENT(ResultsTone)
    QML_UNCREATABLE("Holds the results' tones only")
};

struct ResultsOverviewForeign {
    Q_GADGET
    QML_FOREIGN(korvane::ResultsOverview)
    QML_VALUE_TYPE(resultsOverview)
};

struct PendingNoticeForeign {
    Q_GADGET
    QML_FOREIGN(korvane::PendingNotice)
    QML_VALUE_TYPE(pendingNotice)
};

struct AnswerSectionForeign {
    Q_GADGET
    QML_FOREIGN(korvane::AnswerSection)
    QML_VALUE_TYPE(answerSection)
};

struct MatchingEntryForeign {
    Q_GADGET
    QML_FOREIGN(korvane::MatchingEntry)
    QML_VALUE_TYPE(matchingEntry)
};

} // namespace korvane
