#pragma once

#include "platform/connectivity.h"

namespace korvane {

// Connectivity from Qt's network information backends: NetworkManager where it runs,
// else GLib's monitor. Where no backend loads, the machine is reported connected and a
// loss is never invented.
class QtConnectivity final : public Connectivity {
    Q_OBJECT

public:
    explicit QtConnectivity(QObject* parent = nullptr);

    [[nodiscard]] QList<ConnectionKind> current() const override;
    [[nodiscard]] bool hasBackend() const { return _hasBackend; }

private:
    bool _hasBackend = false;
};

} // namespace korvane
