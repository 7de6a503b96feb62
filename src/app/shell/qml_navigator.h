#pragma once

#include "shell/navigator.h"
#include "utils/pending_answer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvane {

// The stack of screens, drawn by a StackView in the main view. For each route it makes the
// screen's controller and names the view; the view takes the controller over, so a controller
// lives exactly as long as its screen. It also decides how each change looks: the StackView only
// carries out what the signals below ask for.
class QmlNavigator : public QObject, public Navigator {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    // How the change under way moves, set before its signal.
    Q_PROPERTY(ScreenTransition transition READ transition NOTIFY transitionChanged FINAL)
    // How long that change moves, for the element that flies from one screen to the next.
    Q_PROPERTY(int transitionDuration READ transitionDuration NOTIFY transitionChanged FINAL)
    Q_PROPERTY(int fadeDuration READ fadeDuration WRITE setFadeDuration NOTIFY fadeDurationChanged FINAL)
    Q_PROPERTY(int slideDuration READ slideDuration CONSTANT FINAL)

public:
    enum class ScreenTransition { Slide, Fade, None };
    Q_ENUM(ScreenTransition)

    struct Screen {
        QUrl view;
        QObject* controller = nullptr; // handed to the view, which owns it from then on
    };
    using ScreenFactory = std::function<Screen(Route)>;

    explicit QmlNavigator(ScreenFactory factory, QObject* parent = nullptr);
    ~QmlNavigator() override;

    QCoro::Task<QVariant> push(Route route, Transition transition = Transition::Slide) override;
    void replace(Route route, Transition transition = Transition::Slide) override;
    void pop(QVariant result = {}, Transition transition = Transition::Slide) override;
    void popToRoot() override;
    void resetTo(Route route, Transition transition = Transition::Slide) override;

    [[nodiscard]] ScreenTransition transition() const { return _transition; }
    [[nodiscard]] int transitionDuration() const;
    [[nodiscard]] int fadeDuration() const { return _fadeDuration; }
    void setFadeDuration(int milliseconds);
    [[nodiscard]] static int slideDuration() { return 250; }

    // Called by the view once it holds the screen's item: the controller becomes its child.
    Q_INVOKABLE void adopt(QObject* controller, QObject* item);

signals:
    void transitionChanged();
    void fadeDurationChanged();
    // The StackView's part: each is carried out with the `transition` of the moment.
    void pushScreen(const QUrl& view, QObject* controller);
    void replaceScreen(const QUrl& view, QObject* controller);
    // Every screen goes; the one shown moves away with the `transition` of the moment.
    void resetScreens(const QUrl& view, QObject* controller);
    void popScreen();
    void popToFirstScreen();

private:
    struct Entry {
        QPointer<QObject> controller;
        std::shared_ptr<PendingAnswer<QVariant>> waiting; // set for pushed screens
    };

    std::optional<Screen> screenFor(Route route);
    void removeTop(const QVariant& result);
    void setTransition(Transition transition);
    // Tells the controllers whose screens were and now are on top, once the stack has changed.
    void tellTop();

    ScreenFactory _factory;
    std::vector<Entry> _entries;
    QPointer<QObject> _shown; // the controller of the screen on top, as last told
    ScreenTransition _transition = ScreenTransition::None;
    int _fadeDuration = 1500;
};

} // namespace korvane
