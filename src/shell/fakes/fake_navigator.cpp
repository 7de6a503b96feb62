#include "shell/fakes/fake_navigator.h"

namespace korvane {

FakeNavigator::~FakeNavigator()
{
    while (!stack.isEmpty())
        removeTop(QVariant());
}

void FakeNavigator::record(const QString& request, const Route& route, Transition transition)
{
    history.append(request + QLatin1Char(' ') + route.screen);
    routes.append(route);
    transitions.append(transition);
}

void FakeNavigator::removeTop(QVariant result)
{
    stack.removeLast();
    if (const auto waiting = _waiting.takeLast())
        waiting->give(std::move(result));
}

QCoro::Task<QVariant> FakeNavigator::push(Route route, Transition transition)
{
    record(QStringLiteral("push"), route, transition);
    stack.append(route.screen);
    auto pending = std::make_shared<PendingAnswer<QVariant>>();
    _waiting.append(pending);
    co_return co_await pending->wait();
}

void FakeNavigator::replace(Route route, Transition transition)
{
    record(QStringLiteral("replace"), route, transition);
    if (!stack.isEmpty())
        removeTop(QVariant());
    stack.append(route.screen);
    _waiting.append(nullptr);
}

void FakeNavigator::pop(QVariant result, Transition transition)
{
    history.append(QStringLiteral("pop"));
    transitions.append(transition);
    if (!stack.isEmpty())
        removeTop(std::move(result));
}

void FakeNavigator::resetTo(Route route, Transition transition)
{
    record(QStringLiteral("resetTo"), route, transition);
    while (!stack.isEmpty())
        removeTop(QVariant());
    stack.append(route.screen);
    _waiting.append(nullptr);
}

void FakeNavigator::popToRoot()
{
    history.append(QStringLiteral("popToRoot"));
    while (stack.size() > 1)
        removeTop(QVariant());
}

} // namespace korvane
