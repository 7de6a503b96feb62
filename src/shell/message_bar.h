#pragma once

#include <QString>

#include <chrono>

namespace korvane {

// The floating bar for short notices that need no answer.
class MessageBar {
public:
    enum class Kind { Info, Success, Warning, Error };

    virtual ~MessageBar() = default;
    // Replaces the bar shown, if any.
    virtual void show(
        const QString& text, Kind kind = Kind::Info, std::chrono::milliseconds duration = std::chrono::seconds(4))
        = 0;
};

} // namespace korvane
