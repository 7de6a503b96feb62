/*
 * Starts out on Wi-Fi and lets a test replace the list of kinds through report().
 */
#pragma once

#include "platform/connectivity.h"

namespace korvane {

class FakeConnectivity final : public Connectivity {
public:
    [[nodiscard]] QList<ConnectionKind> current() const override { return _kinds; }

    void report(const QList<ConnectionKind>& kinds)
    {
        // Stored before the signal, so a slot that calls current() already gets the new list.
        _kinds = kinds;
        emit changed(kinds);
    }

private:
    QList<ConnectionKind> _kinds { ConnectionKind::Wifi };
};

} // namespace korvane
