/*
 * Keeps the last text set in memory and counts the writes, or throws once a test sets fail.
 */
#pragma once

#include "platform/clipboard.h"

#include <stdexcept>

namespace korvane {

class FakeClipboard final : public Clipboard {
public:
    QString text = QStringLiteral("copied before the exam");
    int writes = 0;
    bool fail = false;

    void setText(const QString& value) override
    {
        // Thrown before anything changes, so a failed call leaves both text and writes as they
        // were.
        if (fail)
            throw std::runtime_error("clipboard unavailable");
        ++writes;
        text = value;
    }
};

} // namespace korvane
