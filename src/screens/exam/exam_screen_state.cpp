#include "screens/exam/exam_screen_state.h"

#include "platform/preferences.h"
#include "platform/screen_capture_guard.h"
#include "questions/matching.h"
#include "services/api/exam_payload.h"
#include "shell/dialog_presenter.h"
#include "shell/message_bar.h"
#include "shell/navigator.h"
#include "utils/answers_map.h"
#include "utils/console_log.h"
#include "utils/display_format.h"
#include "utils/iso_time.h"

#include <QDateTime>

#include <algorithm>

namespace korvane {

namespace {

const char* const storageWarningText = QT_TRANSLATE_NOOP("korvane::ExamScreenState",
    "Vos réponses ne peuvent pas être enregistrées sur cet ordinateur : "
    "ne fermez pas l'application avant d'avoir soumis l'examen.");

} // namespace

ExamScreenState::ExamScreenState(ExamServices services, ExamPayload payload, QString studentName, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _proctoringContext(_services.proctoringHost, _services.displays, _services.screen.timings)
    , _sync(_attempt, _gate, _services.screen.api, _services.screen.preferences, _services.screen.timings,
          _services.syncJitter)
    , _rescue(_services.rescuePublicKey, _attempt, _incidentLogger, _services.screen.preferences,
          _services.screen.appInfo, _services.removableVolumes)
    , _handIn(_attempt, _gate, _sync, _incidentLogger, _services.screen, _rescue)
    , _monitor(_attempt, _gate, _services, _incidentLogger, _proctoringContext,
          [this](const QString& details) { _handIn.terminate(details); })
    , _network(_services.connectivity, _gate,
          [this](const QString& type, const QString& details) { _monitor.handleViolation(type, details); })
    , _payload(std::move(payload))
    , _studentName(std::move(studentName))
{
    _countdownTimer.setInterval(_services.screen.timings.examTick);
    connect(&_countdownTimer, &QTimer::timeout, this, &ExamScreenState::_countdownTick);
    connect(&_gate, &AttemptGate::phaseChanged, this, &ExamScreenState::_onPhaseChanged);
    connect(&_monitor, &IntegrityMonitor::violationCounted, this,
        [this] { _sync.saveLocalDraft(_attempt.hasUnsyncedChanges); });
    connect(&_network, &ExamNetworkWatch::offlineChanged, this, &ExamScreenState::offlineChanged);
    connect(&_sync, &ExamSyncPipeline::draftWriteFailedChanged, this, &ExamScreenState::storageWarningChanged);
    for (const auto changed : { &ExamScreenState::answersChanged, &ExamScreenState::offlineChanged,
             &ExamScreenState::storageWarningChanged, &ExamScreenState::phaseChanged })
        connect(this, changed, this, &ExamScreenState::_refreshSaveState);
    connect(&_sync, &ExamSyncPipeline::draftWritten, this, &ExamScreenState::_refreshSaveState);
    connect(&_sync, &ExamSyncPipeline::syncAccepted, this, &ExamScreenState::_refreshSaveState);
}

ExamScreenState::~ExamScreenState()
{
    // The last draft write of a closing screen has no one left to tell.
    disconnect(&_sync, nullptr, this, nullptr);
    _stopProctoring();
    _countdownTimer.stop();
    _services.captureGuard.setExcluded(false);
    // A window manager that fails while the screen closes changes nothing.
    try {
        _services.windowManager.setAlwaysOnTop(false);
        _services.windowManager.setFullScreen(false);
    } catch (...) {
    }
}

void ExamScreenState::start()
{
    ExamPayload payload = std::exchange(_payload, {});
    _payloadValid = payload.usable();
    _attempt.submissionId = payload.submissionId;
    _attempt.questions = std::move(payload.questions);
    _attempt.answers = std::move(payload.answers);
    _answeredCount = answeredQuestionsCountFor(_attempt.questions, _attempt.answers);
    _remainingSeconds = payload.remainingSeconds;
    _examTitle = payload.title;
    // The server's last accepted sync left this machine at most one request bound before the
    // server took it: a draft written after that departure may hold answers the sync did not.
    const Timings& timings = _services.screen.timings;
    const qint64 margin = std::chrono::microseconds(timings.serverClockMargin + timings.requestBound).count();
    _serverLastSyncedAt = lastSyncedOnLocalClock(payload, nowMicrosSinceEpoch(), margin);
    // The server's count of the violations it was told of: a local file cannot lower it.
    _attempt.integrity.violationCount = std::clamp(payload.violationCount.value_or(0), 0, 2);
    // An attempt that cannot start is watched for nothing and reports nothing.
    if (!_payloadValid)
        return;
    _services.windowManager.addListener(this);
    _services.captureGuard.setExcluded(true);
    if (!_services.screen.preferences.isDurable()) {
        _draftsInMemory = true;
        writeConsoleLine(lcExam,
            QStringLiteral("Local drafts are kept in memory only: the preferences store could not "
                           "open its file, so answers will not outlive this run."));
        emit storageWarningChanged();
    }
    _bootstrapExamSession();
}

QString ExamScreenState::storageWarning() const
{
    return _draftsInMemory || _sync.draftWriteFailed() ? tr(storageWarningText) : QString();
}

std::optional<ExamScreenState::SaveState> ExamScreenState::_provenSaveState() const
{
    if (_gate.isFinished() || !storageWarning().isEmpty())
        return SaveState::None;
    const quint64 revision = _attempt.answersRevision;
    const bool onDisk = _sync.writtenRevision() == revision;
    const bool onServer = _sync.acceptedRevision() == revision && _sync.lastAcceptedSyncAt();
    if (!onDisk && !onServer) {
        // Answers as the server gave them, untouched: nothing of this run to vouch for.
        if (revision == 0)
            return SaveState::None;
        return std::nullopt;
    }
    if (isOffline())
        return onDisk ? std::optional(SaveState::Offline) : std::nullopt;
    return onServer ? SaveState::Sent : SaveState::Written;
}

// While the latest answers wait for the disk (a draft wait at most), the line keeps what it last
// said of the answers before them, rather than flickering at every keystroke.
void ExamScreenState::_refreshSaveState()
{
    SaveState next = SaveState::Saving;
    if (const std::optional<SaveState> proven = _provenSaveState())
        next = *proven;
    else if (_saveState == SaveState::Written || _saveState == SaveState::Sent)
        next = _saveState;
    if (next == _saveState && _sync.lastAcceptedSyncAt() == _announcedSyncAt)
        return;
    _saveState = next;
    _announcedSyncAt = _sync.lastAcceptedSyncAt();
    emit saveStateChanged();
}

QString ExamScreenState::saveStateText() const
{
    switch (_saveState) {
    case SaveState::None:
        return {};
    case SaveState::Saving:
        return tr("Enregistrement…");
    case SaveState::Written:
        return tr("Réponses enregistrées sur cet ordinateur");
    case SaveState::Sent:
        return tr("Réponses envoyées au serveur à %1").arg(lastSyncTime());
    case SaveState::Offline:
        return tr("Hors ligne : réponses conservées sur cet ordinateur");
    }
    return {};
}

QString ExamScreenState::lastSyncTime() const
{
    const std::optional<qint64> at = _sync.lastAcceptedSyncAt();
    if (!at)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*at / 1000).toLocalTime().toString(QStringLiteral("HH:mm"));
}

int ExamScreenState::answeredCount() const
{
    return _answeredCount;
}

// Several questions may share a key, and so an answer.
int ExamScreenState::_answeredWithKey(const QString& key) const
{
    const auto stored = _attempt.answers.find(key.toStdString());
    const Json* answer = stored == _attempt.answers.end() ? nullptr : &*stored;
    return int(std::count_if(_attempt.questions.cbegin(), _attempt.questions.cend(),
        [&](const ExamQuestion& question) { return question.key() == key && isQuestionAnswered(question, answer); }));
}

bool ExamScreenState::inputBlocked() const
{
    const AttemptPhase phase = _gate.phase();
    return phase == AttemptPhase::Submitting || phase == AttemptPhase::Quitting || phase == AttemptPhase::Finished;
}

void ExamScreenState::_bootstrapExamSession()
{
    _sync.restoreLocalDraftIfNeeded(_serverLastSyncedAt);
    _answeredCount = answeredQuestionsCountFor(_attempt.questions, _attempt.answers);
    _currentIndex = findResumeQuestionIndex(_attempt.questions, _attempt.answers);
    _storeDefaultAnswer();
    emit currentIndexChanged();
    emit answersChanged();
    emit currentAnswerChanged();
    _startTimer();
    _sync.startSyncTimer();
    _monitor.startAntiCheatTimer();
    _monitor.enableAntiCheatMeasures();
    _network.start();
    _monitor.startKeyWatch();
    if (_attempt.hasUnsyncedChanges)
        _sync.scheduleProgressSync();
    // A termination decided before the client was closed, or two violations the server already
    // holds: the attempt ends now, it does not come back.
    if (_attempt.integrity.terminationDetails || _attempt.integrity.violationCount >= 2)
        _handIn.terminate(_attempt.integrity.terminationDetails.value_or(
            QString::fromUtf8(QT_TRANSLATE_NOOP("korvane::IntegrityMonitor", "violations déjà signalées"))));
}

bool ExamScreenState::_showsQuestion() const
{
    return _payloadValid && _currentIndex >= 0 && _currentIndex < questionCount();
}

const ExamQuestion& ExamScreenState::_shownQuestion() const
{
    return _attempt.questions.at(_currentIndex);
}

const Json* ExamScreenState::_shownAnswer() const
{
    const auto answer = _attempt.answers.find(_shownQuestion().key().toStdString());
    return answer == _attempt.answers.end() ? nullptr : &*answer;
}

QuestionView ExamScreenState::currentQuestion() const
{
    return _showsQuestion() ? _shownQuestion().view : QuestionView {};
}

StoredAnswer ExamScreenState::currentAnswer() const
{
    return _showsQuestion() ? StoredAnswer::of(_shownAnswer()) : StoredAnswer {};
}

bool ExamScreenState::_showsMatching() const
{
    return _showsQuestion() && _shownQuestion().view.kind == QuestionView::Kind::Matching;
}

QString ExamScreenState::timerText() const
{
    return formatCountdown(_remainingSeconds);
}

double ExamScreenState::progressValue() const
{
    const int total = questionCount();
    return total == 0 ? 0.0 : std::clamp(answeredCount(), 0, total) / double(total);
}

QString ExamScreenState::progressLine() const
{
    const int total = questionCount();
    const int answered = std::clamp(answeredCount(), 0, total);
    return tr("Progression: %1/%2 • Restantes: %3").arg(answered).arg(total).arg(total - answered);
}

void ExamScreenState::goToNextQuestion()
{
    if (!_payloadValid || onLastQuestion())
        return;
    const ExamQuestion& question = _shownQuestion();
    if (isQuestionAnswered(question, _shownAnswer())) {
        ++_currentIndex;
        const bool stored = _storeDefaultAnswer();
        // The next question's view is created with its answer; the outgoing view, on its way
        // out, must not be handed an answer that is not its own.
        emit currentIndexChanged();
        if (stored)
            emit answersChanged();
        return;
    }
    const QString& kind = question.type();
    QString reminder = tr("Veuillez répondre à la question avant de continuer.");
    if (kind == QLatin1String("coding") || kind == QLatin1String("debugging"))
        reminder = tr("Veuillez modifier le code par défaut pour répondre.");
    else if (kind == QLatin1String("matching"))
        reminder = tr("Veuillez associer au moins un élément.");
    _services.screen.messages.show(reminder, MessageBar::Kind::Warning, std::chrono::seconds(2));
}

void ExamScreenState::recordTextAnswer(const QString& questionKey, const QString& text)
{
    recordAnswerFor(questionKey, Json(text.toStdString()));
}

void ExamScreenState::recordMatchingAnswer(const QString& questionKey, const MatchingAnswer& matches)
{
    recordAnswerFor(questionKey, matches.matches());
}

void ExamScreenState::recordAnswerJson(Json value)
{
    if (!_showsQuestion())
        return;
    if (_showsMatching())
        value = matchesFromAnswer(&value);
    recordAnswerFor(_shownQuestion().key(), std::move(value));
}

void ExamScreenState::recordAnswerFor(const QString& questionKey, Json value)
{
    if (!_showsQuestion())
        return;
    const QString key = _shownQuestion().key();
    if (questionKey != key) {
        writeConsoleLine(
            lcExam, QStringLiteral("Answer for question %1 dropped: question %2 is shown").arg(questionKey, key));
        return;
    }
    _storeAnswer(key, std::move(value));
    emit answersChanged();
    emit currentAnswerChanged();
}

// Stored like an answer the student gave: unsynced, synced and written to the draft soon.
void ExamScreenState::_storeAnswer(const QString& key, Json value)
{
    const int answeredBefore = _answeredWithKey(key);
    _attempt.answers[key.toStdString()] = std::move(value);
    _answeredCount += _answeredWithKey(key) - answeredBefore;
    _attempt.hasUnsyncedChanges = true;
    ++_attempt.answersRevision;
    _sync.scheduleProgressSync();
    _sync.scheduleLocalDraftSave();
}

// The shown question's answer when it has none yet, stored before its view is built so the view
// starts from it.
bool ExamScreenState::_storeDefaultAnswer()
{
    if (!_showsQuestion())
        return false;
    const ExamQuestion& question = _shownQuestion();
    std::optional<Json> value = defaultAnswerFor(question.view, _shownAnswer());
    if (!value)
        return false;
    _storeAnswer(question.key(), std::move(*value));
    return true;
}

void ExamScreenState::_startTimer()
{
    _countdownTimer.start();
}

// The countdown stops at zero, when the attempt has ended, or with the screen.
void ExamScreenState::_countdownTick()
{
    if (_gate.isFinished()) {
        _countdownTimer.stop();
        return;
    }
    if (_remainingSeconds < 1) {
        _countdownTimer.stop();
        _handIn.timeUp();
        return;
    }
    --_remainingSeconds;
    emit remainingSecondsChanged();
}

// The dialogs of a stage that is over close with it; once the attempt is over, nothing watches it.
void ExamScreenState::_onPhaseChanged(AttemptPhase from, AttemptPhase to)
{
    DialogPresenter& dialogs = _services.screen.dialogs;
    if (from == AttemptPhase::Running || to == AttemptPhase::Finished) {
        dialogs.closeScope(ExamHandIn::quitQuestionScope);
        dialogs.closeScope(ExamHandIn::runningScope);
    }
    if (to != AttemptPhase::Running)
        dialogs.closeScope(IntegrityMonitor::dialogScope);
    if (to == AttemptPhase::Finished) {
        _countdownTimer.stop();
        _stopProctoring();
    }
    emit phaseChanged();
}

bool ExamScreenState::onWindowCloseRequest()
{
    if (_gate.isFinished() || _handIn.isSessionEnding())
        return true;
    // A hand-in or a quit under way leaves the screen by itself.
    if (_gate.mayQuit())
        _handIn.confirmQuit();
    return false;
}

// Watching stops first: what the window does while the system closes it is no violation.
QCoro::Task<> ExamScreenState::onSessionEnding()
{
    if (_gate.isFinished() || _handIn.isSessionEnding())
        co_return;
    _stopProctoring();
    co_await _handIn.sessionEnding();
}

void ExamScreenState::leave()
{
    if (!_payloadValid)
        _services.screen.navigator.pop();
}

// Each part stops once; later calls change nothing.
void ExamScreenState::_stopProctoring()
{
    _services.windowManager.removeListener(this);
    _monitor.stop();
    _sync.stop();
    _network.stop();
}

} // namespace korvane
