/*
 * Routes Qt's messages through one process-wide handler into the capture that current points to;
 * the destructor clears current before restoring the previous handler, so lifetimes must not
 * overlap.
 */
#include "support/console_capture.h"

namespace korvane::test {

namespace {
ConsoleCapture* current = nullptr;
}

ConsoleCapture::ConsoleCapture()
    : _previous(qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (!current)
            return;
        current->lines.append(message);
        if (type != QtDebugMsg && type != QtInfoMsg)
            current->warnings.append(message);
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
