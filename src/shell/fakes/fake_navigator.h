#pragma once

#include "shell/navigator.h"
#include "utils/pending_answer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace korvane {

// A stack of screen names. `history` records every request as "push Login", "replace StudentHub",
// "resetTo StudentHub", "pop", "popToRoot", and `routes` every route asked for. A push completes
// when its screen is popped. A controller attached to its screen is told, as by the real
// navigator, when that screen is covered and shown again.
class FakeNavigator final : public Navigator {
public:
    QStringList history;
    QStringList stack;
    QList<Route> routes;
    QList<Transition> transitions;

    ~FakeNavigator() override;

    QCoro::Task<QVariant> push(Route route, Transition transition = Transition::Slide) override;
    void replace(Route route, Transition transition = Transition::Slide) override;
    void pop(QVariant result = {}, Transition transition = Transition::Slide) override;
    void popToRoot() override;
    void resetTo(Route route, Transition transition = Transition::Slide) override;

    // The screen on top is this controller's, as the real navigator knows from its factory.
    void attach(QObject* controller);

private:
    void record(const QString& request, const Route& route, Transition transition);
    void removeTop(QVariant result);
    void putOnTop(const QString& screen, std::shared_ptr<PendingAnswer<QVariant>> waiting);
    void tellTop();

    // One entry per screen on the stack; pushed screens have someone waiting for their result.
    QList<std::shared_ptr<PendingAnswer<QVariant>>> _waiting;
    // One entry per screen on the stack: its attached controller, if any.
    QList<QPointer<QObject>> _controllers;
    QPointer<QObject> _shown;
};

} // namespace korvane
