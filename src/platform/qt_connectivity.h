#pragma once

#include "platform/connectivity.h"

namespace korvane {

// Connectivity from Qt's network information backends: NetworkManager where it runs,
// else GLib's monitor. Where no backend loads, the machine is reported connected and a
// loss is never invented.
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

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void _watch();

    bool _watching = false;
};

} // namespace korvane
