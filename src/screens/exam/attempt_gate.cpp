/*
 * Arbitrates between the ways an attempt can end: each begin method leaves Running or refuses,
 * failed() picks what follows, and every phase change goes through _moveTo, which announces it.
 */
#include "screens/exam/attempt_gate.h"

#include <utility>

namespace korvane {

bool AttemptGate::timeRanOut()
{
    if (_phase == AttemptPhase::Terminating || _phase == AttemptPhase::Finished)
        return false;
    // Recorded even when this returns false: if time runs out while Submitting, failed() later
    // returns TimeUp.
    _timeUp = true;
    return isRunning();
}

bool AttemptGate::beginSubmission()
{
    if (!isRunning())
        return false;
    _moveTo(AttemptPhase::Submitting);
    return true;
}

bool AttemptGate::beginQuit()
{
    if (!mayQuit())
        return false;
    _moveTo(AttemptPhase::Quitting);
    return true;
}

bool AttemptGate::beginTermination(const QString& details)
{
    if (_phase == AttemptPhase::Submitting) {
        // The first violation's details are kept; later ones in the same hand-in don't replace
        // them.
        if (!_heldTermination)
            _heldTermination = details;
        return false;
    }
    if (!isRunning())
        return false;
    _moveTo(AttemptPhase::Terminating);
    return true;
}

AttemptGate::TakeOver AttemptGate::failed()
{
    if (_phase != AttemptPhase::Submitting && _phase != AttemptPhase::Quitting)
        return TakeOver::Nothing;
    // Tested before _timeUp, so a termination wins when both wait. Its details stay held for the
    // caller to read.
    if (_heldTermination) {
        _moveTo(AttemptPhase::Terminating);
        return TakeOver::Termination;
    }
    _moveTo(AttemptPhase::Running);
    return _timeUp ? TakeOver::TimeUp : TakeOver::Nothing;
}

void AttemptGate::finish()
{
    _heldTermination.reset();
    _moveTo(AttemptPhase::Finished);
}

void AttemptGate::_moveTo(AttemptPhase phase)
{
    // Finished is final.
    if (_phase == phase || _phase == AttemptPhase::Finished)
        return;
    const AttemptPhase from = std::exchange(_phase, phase);
    emit phaseChanged(from, phase);
}

} // namespace korvane
