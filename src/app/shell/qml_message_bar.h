#pragma once

#include "shell/message_bar.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The floating bar of the main view.
class QmlMessageBar : public QObject, public MessageBar {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    using QObject::QObject;

    void show(const QString& text, Kind kind, std::chrono::milliseconds duration) override
    {
        emit showMessage(text, int(kind), int(duration.count()));
    }

signals:
    // kind: 0 info, 1 success, 2 warning, 3 error
    void showMessage(const QString& text, int kind, int durationMs);
};

} // namespace korvane
