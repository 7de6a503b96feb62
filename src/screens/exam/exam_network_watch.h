#pragma once

#include "platform/connectivity.h"
#include "screens/exam/attempt_gate.h"

#include <QObject>
#include <QString>

#include <functional>

namespace korvane {

// Watches the network while the attempt runs. Each loss is one strike, however many reports it
// spans, and shows the offline overlay until the network returns; from the fourth strike on each
// loss is a violation.
class ExamNetworkWatch : public QObject {
    Q_OBJECT

public:
    using Violation = std::function<void(const QString& type, const QString& details)>;

    ExamNetworkWatch(
        Connectivity& connectivity, const AttemptGate& gate, Violation violation, QObject* parent = nullptr);

    void start();
    void stop();

    [[nodiscard]] bool isOffline() const { return _isOffline; }
    [[nodiscard]] int strikes() const { return _strikes; }

signals:
    void offlineChanged();

private:
    void _onChanged(const QList<ConnectionKind>& kinds);

    Connectivity& _connectivity;
    const AttemptGate& _gate;
    Violation _violation;
    bool _isOffline = false;
    int _strikes = 0;
    QMetaObject::Connection _subscription;
};

} // namespace korvane
