#pragma once

#include "shell/message_bar.h"

#include <QList>

namespace korvane {

class FakeMessageBar final : public MessageBar {
public:
    struct Shown {
        QString text;
        Kind kind;
        std::chrono::milliseconds duration;
    };
    QList<Shown> shown;

    void show(const QString& text, Kind kind, std::chrono::milliseconds duration) override
    {
        shown.append({ text, kind, duration });
    }
};

} // namespace korvane
