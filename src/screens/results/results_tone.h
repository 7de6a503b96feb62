#pragma once

#include <QObject>

namespace korvane {

// What the results screen colours, said by meaning: the views give each value its Theme colour,
// so the palette of the screen is decided in one place, next to the rest of the look. A class
// rather than a namespace: compiled QML (Qt 6.4) finds enumerations only through an object type.
class ResultsTone : public QObject {
    Q_OBJECT

public:
    // A correction card's verdict on the answer: its accent, tinted tile, border and icon.
    enum class Verdict { Correct, Partial, Wrong };
    Q_ENUM(Verdict)

    // Which answer a section of a card shows: the code the student started from, theirs, or the
    // expected one.
    enum class Answer { InitialCode, Student, Expected };
    Q_ENUM(Answer)

    // How good or bad a state is: the pending card's accent, the colour of the final score.
    enum class Status { Neutral, Success, Warning, Danger };
    Q_ENUM(Status)
};

} // namespace korvane
