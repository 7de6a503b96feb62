#pragma once

#include "screens/exam/attempt_gate.h"
#include "screens/exam/exam_attempt.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;

namespace korvane {

class IncidentLogger;
class ProctoringContextService;
struct ExamServices;

// Keeps a running exam's window full-screen, in front and focused, its clipboard empty, and a
// second monitor out; reports screenshot keys; and applies one policy to every violation: the
// first draws a warning, the second terminates the exam. Every violation is logged as an
// incident and reported with a snapshot of the machine. One user action is one violation: the
// blur and the state changes a window manager reports with a minimise, and those the monitor's
// own repairs cause, belong to the absence that the first of them opened, which ends only when
// a tick finds the window focused and full-screen again.
class IntegrityMonitor : public QObject {
    Q_OBJECT

public:
    // The second violation hands the attempt over to this, with the violation's details.
    using Terminate = std::function<void(const QString& details)>;

    IntegrityMonitor(ExamAttempt& attempt, const AttemptGate& gate, ExamServices& services, IncidentLogger& incidents,
        ProctoringContextService& context, Terminate terminate, QObject* parent = nullptr);
    ~IntegrityMonitor() override;

    // The one-time measures at the start: an empty clipboard, the monitor warning when more
    // than one display is connected, and the watch for displays connected later.
    QCoro::Task<> enableAntiCheatMeasures();
    void startAntiCheatTimer();
    // Screenshot keys are reported, never consumed.
    void startKeyWatch();
    // Cancels the tick and removes the key and display watches.
    void stop();

    void onWindowLeaveFullScreen();
    void onWindowMinimize();
    void onWindowBlur();

    void handleViolation(const QString& type, const QString& details);
    // Whether a key is one of the screenshot keys; the details to report, or none.
    [[nodiscard]] static std::optional<QString> screenshotDetails(const QKeyEvent& event);
    // The dialogs the monitor opens while the attempt runs carry this scope.
    static const QString dialogScope;

    // Enter, Space, Tab and the arrows reach the focused control, whatever it is; on the screen's
    // own focus point, or with nothing focused, they have nothing to act on. The view hands over
    // the type names of the focused item and its ancestors, nearest first.
    [[nodiscard]] static bool allowsImplicitKeyboardActions(const QStringList& focusChain);

    [[nodiscard]] int violationCount() const { return _attempt.integrity.violationCount; }
    [[nodiscard]] int ticks() const { return _antiCheatTicks; }
    [[nodiscard]] bool isTickActive() const { return _antiCheatTimer.isActive(); }

signals:
    // A violation was counted; the count belongs in the local draft at once.
    void violationCounted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> _tick();
    // A violation of the window's place (minimised, windowed, unfocused): one per absence.
    void _reportAway(const QString& type, const QString& details);
    void _onDisplaysChanged();
    void _onScreenshotKey(const QKeyEvent& key);
    QCoro::Task<> _showMonitorWarning();
    QCoro::Task<> _captureAndSendViolationContext(QString incidentId, QString type, QString details);
    void _showWarningDialog(const QString& details);

    ExamAttempt& _attempt;
    const AttemptGate& _gate;
    ExamServices& _services;
    IncidentLogger& _incidents;
    ProctoringContextService& _context;
    Terminate _terminate;
    // An absence from the window has been reported and has not ended yet.
    bool _awayReported = false;
    // Windows delivers Print Screen as a release alone; other systems send the press first.
    bool _printPressed = false;
    std::size_t _displayCount = 1;
    QMetaObject::Connection _displayWatch;
    bool _monitorWarningShown = false;
    bool _antiCheatTickRunning = false;
    int _antiCheatTicks = 0;
    bool _watchingKeys = false;
    QTimer _antiCheatTimer;
};

} // namespace korvane
