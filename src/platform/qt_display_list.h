#pragma once

#include "platform/display_list.h"

namespace korvane {

// Displays as Qt's screens report them; sizes in logical pixels.
class QtDisplayList final : public DisplayList {
    Q_OBJECT

public:
    explicit QtDisplayList(QObject* parent = nullptr);
    std::vector<DisplayInfo> displays() override;
};

} // namespace korvane
