#pragma once

#include "platform/connectivity.h"
#include "platform/window_manager.h"
#include "questions/question_factory.h"
#include "questions/stored_answer.h"
#include "screens/exam/attempt_gate.h"
#include "screens/exam/exam_attempt.h"
#include "screens/exam/exam_hand_in.h"
#include "screens/exam/exam_network_watch.h"
#include "screens/exam/exam_rescue.h"
#include "screens/exam/exam_services.h"
#include "screens/exam/exam_sync_pipeline.h"
#include "screens/exam/integrity_monitor.h"
#include "services/api/exam_payload.h"
#include "services/proctoring_context/proctoring_context_service.h"
#include "utils/incident_logger.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvane {

class Failure;

// The controller of one exam attempt: reads the payload, restores a newer local draft, records
// the answers, runs the countdown, and starts the background sync, the integrity monitor and the
// network watch. The ways out (submission, time-up, quitting, termination) are the hand-in's,
// through the attempt's gate; once the gate says the attempt is finished, the monitoring stops.
// Closing the screen, however it happens, stops everything and takes the window out of its
// locked-down state.
class ExamScreenState : public QObject, public WindowListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")

    Q_PROPERTY(bool payloadValid READ payloadValid CONSTANT FINAL)
    Q_PROPERTY(QString examTitle READ examTitle CONSTANT FINAL)
    Q_PROPERTY(QString studentName READ studentName CONSTANT FINAL)
    Q_PROPERTY(int questionCount READ questionCount CONSTANT FINAL)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged FINAL)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged FINAL)
    Q_PROPERTY(QString timerText READ timerText NOTIFY remainingSecondsChanged FINAL)
    // Less than five minutes left: the badge turns red.
    Q_PROPERTY(bool timerUrgent READ timerUrgent NOTIFY remainingSecondsChanged FINAL)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY answersChanged FINAL)
    Q_PROPERTY(QString progressLine READ progressLine NOTIFY answersChanged FINAL)
    Q_PROPERTY(bool onLastQuestion READ onLastQuestion NOTIFY currentIndexChanged FINAL)
    Q_PROPERTY(int answeredCount READ answeredCount NOTIFY answersChanged FINAL)
    Q_PROPERTY(korvane::AttemptGate::AttemptPhase phase READ phase NOTIFY phaseChanged FINAL)
    // The finish and quit controls take presses: the attempt runs.
    Q_PROPERTY(bool mayHandIn READ mayHandIn NOTIFY phaseChanged FINAL)
    // Nothing on the screen can be pressed: the attempt is being handed in, quit, or is over.
    Q_PROPERTY(bool inputBlocked READ inputBlocked NOTIFY phaseChanged FINAL)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY offlineChanged FINAL)
    // The shown question: the factory's decision of which view shows it, with its key, type and
    // statement.
    Q_PROPERTY(korvane::QuestionView currentQuestion READ currentQuestion NOTIFY currentIndexChanged FINAL)
    // What is stored for the shown question: text, a list of {left, right} for matching, or undefined.
    Q_PROPERTY(korvane::StoredAnswer currentAnswer READ currentAnswer NOTIFY currentAnswerChanged FINAL)
    // Empty while answers are written to this machine's disk; otherwise the lasting warning
    // that closing the client would lose them.
    Q_PROPERTY(QString storageWarning READ storageWarning NOTIFY storageWarningChanged FINAL)
    // Where the answers are known to be safe, never more than is true; the line under the progress.
    Q_PROPERTY(korvane::ExamScreenState::SaveState saveState READ saveState NOTIFY saveStateChanged FINAL)
    Q_PROPERTY(QString saveStateText READ saveStateText NOTIFY saveStateChanged FINAL)
    // "14:32": when the server last accepted answers during this run, on this machine's clock;
    // empty before the first.
    Q_PROPERTY(QString lastSyncTime READ lastSyncTime NOTIFY saveStateChanged FINAL)

