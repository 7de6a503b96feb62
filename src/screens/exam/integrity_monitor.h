#pragma once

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
// second monitor out at the start; reports screenshot keys; and applies one policy to every
// violation: the first draws a warning, the second terminates the exam. Every violation is
// logged as an incident and reported with a snapshot of the machine.
class IntegrityMonitor : public QObject {
    Q_OBJECT

public:
    // What `terminate` gives: nothing once the attempt has ended (or the screen has gone), or
    // the message for the student when the request failed and they may try again.
    using Terminate = std::function<QCoro::Task<std::optional<QString>>()>;

    IntegrityMonitor(ExamAttempt& attempt, ExamServices& services, IncidentLogger& incidents,
        ProctoringContextService& context, Terminate terminate, QObject* parent = nullptr);
    ~IntegrityMonitor() override;

    // The one-time measures at the start: an empty clipboard, and the monitor warning when more
    // than one display is connected.
    QCoro::Task<> enableAntiCheatMeasures();
    void startAntiCheatTimer();
    // Screenshot keys are reported, never consumed.
    void startKeyWatch();
    // Cancels the tick and removes the key watch.
    void stop();

    void onWindowLeaveFullScreen();
    void onWindowMinimize();
    void onWindowBlur();

    void handleViolation(const QString& type, const QString& details);
    // Whether a key-down is one of the screenshot keys; the details to report, or none.
    [[nodiscard]] static std::optional<QString> screenshotDetails(const QKeyEvent& event);

    // Enter, Space, Tab and the arrows act only inside text fields and drop-down selectors. The
    // view hands over the type names of the focused control and its ancestors, nearest first.
    [[nodiscard]] static bool focusedWidgetMatches(
        const QStringList& focusChain, const std::function<bool(const QString&)>& test);
    [[nodiscard]] static bool allowsImplicitKeyboardActions(const QStringList& focusChain);

    [[nodiscard]] int violationCount() const { return _attempt.violationCount; }
    [[nodiscard]] int ticks() const { return _antiCheatTicks; }
    [[nodiscard]] bool isTickActive() const { return _antiCheatTimer.isActive(); }

signals:
    // A violation was counted; the count belongs in the local draft at once.
    void violationCounted();
    // The second violation: the attempt is terminating now.
    void terminating();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> _tick();
    void _reportFocusLost(const QString& details);
    QCoro::Task<> _showMonitorWarning();
    QCoro::Task<> _captureAndSendViolationContext(QString incidentId, QString type, QString details);
    void _showWarningDialog(const QString& details);
    QCoro::Task<> _showTerminatedDialog(QString details);

    ExamAttempt& _attempt;
    ExamServices& _services;
    IncidentLogger& _incidents;
    ProctoringContextService& _context;
    Terminate _terminate;
    bool _focusLossReported = false;
    bool _antiCheatTickRunning = false;
    int _antiCheatTicks = 0;
    bool _watchingKeys = false;
    QTimer _antiCheatTimer;
};

} // namespace korvane
