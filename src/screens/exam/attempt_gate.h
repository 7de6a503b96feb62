#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvane {

// The one place that knows where an exam attempt stands. Every way out (hand-in, time-up, quit,
// termination) asks it to leave Running; it refuses a way out that would race the one under way,
// and holds the two that may take over when that one fails: the time-up, and a termination decided
// during a hand-in. The monitors, the sync and the views read the phase; nobody else keeps flags.
class AttemptGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each exam screen has its own")

public:
    enum class AttemptPhase {
        Running, // the student answers; the monitors watch
        Submitting, // the answers are being handed in
        Quitting, // the student quits; the attempt is being ended
        Terminating, // the second violation ended the attempt; the server is being told
        Finished, // the server has ended the attempt
    };
    Q_ENUM(AttemptPhase)

    // What takes over when a hand-in or a quit fails.
    enum class TakeOver { Nothing, TimeUp, Termination };

    using QObject::QObject;

    [[nodiscard]] AttemptPhase phase() const { return _phase; }
    [[nodiscard]] bool isRunning() const { return _phase == AttemptPhase::Running; }
    [[nodiscard]] bool isFinished() const { return _phase == AttemptPhase::Finished; }
    // Violations count while the student answers, and during a hand-in: a screenshot key pressed
    // while the answers travel is still the student's doing.
    [[nodiscard]] bool countsViolations() const
    {
        return _phase == AttemptPhase::Running || _phase == AttemptPhase::Submitting;
    }
    [[nodiscard]] bool isTimeUp() const { return _timeUp; }
    // The student may still ask to quit: running, with time left.
    [[nodiscard]] bool mayQuit() const { return isRunning() && !_timeUp; }

    // The countdown reached zero. True when the time-up is to be handled now; during a hand-in or
    // a quit it waits for that to fail, and a termination or an ended attempt leaves it nothing.
    bool timeRanOut();

    // Each leaves Running, or is refused (false) from any other phase. A quit is refused once the
    // time is up: the time-up wins.
    bool beginSubmission();
    bool beginQuit();
    // At once while running; during a hand-in it is held, and takes over if the hand-in fails;
    // refused otherwise. The details are those of the violation that decided it.
    bool beginTermination(const QString& details);
    [[nodiscard]] const std::optional<QString>& heldTermination() const { return _heldTermination; }

    // A hand-in or a quit that failed: a held termination takes over (the phase is Terminating),
    // otherwise the attempt runs again and a time-up that came meanwhile is due.
    TakeOver failed();
    void finish();

signals:
    void phaseChanged(korvane::AttemptGate::AttemptPhase from, korvane::AttemptGate::AttemptPhase to);

private:
    void _moveTo(AttemptPhase phase);

    AttemptPhase _phase = AttemptPhase::Running;
    bool _timeUp = false;
    std::optional<QString> _heldTermination;
};

using AttemptPhase = AttemptGate::AttemptPhase;

} // namespace korvane