public:
    enum class SaveState {
        // Nothing to say: no answer changed yet, the storage warning speaks instead, or the
        // attempt is over and its draft gone.
        None,
        // The latest answers are still only in memory, and nothing was said before.
        Saving,
        // The latest answers are in the draft on this machine, not yet on the server.
        Written,
        // The server accepted the latest answers.
        Sent,
        // The connection is lost; the latest answers are in the draft on this machine.
        Offline,
    };
    Q_ENUM(SaveState)

    // An unusable payload still opens the screen, which then says the exam cannot start.
    ExamScreenState(ExamServices services, ExamPayload payload, QString studentName, QObject* parent = nullptr);
    ~ExamScreenState() override;

    // The start steps, run when the screen is first shown.
    void start();

    [[nodiscard]] bool payloadValid() const { return _payloadValid; }
    [[nodiscard]] QString examTitle() const { return _examTitle; }
    [[nodiscard]] QString studentName() const { return _studentName; }
    [[nodiscard]] int questionCount() const { return static_cast<int>(_attempt.questions.size()); }
    [[nodiscard]] int currentIndex() const { return _currentIndex; }
    [[nodiscard]] int remainingSeconds() const { return static_cast<int>(_remainingSeconds); }
    [[nodiscard]] int answeredCount() const;
    [[nodiscard]] QString timerText() const;
    [[nodiscard]] bool timerUrgent() const { return _remainingSeconds < 300; }
    [[nodiscard]] double progressValue() const;
    [[nodiscard]] QString progressLine() const;
    [[nodiscard]] bool onLastQuestion() const { return _currentIndex >= questionCount() - 1; }
    [[nodiscard]] AttemptPhase phase() const { return _gate.phase(); }
    [[nodiscard]] bool mayHandIn() const { return _gate.isRunning(); }
    [[nodiscard]] bool inputBlocked() const;
    [[nodiscard]] bool examFinished() const { return _gate.isFinished(); }
    [[nodiscard]] bool isOffline() const { return _network.isOffline(); }
    [[nodiscard]] QuestionView currentQuestion() const;
    [[nodiscard]] StoredAnswer currentAnswer() const;
    [[nodiscard]] QString storageWarning() const;
    [[nodiscard]] SaveState saveState() const { return _saveState; }
    [[nodiscard]] QString saveStateText() const;
    [[nodiscard]] QString lastSyncTime() const;
    [[nodiscard]] int networkStrikes() const { return _network.strikes(); }
    [[nodiscard]] const ExamAttempt& attempt() const { return _attempt; }
    [[nodiscard]] const ExamSyncPipeline& syncPipeline() const { return _sync; }
    [[nodiscard]] const IncidentLogger& incidentLogger() const { return _incidentLogger; }
    [[nodiscard]] IntegrityMonitor& integrityMonitor() { return _monitor; }
    [[nodiscard]] ExamHandIn& handIn() { return _handIn; }

    // The keyboard guard of the view asks with the type names of the focused control and its
    // ancestors, nearest first.
    Q_INVOKABLE bool allowsImplicitKeyboardActions(const QStringList& focusChain) const
    {
        return IntegrityMonitor::allowsImplicitKeyboardActions(focusChain);
    }

    void onWindowBlur() override { _monitor.onWindowBlur(); }
    void onWindowMinimize() override { _monitor.onWindowMinimize(); }
    void onWindowLeaveFullScreen() override { _monitor.onWindowLeaveFullScreen(); }
    // During the exam a close request is the quit control's question; the window stays open.
    bool onWindowCloseRequest() override;
    // A close no one can refuse: the draft is written, and one last sync and an incident report
    // get a few seconds.
    QCoro::Task<> onSessionEnding() override;

    // A question's view reports a new answer for the question it shows: a text, or the matches
    // of a matching question. A report that arrives once another question is shown (from a view
    // on its way out) is dropped.
    Q_INVOKABLE void recordTextAnswer(const QString& questionKey, const QString& text);
    Q_INVOKABLE void recordMatchingAnswer(const QString& questionKey, const korvane::MatchingAnswer& matches);
    void recordAnswerFor(const QString& questionKey, Json value);
    // For the shown question, as JSON; a matching question's pairs may come as a list of
    // {left, right}.
    void recordAnswerJson(Json value);
    // Forward only, and only once the shown question is answered; otherwise a reminder of what
    // answering it takes.
    Q_INVOKABLE void goToNextQuestion();
    // The finish control.
    Q_INVOKABLE void submitExam() { _handIn.submit(); }
    // The quit control.
    Q_INVOKABLE void confirmQuitExam() { _handIn.confirmQuit(); }
    // The way back from the invalid-payload view, to the exam list.
    Q_INVOKABLE void leave();

signals:
    void currentIndexChanged();
    void remainingSecondsChanged();
    void answersChanged();
    void currentAnswerChanged();
    void phaseChanged();
    void offlineChanged();
    void storageWarningChanged();
    void saveStateChanged();

private:
    // Whether a question is shown: the payload is usable and the index within the list.
    [[nodiscard]] bool _showsQuestion() const;
    [[nodiscard]] const ExamQuestion& _shownQuestion() const;
    // What is stored for the shown question, or null.
    [[nodiscard]] const Json* _shownAnswer() const;
    void _storeAnswer(const QString& key, Json value);
    [[nodiscard]] int _answeredWithKey(const QString& key) const;
    bool _storeDefaultAnswer();
    [[nodiscard]] bool _showsMatching() const;
    void _bootstrapExamSession();
    void _startTimer();
    void _countdownTick();
    void _onPhaseChanged(AttemptPhase from, AttemptPhase to);
    void _stopProctoring();
    // What the facts prove now; none while the latest answers wait for the disk.
    [[nodiscard]] std::optional<SaveState> _provenSaveState() const;
    void _refreshSaveState();

    ExamServices _services;
    ExamAttempt _attempt;
    AttemptGate _gate;
    IncidentLogger _incidentLogger;
    ProctoringContextService _proctoringContext;
    ExamSyncPipeline _sync;
    ExamRescue _rescue;
    ExamHandIn _handIn;
    IntegrityMonitor _monitor;
    ExamNetworkWatch _network;
    ExamPayload _payload;
    QString _studentName;
    QString _examTitle;
    qint64 _remainingSeconds = 0;
    int _currentIndex = 0;
    // Kept as answers are stored: the progress bindings read it at every keystroke, and counting
    // anew turns every answer of the exam into text.
    int _answeredCount = 0;
    bool _payloadValid = true;
    // The preferences store runs in memory: nothing written during this run outlives it.
    bool _draftsInMemory = false;
    // When the server last accepted answers for this attempt, on this machine's clock.
    std::optional<qint64> _serverLastSyncedAt;
    SaveState _saveState = SaveState::None;
    // The accepted sync whose time the line last gave.
    std::optional<qint64> _announcedSyncAt;
    QTimer _countdownTimer;
};

} // namespace korvane
