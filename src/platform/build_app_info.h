#pragma once

#include "platform/app_info.h"

namespace korvane {

// Version and build number stamped into the binary by the build.
class BuildAppInfo final : public AppInfo {
public:
    [[nodiscard]] QString version() const override;
    [[nodiscard]] QString buildNumber() const override;
};

} // namespace korvane
