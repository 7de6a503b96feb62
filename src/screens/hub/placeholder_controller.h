#pragma once

#include "platform/navigator.h"

#include <QObject>

namespace korvane {

// Stands for a screen still to be built: it only leads back to where the student came from.
class PlaceholderController : public QObject {
    Q_OBJECT

public:
    explicit PlaceholderController(Navigator& navigator, QObject* parent = nullptr)
        : QObject(parent)
        , _navigator(navigator)
    {
    }

    Q_INVOKABLE void back() { _navigator.pop(); }

private:
    Navigator& _navigator;
};

} // namespace korvane
