#pragma once

#include <QObject>

namespace korvane {

// GLib's network monitor, read directly: the default route through netlink, or NetworkManager or
// the desktop portal where GLib finds them. Qt's glib backend listens only for notifications of
// the monitor's connectivity, which GLib's route monitor never sends, so it keeps its first
// reading for good.
//
// GIO is loaded when the monitor is first asked for, not with the program.
class GlibNetworkMonitor final : public QObject {
    Q_OBJECT

public:
    // The process's one monitor, made by the first call, which must come from the main thread.
    // Null where GIO does not load, GLib has no monitor of its own (it would report a network
    // that is always there), or the event loop does not run GLib's main context (its reports
    // would never arrive).
    static GlibNetworkMonitor* instance();

    // False when GLib sees no route beyond the local network.
    [[nodiscard]] bool isConnected() const;

signals:
    // isConnected() changed.
    void changed();

private:
    struct Gio;

    GlibNetworkMonitor(const Gio& gio, void* monitor);
    static void _onReport(void* self);

    const Gio& _gio;
    void* _monitor;
    bool _connected; // as last reported
};

} // namespace korvane
