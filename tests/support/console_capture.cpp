#include "support/console_capture.h"

namespace korvane::test {

namespace {
ConsoleCapture* current = nullptr;
}

ConsoleCapture::ConsoleCapture()
    : _previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (current)
            current->lines.append(message);
    }))
{
    current = this;
}

ConsoleCapture::~ConsoleCapture()
{
    current = nullptr;
    qInstallMessageHandler(_previous);
}

} // namespace korvane::test
