#pragma once

#include <QStringList>
#include <QtGlobal>

namespace korvane::test {

// Console lines written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines; // every message
    QStringList warnings; // warnings, criticals and fatals only

private:
    QtMessageHandler _previous;
};

} // namespace korvane::test
