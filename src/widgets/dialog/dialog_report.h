#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// What a dialog tells the dialog presenter that made it: the action pressed, and that it has
// closed. The presenter hands each dialog it makes a report of its own to listen to, so it knows
// which dialog spoke without looking at the sender; a dialog shown on its own has none.
class DialogReport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the dialog presenter")

public:
    using QObject::QObject;

signals:
    void actionTriggered(const QString& actionId);
    void closed();
};

} // namespace korvane
