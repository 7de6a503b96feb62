#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace korvane {

enum class Transition { Slide, Fade, None };

// A screen to open: its name and what it is opened with.
struct Route {
    QString screen;
    QVariantMap arguments;
};

// The stack of screens.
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
