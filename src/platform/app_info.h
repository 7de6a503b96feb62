#pragma once

#include <QString>

namespace korvane {

// The running application's version and build number, as the build stamped them.
class AppInfo {
public:
    virtual ~AppInfo() = default;
    [[nodiscard]] virtual QString version() const = 0;
    [[nodiscard]] virtual QString buildNumber() const = 0;
};

} // namespace korvane
