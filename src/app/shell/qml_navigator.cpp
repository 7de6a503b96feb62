/*
 * Keeps the list of open screens and asks the view to follow it. A change that needs a new screen
 * makes it first, so a failure leaves the stack alone; then the entries are updated, the
 * transition is set, the signal goes out and tellTop() runs last. A pushed entry carries the
 * answer its caller awaits, and removeTop() gives it, whether the screen is popped, replaced or
 * reset away.
 */
#include "app/shell/qml_navigator.h"

#include "utils/console_log.h"

#include <utility>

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

int QmlNavigator::transitionDuration() const
{
    switch (_transition) {
    case ScreenTransition::Fade:
        return _fadeDuration;
    case ScreenTransition::Slide:
        return slideDuration();
    case ScreenTransition::None:
        break;
    }
    return 0;
}

void QmlNavigator::setFadeDuration(int milliseconds)
{
    if (_fadeDuration == milliseconds)
        return;
    _fadeDuration = milliseconds;
    emit fadeDurationChanged();
    // The transition's duration has no signal of its own and equals this value during a fade, so
    // its readers are told through this one.
    emit transitionChanged();
}

void QmlNavigator::setTransition(Transition transition)
{
    const ScreenTransition shown = transition == Transition::Fade ? ScreenTransition::Fade
        : transition == Transition::None                          ? ScreenTransition::None
                                                                  : ScreenTransition::Slide;
    if (_transition == shown)
        return;
    _transition = shown;
    emit transitionChanged();
}

void QmlNavigator::adopt(QObject* controller, QObject* item)
{
    // Qt deletes children with their parent, so this ties the controller's life to the item's.
    if (controller && item)
        controller->setParent(item);
}

void QmlNavigator::removeTop(const QVariant& result)
{
    // Taken off the stack before the answer is given, so code that runs on the answer finds this
    // entry gone. Callers check that the stack is not empty.
    Entry entry = std::move(_entries.back());
    _entries.pop_back();
    if (entry.waiting)
        entry.waiting->give(result);
}

void QmlNavigator::tellTop()
{
    QObject* const top = _entries.empty() ? nullptr : _entries.back().controller.data();
    QObject* const wasShown = std::exchange(_shown, top);
    tellCurrentScreen(wasShown, top);
}

std::optional<QmlNavigator::Screen> QmlNavigator::screenFor(Route route)
{
    // Read before the route is moved into the factory, for the message below.
    const QString name = screenName(route);
    Screen screen = _factory(std::move(route));
    if (!screen.view.isValid()) {
        // A programming slip, not a state the student can fix: the current screen stays.
        writeConsoleLine(lcApp, QStringLiteral("No screen was made for \"%1\"; staying on the current one").arg(name));
        delete screen.controller;
        return std::nullopt;
    }
    return screen;
}

QCoro::Task<QVariant> QmlNavigator::push(Route route, Transition transition)
{
    const std::optional<Screen> found = screenFor(std::move(route));
    if (!found)
        co_return QVariant();
    const Screen screen = *found;
    // Shared by the entry and this coroutine, so it outlives the entry that removeTop() drops.
    auto waiting = std::make_shared<PendingAnswer<QVariant>>();
    _entries.push_back({ screen.controller, waiting });
    setTransition(transition);
    emit pushScreen(screen.view, screen.controller);
    tellTop();
    co_return co_await waiting->wait();
}

void QmlNavigator::replace(Route route, Transition transition)
{
    const std::optional<Screen> found = screenFor(std::move(route));
    if (!found)
        return;
    const Screen screen = *found;
    // With A at the bottom and B pushed over it, replacing by C ends B's push with an empty result
    // and leaves A, C.
    if (!_entries.empty())
        removeTop(QVariant());
    _entries.push_back({ screen.controller, nullptr });
    setTransition(transition);
    emit replaceScreen(screen.view, screen.controller);
    tellTop();
}

void QmlNavigator::resetTo(Route route, Transition transition)
{
    const std::optional<Screen> found = screenFor(std::move(route));
    if (!found)
        return;
    const Screen screen = *found;
    while (!_entries.empty())
        removeTop(QVariant());
    _entries.push_back({ screen.controller, nullptr });
    setTransition(transition);
    emit resetScreens(screen.view, screen.controller);
    tellTop();
}

void QmlNavigator::pop(QVariant result, Transition transition)
{
    if (_entries.size() <= 1)
        return;
    removeTop(result);
    setTransition(transition);
    emit popScreen();
    tellTop();
}

void QmlNavigator::popToRoot()
{
    if (_entries.size() <= 1)
        return;
    // With three screens open, two go, top first, and a push still awaited ends with an empty
    // result.
    while (_entries.size() > 1)
        removeTop(QVariant());
    emit popToFirstScreen();
    tellTop();
}

} // namespace korvane
