// GLib's headers first: one of their structures has a member named like Qt's signals keyword.
#include <gio/gio.h>

#include "platform/linux/glib_network_monitor.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QLibrary>
#include <QThread>

#include <cstring>

namespace korvane {

// The few functions of GIO and GObject that the monitor uses, from the shared libraries loaded
// at first use.
struct GlibNetworkMonitor::Gio {
    decltype(&g_network_monitor_get_default) getDefault = nullptr;
    decltype(&g_network_monitor_get_connectivity) connectivity = nullptr;
    decltype(&g_signal_connect_data) connect = nullptr;
    decltype(&g_type_name_from_instance) typeName = nullptr;

    static const Gio* load()
    {
        // Never unloaded: the monitor lives as long as the process.
        QLibrary gio(QStringLiteral("gio-2.0"), 0);
        QLibrary gobject(QStringLiteral("gobject-2.0"), 0);
        if (!gio.load() || !gobject.load())
            return nullptr;
        static Gio loaded;
        loaded.getDefault = reinterpret_cast<decltype(getDefault)>(gio.resolve("g_network_monitor_get_default"));
        loaded.connectivity
            = reinterpret_cast<decltype(connectivity)>(gio.resolve("g_network_monitor_get_connectivity"));
        loaded.connect = reinterpret_cast<decltype(connect)>(gobject.resolve("g_signal_connect_data"));
        loaded.typeName = reinterpret_cast<decltype(typeName)>(gobject.resolve("g_type_name_from_instance"));
        if (!loaded.getDefault || !loaded.connectivity || !loaded.connect || !loaded.typeName)
            return nullptr;
        return &loaded;
    }
};

namespace {

bool connectedIn(GNetworkConnectivity connectivity)
{
    return connectivity != G_NETWORK_CONNECTIVITY_LOCAL;
}

// GLib delivers its reports from the main context, which only GLib's event dispatcher runs.
bool mainLoopRunsGlib()
{
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

} // namespace

GlibNetworkMonitor* GlibNetworkMonitor::instance()
{
    static GlibNetworkMonitor* const made = []() -> GlibNetworkMonitor* {
        if (!mainLoopRunsGlib())
            return nullptr;
        const Gio* gio = Gio::load();
        if (!gio)
            return nullptr;
        GNetworkMonitor* monitor = gio->getDefault();
        // The base monitor is GLib's fallback without any source: it always reports a network.
        if (!monitor
            || std::strcmp(gio->typeName(reinterpret_cast<GTypeInstance*>(monitor)), "GNetworkMonitorBase") == 0)
            return nullptr;
        return new GlibNetworkMonitor(*gio, monitor);
    }();
    return made;
}

GlibNetworkMonitor::GlibNetworkMonitor(const Gio& gio, void* monitor)
    : _gio(gio)
    , _monitor(monitor)
    , _connected(isConnected())
{
    // The route monitor sends network-changed only; others notify their properties too. Each
    // handler gets this object alone (swapped), whatever the signal's own arguments.
    for (const char* signal : { "network-changed", "notify::connectivity", "notify::network-available" })
        gio.connect(monitor, signal, reinterpret_cast<GCallback>(&GlibNetworkMonitor::_onReport), this, nullptr,
            G_CONNECT_SWAPPED);
}

bool GlibNetworkMonitor::isConnected() const
{
    return connectedIn(_gio.connectivity(static_cast<GNetworkMonitor*>(_monitor)));
}

void GlibNetworkMonitor::_onReport(void* self)
{
    auto* watcher = static_cast<GlibNetworkMonitor*>(self);
    const bool connected = watcher->isConnected();
    if (connected == watcher->_connected)
        return;
    watcher->_connected = connected;
    emit watcher->changed();
}

} // namespace korvane
