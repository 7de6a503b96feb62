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
// lives exactly as long as its screen.
class QmlNavigator : public QObject, public Navigator {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    struct Screen {
        QUrl view;
        QObject* controller = nullptr; // handed to the view, which owns it from then on
    };
    using ScreenFactory = std::function<Screen(const Route&)>;

    explicit QmlNavigator(ScreenFactory factory, QObject* parent = nullptr);
    ~QmlNavigator() override;

    QCoro::Task<QVariant> push(Route route, Transition transition = Transition::Slide) override;
    void replace(Route route, Transition transition = Transition::Slide) override;
    void pop(QVariant result = {}, Transition transition = Transition::Slide) override;
    void popToRoot() override;
    void resetTo(Route route, Transition transition = Transition::Slide) override;

    // Called by the view once it holds the screen's item: the controller becomes its child.
    Q_INVOKABLE void adopt(QObject* controller, QObject* item);

signals:
    // transition: 0 slide, 1 fade, 2 none
    void pushScreen(const QUrl& view, QObject* controller, int transition);
    void replaceScreen(const QUrl& view, QObject* controller, int transition);
    void resetScreens(const QUrl& view, QObject* controller, int transition);
    void popScreen(int transition);
    void popToFirstScreen();

private:
    struct Entry {
        QPointer<QObject> controller;
        std::shared_ptr<PendingAnswer<QVariant>> waiting; // set for pushed screens
    };

    std::optional<Screen> screenFor(const Route& route);
    void removeTop(const QVariant& result);

    ScreenFactory _factory;
    std::vector<Entry> _entries;
};

} // namespace korvane
