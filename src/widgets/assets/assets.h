#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// Lets a view ask whether an image of the resources is there before pointing an Image at it:
// an Image with a missing source writes a warning, and the views draw a stand-in instead.
class Assets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] static bool exists(const QUrl& url);
};

} // namespace korvane
