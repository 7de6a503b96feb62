/*
 * Turns connectivity reports into offline and online transitions while the gate says the attempt
 * is running. Strikes are never reset here, so they add up across stop() and start().
 */
#include "screens/exam/exam_network_watch.h"

#include "utils/console_log.h"

namespace korvane {

ExamNetworkWatch::ExamNetworkWatch(
    Connectivity& connectivity, const AttemptGate& gate, Violation violation, QObject* parent)
    : QObject(parent)
    , _connectivity(connectivity)
    , _gate(gate)
    , _violation(std::move(violation))
{
}

void ExamNetworkWatch::start()
{
    // A live subscription is kept, so a second start() cannot make one loss count twice.
    if (!_subscription)
        _subscription = connect(&_connectivity, &Connectivity::changed, this, &ExamNetworkWatch::_onChanged);
}

void ExamNetworkWatch::stop()
{
    QObject::disconnect(_subscription);
}

// Reports while the attempt is being handed in, quit or ended count for nothing.
void ExamNetworkWatch::_onChanged(const QList<ConnectionKind>& kinds)
{
    if (!_gate.isRunning())
        return;
    const bool lost = kinds.contains(ConnectionKind::None);
    // Only a change of state counts: reports of lost, lost, restored, lost give strikes 1, 1, 1,
    // 2. The fields are set before the signal, so its receivers read the new state.
    if (lost && !_isOffline) {
        _isOffline = true;
        ++_strikes;
        emit offlineChanged();
        writeConsoleLine(lcExam, QStringLiteral("NETWORK LOST. Strike: %1").arg(_strikes));
        if (_strikes > 3)
            _violation(QStringLiteral("network_instability"),
                QStringLiteral("Trop de déconnexions Internet (%1/3). Examen terminé.").arg(_strikes));
    } else if (!lost && _isOffline) {
        _isOffline = false;
        emit offlineChanged();
        writeConsoleLine(lcExam, QStringLiteral("NETWORK RESTORED."));
    }
}

} // namespace korvane
