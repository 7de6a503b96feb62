#pragma once

#include "shell/route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>

namespace korvane {

enum class Transition { Slide, Fade, None };

// Implemented by a screen's controller that must know whether its screen is the one shown. The
// navigator tells it each time its screen comes back to the top of the stack, and each time
// another screen covers it or it leaves the stack. A screen is made to be shown: it is current
// until told otherwise.
class CurrentScreenListener {
public:
    virtual void currentScreenChanged(bool current) = 0;

protected:
    ~CurrentScreenListener() = default;
};

// What a navigator calls when the top of its stack changes, from the controller that was shown
// to the one shown now; either may be missing, and controllers that do not listen are skipped.
inline void tellCurrentScreen(QObject* wasShown, QObject* nowShown)
{
    if (wasShown == nowShown)
        return;
    if (auto* covered = dynamic_cast<CurrentScreenListener*>(wasShown))
        covered->currentScreenChanged(false);
    if (auto* shown = dynamic_cast<CurrentScreenListener*>(nowShown))
        shown->currentScreenChanged(true);
}

// The stack of screens. Each screen's controller that implements CurrentScreenListener is told
// when its screen is covered and shown again.
class Navigator {
public:
    virtual ~Navigator() = default;

    // Completes when the pushed screen is popped, with the result it was popped with.
    virtual QCoro::Task<QVariant> push(Route route, Transition transition = Transition::Slide) = 0;
    // The current screen leaves the history: there is no way back to it.
    virtual void replace(Route route, Transition transition = Transition::Slide) = 0;
    virtual void pop(QVariant result = {}, Transition transition = Transition::Slide) = 0;
    virtual void popToRoot() = 0;
    // Opens the screen and removes every screen beneath it from the history.
    virtual void resetTo(Route route, Transition transition = Transition::Slide) = 0;
};

} // namespace korvane
