/*
 * Merges two kinds of end notice into one signal: Qt's session commit request and, on Unix, the
 * watched process signals. The signal handler writes a byte into a socket pair, and a notifier on
 * the event loop reads it and emits from ordinary code. The pair is shared by the whole process
 * and also marks whether a watch holds it.
 */
#include "platform/session_end_watch.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace korvane {

#ifdef Q_OS_UNIX
namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int g_signalSockets[2] = { -1, -1 };
constexpr int kWatchedSignals[] = { SIGTERM, SIGHUP };

void onSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(g_signalSockets[0], &byte, 1);
}

} // namespace
#endif

SessionEndWatch::SessionEndWatch(QObject* parent)
    : QObject(parent)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { emit ending(false); });

#ifdef Q_OS_UNIX
    // A second watch finds the pair taken and gets no notifier, so its destructor leaves the
    // handlers alone.
    if (g_signalSockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    _notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &SessionEndWatch::_readSignal);
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Handlers go in last, once the sockets they write to exist.
    for (const int number : kWatchedSignals)
        ::sigaction(number, &action, nullptr);
#endif
}

SessionEndWatch::~SessionEndWatch()
{
#ifdef Q_OS_UNIX
    if (!_notifier)
        return;
    // Default handling returns before the sockets close, so no handler writes to a closed
    // descriptor.
    for (const int number : kWatchedSignals)
        std::signal(number, SIG_DFL);
    delete _notifier;
    ::close(g_signalSockets[0]);
    ::close(g_signalSockets[1]);
    g_signalSockets[0] = g_signalSockets[1] = -1;
#endif
}

void SessionEndWatch::_readSignal()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    if (::read(g_signalSockets[1], &byte, 1) == 1)
        emit ending(true);
#endif
}

} // namespace korvane
