#pragma once

#include <QList>
#include <QObject>

namespace korvane {

enum class ConnectionKind { None, Wifi, Ethernet, Mobile, Bluetooth, Vpn, Other };

// Reports the active connection kinds, now and on every change. A list holding only
// ConnectionKind::None means the machine has no connection at all.
class Connectivity : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual QList<ConnectionKind> current() const = 0;

signals:
    void changed(const QList<korvane::ConnectionKind>& kinds);
};

} // namespace korvane
