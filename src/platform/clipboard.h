/*
 * An interface for placing text on a clipboard, with no way to read it back.
 */
#pragma once

#include <QString>

namespace korvane {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};

} // namespace korvane
