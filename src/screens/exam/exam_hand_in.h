#pragma once

#include "screens/exam/attempt_gate.h"
#include "screens/exam/exam_attempt.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvane {

class ExamSyncPipeline;
class Failure;
struct DialogRequest;
class ExamRescue;
class IncidentLogger;
struct ScreenServices;

// The ways out of an exam attempt: the hand-in (by the student, or once the time is up), the
// quit, the termination after the second violation, and the session's end. Each passes the
// attempt's gate, so two of them never race; each tells the server, deletes the local draft
// once the server holds the answers, and leaves the screen. A termination is sent the moment it
// is decided and the draft records it, so neither a dialog nor a kill can take it back.
class ExamHandIn : public QObject {
    Q_OBJECT

public:
    ExamHandIn(ExamAttempt& attempt, AttemptGate& gate, ExamSyncPipeline& sync, IncidentLogger& incidents,
        const ScreenServices& services, const ExamRescue& rescue, QObject* parent = nullptr);
    ~ExamHandIn() override;

    // The dialogs of the running attempt (time-up, errors), which close once it runs no more.
    static const QString runningScope;
    // The quit question, which the time-up also closes.
    static const QString quitQuestionScope;

    // The finish control.
    void submit();
    // The countdown reached zero: the student acknowledges, then the answers are handed in.
    void timeUp();
    // The quit control, or a request to close the window: asks first, once at a time.
    void confirmQuit();
    // The second violation, or a termination already decided when the attempt reopened.
    void terminate(const QString& details);
    // The session or the system ends: the draft is written, and one last sync and a report get
    // a few seconds. Nothing is handed in.
    QCoro::Task<> sessionEnding();
    [[nodiscard]] bool isSessionEnding() const { return _sessionEnding; }

    // The server ended the attempt without the answers the student has: they stay in the draft,
    // and are offered as a rescue copy. Does nothing more than say so yet.
    void offerRescueCopy();

signals:
    void rescueCopyOffered(const QString& submissionId);

private:
    QCoro::Task<> _submit(bool afterTimeUp);
    QCoro::Task<> _showTimeUp();
    QCoro::Task<> _confirmQuit();
    QCoro::Task<> _quit();
    void _runTermination(const QString& details);
    QCoro::Task<> _sendTermination();
    QCoro::Task<> _showTerminated(QString details);
    QCoro::Task<bool> _terminatedDialogMayClose();
    // A hand-in or a quit failed with this message: what the gate says comes next.
    // offerRescue: the answers may be nowhere but here, and the error offers the rescue copy.
    QCoro::Task<> _afterFailure(QString title, QString message, bool offerRescue);
    // The request that ends the attempt on the server, made for the answers and incidents of the
    // moment it leaves.
    using EndRequest = std::function<QCoro::Task<Json>(QString submissionId, Json answers, Json incidents)>;
    enum class Ending {
        Held, // the server holds the answers sent (its receipt says so, or it sent none); the local copy is gone
        NotHeld, // the server ended the attempt with other or fewer answers
        TakenEarlier, // a request whose answer was lost had ended it, with the answers of that moment
        Gone, // the hand-in went meanwhile, or an earlier one was taken: nothing more to do
    };
    enum class Leave { ToEvaluations, ToHub };
    // Sends it until the server takes it or the tries run out; the last failure reaches the caller.
    QCoro::Task<Ending> _endOnServer(EndRequest request, int tries, QString what);
    QCoro::Task<Ending> _syncThenEnd(EndRequest request, int tries, QString what);
    QCoro::Task<> _tryEnding(QCoro::Task<> sending, Json sent, std::shared_ptr<std::optional<bool>> held);
    void _notHeld(Ending ending, Leave leave);
    QCoro::Task<> _showNotHeld(Ending ending, Leave leave);
    // Sends what `request` makes up to `tries` times, waiting longer after each failure; the last
    // failure reaches the caller. False when the hand-in went meanwhile.
    QCoro::Task<bool> _withRetries(std::function<QCoro::Task<>()> request, int tries, QString what);
    QCoro::Task<> _lastSyncBeforeSessionEnd(std::shared_ptr<int> pending);
    QCoro::Task<> _reportSessionEnd(QString details, std::shared_ptr<int> pending);
    void _forgetLocalAnswers();
    void _leaveToHub();
    void _showErrorPopup(const QString& title, const QString& message);
    // Adds "Enregistrer une copie de secours" to a dialog, where a copy can be made: the action
    // writes the copy and says where, and the dialog stays open for its other actions.
    void _offeringRescue(DialogRequest& spec);
    QCoro::Task<> _saveRescueCopy();
    [[nodiscard]] static QString _friendlyMessage(const Failure& failure);

    ExamAttempt& _attempt;
    AttemptGate& _gate;
    ExamSyncPipeline& _sync;
    IncidentLogger& _incidents;
    const ScreenServices& _services;
    const ExamRescue& _rescue;
    bool _quitQuestionShown = false;
    bool _sessionEnding = false;
    // Present while a round of termination tries runs; finished when it ends. Dropped with the
    // hand-in, which cancels it and ends every wait on it.
    std::optional<QPromise<void>> _terminationRound;
    // Why the latest round of termination tries failed, for the student.
    std::optional<QString> _terminationFailure;
};

} // namespace korvane
