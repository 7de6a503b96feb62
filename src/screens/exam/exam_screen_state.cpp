#include "screens/exam/exam_screen_state.h"

#include "platform/preferences.h"
#include "questions/matching.h"
#include "screens/exam/exam_dialogs.h"
#include "services/api/api_service.h"
#include "services/api/exam_payload.h"
#include "services/exam/local_exam_draft.h"
#include "shell/dialog_presenter.h"
#include "shell/message_bar.h"
#include "shell/navigator.h"
#include "utils/answers_map.h"
#include "utils/console_log.h"
#include "utils/display_format.h"
#include "utils/exam_questions.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"
#include "utils/iso_time.h"
#include "utils/while_alive.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>

#include <algorithm>

namespace korvane {

namespace {

// An accepted submission's stored draft goes even when the screen closed during the request, or
// the answers would stay on a shared computer.
QCoro::Task<> forgettingDraftOnceAccepted(QCoro::Task<Json> submission, Preferences& preferences, QString submissionId)
{
    co_await std::move(submission);
    try {
        LocalExamDraftStore(preferences).clear(submissionId);
    } catch (...) {
        writeConsoleLine(lcExam,
            QStringLiteral("Local draft clear failed after the submission: ") + failureText(std::current_exception()));
    }
}

// After time-up the student cannot take the submission back into their own hands: a submission
// that fails there is tried again this many times in all before the failure is shown.
constexpr int submissionTriesAfterTimeUp = 3;

const char* const storageWarningText = QT_TRANSLATE_NOOP("korvane::ExamScreenState",
    "Vos réponses ne peuvent pas être enregistrées sur cet ordinateur : "
    "ne fermez pas l'application avant d'avoir soumis l'examen.");

} // namespace

ExamScreenState::ExamScreenState(ExamServices services, ExamPayload payload, QString studentName, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _proctoringContext(_services.proctoringHost, _services.displays, _services.screen.timings)
    , _sync(
          _attempt, _services.screen.api, _services.screen.preferences, _services.screen.timings, _services.syncJitter)
    , _monitor(_attempt, _services, _incidentLogger, _proctoringContext, [this] { return _terminateAfterViolation(); })
    , _payload(std::move(payload))
    , _studentName(std::move(studentName))
{
    _countdownTimer.setInterval(_services.screen.timings.examTick);
    connect(&_countdownTimer, &QTimer::timeout, this, &ExamScreenState::_countdownTick);
    connect(&_monitor, &IntegrityMonitor::terminating, this, &ExamScreenState::flagsChanged);
    connect(&_monitor, &IntegrityMonitor::violationCounted, this,
        [this] { _sync.saveLocalDraft(_attempt.hasUnsyncedChanges); });
    connect(&_sync, &ExamSyncPipeline::draftWriteFailedChanged, this, &ExamScreenState::storageWarningChanged);
}

ExamScreenState::~ExamScreenState()
{
    _stopProctoring();
    _countdownTimer.stop();
    // A window manager that fails while the screen closes changes nothing.
    try {
        _services.windowManager.setAlwaysOnTop(false);
        _services.windowManager.setFullScreen(false);
    } catch (...) {
    }
}

void ExamScreenState::start()
{
    // Window events count from the moment the screen opens, also on the invalid-payload view.
    _services.windowManager.addListener(this);

    ExamPayload payload = std::exchange(_payload, {});
    _payloadValid = payload.usable();
    _attempt.submissionId = payload.submissionId;
    _attempt.questions = std::move(payload.questions);
    _attempt.answers = std::move(payload.answers);
    _remainingSeconds = payload.remainingSeconds;
    _examTitle = payload.title;
    const qint64 margin = std::chrono::microseconds(_services.screen.timings.serverClockMargin).count();
    _serverLastSyncedAt = lastSyncedOnLocalClock(payload, nowMicrosSinceEpoch(), margin);
    if (!_payloadValid)
        return;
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

int ExamScreenState::answeredCount() const
{
    return answeredQuestionsCountFor(_attempt.questions, _attempt.answers);
}

QCoro::Task<> ExamScreenState::_bootstrapExamSession()
{
    _sync.restoreLocalDraftIfNeeded(_serverLastSyncedAt);
    if (!_payloadValid)
        co_return;
    _currentIndex = findResumeQuestionIndex(_attempt.questions, _attempt.answers);
    _storeDefaultAnswer();
    emit currentIndexChanged();
    emit answersChanged();
    emit currentAnswerChanged();
    _startTimer();
    _sync.startSyncTimer();
    _monitor.startAntiCheatTimer();
    _monitor.enableAntiCheatMeasures();
    _initNetworkListener();
    _monitor.startKeyWatch();
    if (_attempt.hasUnsyncedChanges)
        _sync.scheduleProgressSync();
}

Json ExamScreenState::_shownQuestion() const
{
    return normalizeQuestion(_attempt.questions.at(static_cast<std::size_t>(_currentIndex)));
}

QString ExamScreenState::_keyOf(const Json& question)
{
    return normalizeQuestionId(question.contains("id") ? question.at("id") : Json());
}

QString ExamScreenState::_typeOf(const Json& question)
{
    const Json* type = jsonMember(question, "type");
    return type && !type->is_null() ? jsonText(*type) : QStringLiteral("mcq");
}

QuestionView ExamScreenState::_viewOf(const Json& question)
{
    return QuestionFactory::build(_typeOf(question), question);
}

QuestionView ExamScreenState::currentQuestion() const
{
    if (!_payloadValid || _currentIndex < 0 || _currentIndex >= questionCount())
        return {};
    const Json question = _shownQuestion();
    const Json* text = jsonMember(question, "text");
    QuestionView shown = _viewOf(question);
    shown.key = _keyOf(question);
    shown.type = _typeOf(question);
    shown.text = text && !text->is_null() ? jsonText(*text) : QString();
    return shown;
}

StoredAnswer ExamScreenState::currentAnswer() const
{
    if (!_payloadValid || _currentIndex < 0 || _currentIndex >= questionCount())
        return {};
    const auto answer = _attempt.answers.find(_keyOf(_shownQuestion()).toStdString());
    return StoredAnswer::of(answer == _attempt.answers.end() ? nullptr : &*answer);
}

bool ExamScreenState::_showsMatching() const
{
    return currentQuestion().kind == QuestionView::Kind::Matching;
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
    const Json question = _shownQuestion();
    const QString key = _keyOf(question);
    const auto answer = _attempt.answers.find(key.toStdString());
    if (isQuestionAnswered(question, answer == _attempt.answers.end() ? nullptr : &*answer)) {
        ++_currentIndex;
        const bool stored = _storeDefaultAnswer();
        // The next question's view is created with its answer; the outgoing view, on its way
        // out, must not be handed an answer that is not its own.
        emit currentIndexChanged();
        if (stored)
            emit answersChanged();
        return;
    }
    const Json* type = question.contains("type") ? &question.at("type") : nullptr;
    const QString kind = type && type->is_string() ? QString::fromStdString(type->get<std::string>()) : QString();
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
    if (!_payloadValid || _currentIndex < 0 || _currentIndex >= questionCount())
        return;
    if (_showsMatching())
        value = matchesFromAnswer(&value);
    recordAnswerFor(_keyOf(_shownQuestion()), std::move(value));
}

void ExamScreenState::recordAnswerFor(const QString& questionKey, Json value)
{
    if (!_payloadValid || _currentIndex < 0 || _currentIndex >= questionCount())
        return;
    const QString key = _keyOf(_shownQuestion());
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
    _attempt.answers[key.toStdString()] = std::move(value);
    _attempt.hasUnsyncedChanges = true;
    ++_attempt.answersRevision;
    _sync.scheduleProgressSync();
    _sync.scheduleLocalDraftSave();
}

// The shown question's answer when it has none yet, stored before its view is built so the view
// starts from it.
bool ExamScreenState::_storeDefaultAnswer()
{
    if (!_payloadValid || _currentIndex < 0 || _currentIndex >= questionCount())
        return false;
    const Json question = _shownQuestion();
    const std::string key = _keyOf(question).toStdString();
    const auto found = _attempt.answers.find(key);
    const Json* stored = found == _attempt.answers.end() ? nullptr : &*found;
    std::optional<Json> value = defaultAnswerFor(_viewOf(question), stored);
    if (!value)
        return false;
    _storeAnswer(QString::fromStdString(key), std::move(*value));
    return true;
}

void ExamScreenState::_startTimer()
{
    _countdownTimer.start();
}

// The countdown stops at zero, when the attempt has ended, or with the screen.
void ExamScreenState::_countdownTick()
{
    if (_attempt.examFinished) {
        _countdownTimer.stop();
        return;
    }
    if (_remainingSeconds < 1) {
        _countdownTimer.stop();
        _handleTimeUp();
        return;
    }
    --_remainingSeconds;
    emit remainingSecondsChanged();
}

QCoro::Task<> ExamScreenState::_handleTimeUp()
{
    // A handed-in attempt has no time left to run out.
    if (_attempt.examFinished)
        co_return;
    const DialogRequest spec = examAlert(tr("Temps ecoule"), tr("Soumission de l'examen en cours..."),
        QStringLiteral("hourglass-off"), kExamDark, { DialogAction { QStringLiteral("ok"), tr("OK") } });
    const std::optional<std::optional<QString>> chosen = co_await whileAlive(this, _services.screen.dialogs.show(spec));
    if (chosen && *chosen == QStringLiteral("ok") && !_attempt.examFinished)
        _submitExam(true);
}

QCoro::Task<> ExamScreenState::_submitExam(bool afterTimeUp)
{
    if (_attempt.isSubmitting || _attempt.examFinished)
        co_return; // the finish control is disabled meanwhile
    if (_attempt.submissionId.isEmpty()) {
        _showErrorPopup(tr("Erreur"), tr("Soumission invalide. Réessayez depuis l'accueil."));
        co_return;
    }
    _setFlags(true, _attempt.isTerminating);
    _sync.pause();
    std::optional<Failure> failure;
    try {
        const std::optional<bool> flushed = co_await whileAlive(this, _sync.flushProgressSync(true));
        if (!flushed)
            co_return;
        const bool submitted = co_await whileAlive(this, _sendSubmission(afterTimeUp));
        if (!submitted)
            co_return;
        _forgetLocalAnswers();
    } catch (...) {
        failure = Failure::caught(std::current_exception());
    }
    if (failure) {
        _sync.resume();
        _setFlags(false, _attempt.isTerminating);
        const DialogRequest error = examErrorPopup(tr("Erreur de soumission"), _getFriendlyErrorMessage(*failure));
        if (!afterTimeUp) {
            _services.screen.dialogs.show(error);
            co_return;
        }
        // The time is up and the finish control may not even be on screen: once the student has
        // read the error, the time-up dialog offers the submission again, unless the attempt is
        // being ended some other way meanwhile (a termination, another submission).
        const std::optional<std::optional<QString>> errorRead
            = co_await whileAlive(this, _services.screen.dialogs.show(error));
        if (errorRead && !_attempt.isBeingEnded())
            _handleTimeUp();
        co_return;
    }

    _finishAttempt();
    const DialogRequest spec
        = examAlert(tr("Soumis"), tr("Votre examen a ete soumis avec succes.\nMerci pour votre participation."),
            QStringLiteral("circle-check"), kExamGreen, { DialogAction { QStringLiteral("done"), tr("Terminer") } });
    const std::optional<std::optional<QString>> chosen = co_await whileAlive(this, _services.screen.dialogs.show(spec));
    if (chosen && *chosen == QStringLiteral("done"))
        _services.screen.navigator.pop();
}

// The submit request, tried again with growing waits when the time is up: a server that stumbles
// for a moment must not leave the student in front of an error with no time left. The last
// failure reaches the caller; a closed screen ends the tries.
QCoro::Task<> ExamScreenState::_sendSubmission(bool afterTimeUp)
{
    ApiService& api = _services.screen.api;
    Preferences& preferences = _services.screen.preferences;
    const int tries = afterTimeUp ? submissionTriesAfterTimeUp : 1;
    auto wait = _services.screen.timings.submitRetryFirst;
    for (int attempt = 1;; ++attempt) {
        const QString submissionId = _attempt.submissionId;
        const Json answers = _attempt.answers;
        const Json incidents = _incidentsNow();
        std::optional<QString> failure;
        try {
            QCoro::Task<> submission = forgettingDraftOnceAccepted(
                api.submitExam(submissionId, answers, incidents), preferences, submissionId);
            // Accepted, or the screen closed (a failure then goes unheard): no try is left either way.
            co_await whileAlive(this, std::move(submission));
            co_return;
        } catch (...) {
            if (attempt >= tries)
                throw;
            failure = failureText(std::current_exception());
        }
        writeConsoleLine(lcExam,
            QStringLiteral("Submission try %1/%2 failed, next in %3 ms: %4")
                .arg(attempt)
                .arg(tries)
                .arg(wait.count())
                .arg(*failure));
        const bool waited = co_await whileAlive(this, QCoro::sleepFor(wait));
        if (!waited)
            co_return;
        wait *= 2;
    }
}

QCoro::Task<> ExamScreenState::_confirmQuitExam()
{
    // The quit control and a close request ask the same question, once at a time.
    if (_quitConfirmationShown)
        co_return;
    _quitConfirmationShown = true;
    const DialogRequest spec = examAlert(tr("Quitter l'examen ?"),
        tr("Votre examen sera termine et vous ne pourrez pas revenir en arriere."), QStringLiteral("door-exit"),
        kExamRed,
        { DialogAction { QStringLiteral("cancel"), tr("Annuler"), DialogAction::Style::Outlined },
            DialogAction { QStringLiteral("quit"), tr("Quitter") } });
    const std::optional<std::optional<QString>> chosen = co_await whileAlive(this, _services.screen.dialogs.show(spec));
    if (!chosen)
        co_return;
    _quitConfirmationShown = false;
    if (*chosen == QStringLiteral("quit"))
        co_await _quitExam();
}

bool ExamScreenState::onWindowCloseRequest()
{
    if (!_payloadValid || _attempt.examFinished || _sessionEnding)
        return true;
    // A hand-in or a quit under way leaves the screen by itself.
    if (!_attempt.isBeingEnded())
        _confirmQuitExam();
    return false;
}

QCoro::Task<> ExamScreenState::onSessionEnding()
{
    if (!_payloadValid || _attempt.examFinished || _sessionEnding)
        co_return;
    _sessionEnding = true;
    _sync.saveLocalDraft(_attempt.hasUnsyncedChanges);
    const QString details = QStringLiteral("Application fermée pendant l'examen (fin de session ou arrêt du système)");
    _incidentLogger.log(QStringLiteral("session_end"), details);
    if (_attempt.submissionId.isEmpty())
        co_return;

    // Both go out at once; whatever has not landed when the time is up is left to the draft.
    auto pending = std::make_shared<int>(2);
    _lastSyncBeforeSessionEnd(pending);
    _reportSessionEnd(details, pending);
    const QDeadlineTimer deadline(_services.screen.timings.sessionEndWork);
    const auto poll = _services.screen.timings.syncIdlePoll;
    while (*pending > 0 && !deadline.hasExpired())
        co_await QCoro::sleepFor(poll);
}

QCoro::Task<> ExamScreenState::_lastSyncBeforeSessionEnd(std::shared_ptr<int> pending)
{
    try {
        co_await _sync.flushProgressSync(true);
    } catch (...) {
        writeConsoleLine(lcExam,
            QStringLiteral("Last sync before the session end failed: ") + failureText(std::current_exception()));
    }
    --*pending;
}

QCoro::Task<> ExamScreenState::_reportSessionEnd(QString details, std::shared_ptr<int> pending)
{
    ApiService& api = _services.screen.api;
    const QString submissionId = _attempt.submissionId;
    try {
        co_await api.logViolation(submissionId, QStringLiteral("session_end"), details, Json::object());
    } catch (...) {
        writeConsoleLine(lcExam, QStringLiteral("Violation log failed: ") + failureText(std::current_exception()));
    }
    --*pending;
}

QCoro::Task<> ExamScreenState::_quitExam()
{
    _setFlags(true, true);
    _sync.pause();
    std::optional<Failure> failure;
    try {
        const std::optional<bool> flushed = co_await whileAlive(this, _sync.flushProgressSync(true));
        if (!flushed)
            co_return;
        if (!_attempt.submissionId.isEmpty()) {
            const QString submissionId = _attempt.submissionId;
            const Json answers = _attempt.answers;
            const Json incidents = _incidentsNow();
            const QString reason = QStringLiteral("quit");
            const QString details = QStringLiteral("Student quit the exam");
            const std::optional<Json> terminated = co_await whileAlive(
                this, _services.screen.api.terminateExam(submissionId, answers, incidents, reason, details));
            if (!terminated)
                co_return;
            _forgetLocalAnswers();
        }
    } catch (...) {
        failure = Failure::caught(std::current_exception());
    }
    if (failure) {
        _setFlags(false, false);
        _sync.resume();
        _showErrorPopup(tr("Erreur de finalisation"), _getFriendlyErrorMessage(*failure));
        co_return;
    }
    _finishAttempt();
    _leaveToHub();
}

// The button of the terminated dialog; the attempt is already terminating. No forced sync first:
// the request itself carries the answers. Gives the message to show when the request failed.
QCoro::Task<std::optional<QString>> ExamScreenState::_terminateAfterViolation()
{
    if (!_attempt.submissionId.isEmpty()) {
        _sync.pause();
        try {
            const QString submissionId = _attempt.submissionId;
            const Json answers = _attempt.answers;
            const Json incidents = _incidentsNow();
            const QString reason = QStringLiteral("violation");
            const std::optional<QString> noDetails;
            const std::optional<Json> terminated = co_await whileAlive(
                this, _services.screen.api.terminateExam(submissionId, answers, incidents, reason, noDetails));
            if (!terminated)
                co_return std::nullopt;
            _forgetLocalAnswers();
        } catch (...) {
            co_return _getFriendlyErrorMessage(Failure::caught(std::current_exception()));
        }
    }
    _finishAttempt();
    _leaveToHub();
    co_return std::nullopt;
}

// The server holds the final answers now: the local copy has nothing left to protect.
void ExamScreenState::_forgetLocalAnswers()
{
    _attempt.hasUnsyncedChanges = false;
    _sync.clearLocalDraft();
}

void ExamScreenState::_finishAttempt()
{
    _attempt.examFinished = true;
    _countdownTimer.stop();
    emit flagsChanged();
    _stopProctoring();
}

void ExamScreenState::leave()
{
    if (!_payloadValid)
        _services.screen.navigator.pop();
}

// Back to the hub, with every screen and dialog above it closed.
void ExamScreenState::_leaveToHub()
{
    _services.screen.dialogs.closeAll();
    _services.screen.navigator.popToRoot();
}

void ExamScreenState::_stopProctoring()
{
    if (_attempt.proctoringStopped)
        return;
    _attempt.proctoringStopped = true;
    _services.windowManager.removeListener(this);
    _monitor.stop();
    _sync.stop();
    QObject::disconnect(_connectivitySubscription);
}

void ExamScreenState::_initNetworkListener()
{
    _connectivitySubscription
        = connect(&_services.connectivity, &Connectivity::changed, this, &ExamScreenState::_onConnectivityChanged);
}

void ExamScreenState::_onConnectivityChanged(const QList<ConnectionKind>& kinds)
{
    if (_attempt.isBeingEnded())
        return;
    const bool lost = kinds.contains(ConnectionKind::None);
    if (lost && !_isOffline) {
        _isOffline = true;
        ++_networkStrikes;
        emit flagsChanged();
        writeConsoleLine(lcExam, QStringLiteral("NETWORK LOST. Strike: %1").arg(_networkStrikes));
        if (_networkStrikes > 3)
            _handleViolation(QStringLiteral("network_instability"),
                QStringLiteral("Trop de déconnexions Internet (%1/3). Examen terminé.").arg(_networkStrikes));
    } else if (!lost && _isOffline) {
        _isOffline = false;
        emit flagsChanged();
        writeConsoleLine(lcExam, QStringLiteral("NETWORK RESTORED."));
    }
}

void ExamScreenState::_handleViolation(const QString& type, const QString& details)
{
    _monitor.handleViolation(type, details);
}

void ExamScreenState::_showErrorPopup(const QString& title, const QString& message)
{
    _services.screen.dialogs.show(examErrorPopup(title, message));
}

QString ExamScreenState::_getFriendlyErrorMessage(const Failure& failure)
{
    return friendlyErrorMessage(failure, FriendlyVariant::Exam);
}

// A fixed copy: incidents logged while the request runs belong to no request.
Json ExamScreenState::_incidentsNow() const
{
    return _incidentLogger.incidents();
}

void ExamScreenState::_setFlags(bool isSubmitting, bool isTerminating)
{
    if (_attempt.isSubmitting == isSubmitting && _attempt.isTerminating == isTerminating)
        return;
    _attempt.isSubmitting = isSubmitting;
    _attempt.isTerminating = isTerminating;
    emit flagsChanged();
}

} // namespace korvane
