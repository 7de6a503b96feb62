#pragma once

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

// Every display connected right now, in the order the system reports them.
class DisplayList {
public:
    virtual ~DisplayList() = default;
    virtual std::vector<DisplayInfo> displays() = 0;
};

} // namespace korvane
