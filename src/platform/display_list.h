#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace korvane {

struct DisplayInfo {
    qint64 id = 0;
    std::optional<QString> name;
    double width = 0;
    double height = 0;
    std::optional<double> scaleFactor;
    std::optional<QRectF> visibleArea; // the work area, without task bars and docks
};

// Every display connected right now, in the order the system reports them, and a report each
// time one is connected or disconnected.
class DisplayList : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual std::vector<DisplayInfo> displays() = 0;

signals:
    void changed();
};

} // namespace korvane
