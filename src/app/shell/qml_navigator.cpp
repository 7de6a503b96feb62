#include "app/shell/qml_navigator.h"

namespace korvane {

QmlNavigator::QmlNavigator(ScreenFactory factory, QObject* parent)
    : QObject(parent)
    , _factory(std::move(factory))
{
}

QmlNavigator::~QmlNavigator()
{
    // Whoever waits for a screen's result learns that it is gone.
    while (!_entries.empty())
        removeTop(QVariant());
}

void QmlNavigator::adopt(QObject* controller, QObject* item)
{
    if (controller && item)
        controller->setParent(item);
}

void QmlNavigator::removeTop(const QVariant& result)
{
    Entry entry = std::move(_entries.back());
    _entries.pop_back();
    if (entry.waiting)
        entry.waiting->give(result);
}

QCoro::Task<QVariant> QmlNavigator::push(Route route, Transition transition)
{
    const Screen screen = _factory(route);
    auto waiting = std::make_shared<PendingAnswer<QVariant>>();
    _entries.push_back({ screen.controller, waiting });
    emit pushScreen(screen.view, screen.controller, int(transition));
    co_return co_await waiting->wait();
}

void QmlNavigator::replace(Route route, Transition transition)
{
    const Screen screen = _factory(route);
    if (!_entries.empty())
        removeTop(QVariant());
    _entries.push_back({ screen.controller, nullptr });
    emit replaceScreen(screen.view, screen.controller, int(transition));
}

void QmlNavigator::resetTo(Route route, Transition transition)
{
    const Screen screen = _factory(route);
    while (!_entries.empty())
        removeTop(QVariant());
    _entries.push_back({ screen.controller, nullptr });
    emit resetScreens(screen.view, screen.controller, int(transition));
}

void QmlNavigator::pop(QVariant result, Transition transition)
{
    if (_entries.size() <= 1)
        return;
    removeTop(result);
    emit popScreen(int(transition));
}

void QmlNavigator::popToRoot()
{
    if (_entries.size() <= 1)
        return;
    while (_entries.size() > 1)
        removeTop(QVariant());
    emit popToFirstScreen();
}

} // namespace korvane
