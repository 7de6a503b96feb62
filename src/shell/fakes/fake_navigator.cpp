#include "shell/fakes/fake_navigator.h"

#include <utility>

namespace korvane {

FakeNavigator::~FakeNavigator()
{
    while (!stack.isEmpty())
        removeTop(QVariant());
}

void FakeNavigator::record(const QString& request, const Route& route, Transition transition)
{
    history.append(request + QLatin1Char(' ') + screenName(route));
    routes.append(route);
    transitions.append(transition);
}

void FakeNavigator::removeTop(QVariant result)
{
    stack.removeLast();
    _controllers.removeLast();
    if (const auto waiting = _waiting.takeLast())
        waiting->give(std::move(result));
}

void FakeNavigator::putOnTop(const QString& screen, std::shared_ptr<PendingAnswer<QVariant>> waiting)
{
    stack.append(screen);
    _controllers.append(nullptr);
    _waiting.append(std::move(waiting));
}

void FakeNavigator::tellTop()
{
    QObject* const top = _controllers.isEmpty() ? nullptr : _controllers.constLast().data();
    QObject* const wasShown = std::exchange(_shown, top);
    tellCurrentScreen(wasShown, top);
}

void FakeNavigator::attach(QObject* controller)
{
    if (_controllers.isEmpty())
        return;
    _controllers.last() = controller;
    _shown = controller;
}

QCoro::Task<QVariant> FakeNavigator::push(Route route, Transition transition)
{
    record(QStringLiteral("push"), route, transition);
    auto pending = std::make_shared<PendingAnswer<QVariant>>();
    putOnTop(screenName(route), pending);
    tellTop();
    co_return co_await pending->wait();
}

void FakeNavigator::replace(Route route, Transition transition)
{
    record(QStringLiteral("replace"), route, transition);
    if (!stack.isEmpty())
        removeTop(QVariant());
    putOnTop(screenName(route), nullptr);
    tellTop();
}

void FakeNavigator::pop(QVariant result, Transition transition)
{
    history.append(QStringLiteral("pop"));
    transitions.append(transition);
    if (!stack.isEmpty())
        removeTop(std::move(result));
    tellTop();
}

void FakeNavigator::resetTo(Route route, Transition transition)
{
    record(QStringLiteral("resetTo"), route, transition);
    while (!stack.isEmpty())
        removeTop(QVariant());
    putOnTop(screenName(route), nullptr);
    tellTop();
}

void FakeNavigator::popToRoot()
{
    history.append(QStringLiteral("popToRoot"));
    while (stack.size() > 1)
        removeTop(QVariant());
    tellTop();
}

} // namespace korvane
