#pragma once

#include "platform/connectivity.h"

namespace korvane {

// Connectivity from the backend that reports on this system. On Linux: Qt's NetworkManager
// backend when NetworkManager owns its name on the system bus, else GLib's network monitor.
// Elsewhere: Qt's default backend (the Network List Manager on Windows). Where none loads, the
// machine is reported connected and a loss is never invented.
//
// A backend is loaded on first use (the first reading or the first listener), not when the
// object is made: loading one starts D-Bus and GLib monitors, which the start-up screens
// never need.
class QtConnectivity final : public Connectivity {
    Q_OBJECT

public:
    using Connectivity::Connectivity;

    [[nodiscard]] QList<ConnectionKind> current() const override;
    [[nodiscard]] bool hasBackend() const;
    // "networkmanager", "glib", the name of Qt's default backend, or empty when none loaded.
    [[nodiscard]] QString backendName() const;

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void _watch();

    bool _watching = false;
};

} // namespace korvane
