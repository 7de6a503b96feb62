#pragma once

#include "platform/display_list.h"

namespace korvane {

// Displays as Qt's screens report them; sizes in logical pixels.
class QtDisplayList final : public DisplayList {
public:
    std::vector<DisplayInfo> displays() override;
};

} // namespace korvane
