#include "screens/exam/exam_hand_in.h"

#include "screens/exam/exam_dialogs.h"
#include "screens/exam/exam_rescue.h"
#include "screens/exam/exam_sync_pipeline.h"
#include "screens/screen_services.h"
#include "services/api/api_service.h"
#include "services/exam/local_exam_draft.h"
#include "shell/dialog_presenter.h"
#include "shell/navigator.h"
#include "utils/answers_digest.h"
#include "utils/console_log.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"
#include "utils/incident_logger.h"
#include "utils/iso_time.h"
#include "utils/while_alive.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>

namespace korvane {

namespace {

// Once the server holds the final answers, the stored draft goes, even when the screen closed
// during the request: the answers must not stay on a shared computer. A receipt of other answers
// than those sent keeps it: they are then nowhere else. `held` tells the caller which.
QCoro::Task<> forgettingDraftOnceHeld(QCoro::Task<Json> request, Preferences& preferences, QString submissionId,
    Json sent, std::shared_ptr<std::optional<bool>> held)
{
    const Json response = co_await std::move(request);
    const std::optional<HandInReceipt> receipt = readHandInReceipt(response);
    *held = !receipt || receiptHolds(*receipt, sent);
    if (!**held) {
        writeConsoleLine(lcExam,
            QStringLiteral("The server's receipt (%1 answers, %2) is not that of the %3 answers sent.")
                .arg(receipt->answers)
                .arg(QString::fromStdString(receipt->digest))
                .arg(sent.size()));
        co_return;
    }
    try {
        LocalExamDraftStore(preferences).clear(submissionId);
    } catch (...) {
        writeConsoleLine(lcExam,
            QStringLiteral("Local draft clear failed after the attempt ended: ")
                + failureText(std::current_exception()));
    }
}

// When the student cannot take the attempt back into their own hands (the time is up, or a
// violation ended it), a request that fails is tried again this many times in all before the
// failure is shown.
constexpr int triesWithoutTheStudent = 3;

const QString rescueAction = QStringLiteral("rescue");

} // namespace

const QString ExamHandIn::runningScope = QStringLiteral("exam.running");
const QString ExamHandIn::quitQuestionScope = QStringLiteral("exam.quit-question");

ExamHandIn::ExamHandIn(ExamAttempt& attempt, AttemptGate& gate, ExamSyncPipeline& sync, IncidentLogger& incidents,
    const ScreenServices& services, const ExamRescue& rescue, QObject* parent)
    : QObject(parent)
    , _attempt(attempt)
    , _gate(gate)
    , _sync(sync)
    , _incidents(incidents)
    , _services(services)
    , _rescue(rescue)
{
    // Only an ending request whose answer was lost explains a closed attempt here, and only
    // answers changed since then are lost; any other refusal stays a refused sync.
    connect(&_sync, &ExamSyncPipeline::attemptClosedOnServer, this, [this] {
        // Answers unchanged since then are what the server holds: the next hand-in gets its receipt.
        if (_attempt.pendingSubmission && !_gate.isFinished()
            && _attempt.pendingSubmission->digest != answersDigest(_attempt.answers))
            _notHeld(Ending::TakenEarlier, Leave::ToEvaluations);
    });
}

ExamHandIn::~ExamHandIn() = default;

void ExamHandIn::submit()
{
    _submit(false);
}

QCoro::Task<> ExamHandIn::_submit(bool afterTimeUp)
{
    if (!_gate.isRunning())
        co_return; // the finish control is disabled meanwhile
    if (_attempt.submissionId.isEmpty()) {
        _showErrorPopup(tr("Erreur"), tr("Soumission invalide. Réessayez depuis l'accueil."));
        co_return;
    }
    _gate.beginSubmission();
    _sync.pause();
    ApiService& api = _services.api;
    QCoro::Task<Ending> ending = _syncThenEnd(
        [&api](QString submissionId, Json answers, Json incidents) {
            return api.submitExam(std::move(submissionId), std::move(answers), std::move(incidents));
        },
        afterTimeUp ? triesWithoutTheStudent : 1, QStringLiteral("Submission"));
    const Outcome<Ending> ended = co_await guarded(this, std::move(ending));
    if (ended.gone())
        co_return;
    if (const Failure* failure = ended.failure()) {
        QCoro::Task<> next = _afterFailure(tr("Erreur de soumission"), _friendlyMessage(*failure), true);
        co_await guarded(this, std::move(next));
        co_return;
    }
    if (*ended == Ending::Gone)
        co_return;
    if (*ended != Ending::Held) {
        _notHeld(*ended, Leave::ToEvaluations);
        co_return;
    }

    _gate.finish();
    DialogRequest spec = examAlert(tr("Soumis"),
        tr("Votre examen a ete soumis avec succes.\nMerci pour votre participation."), QStringLiteral("circle-check"),
        DialogRequest::Tone::Success, { DialogAction { QStringLiteral("done"), tr("Terminer") } });
    QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(spec));
    const Outcome<DialogAnswer> chosen = co_await guarded(this, std::move(shown));
    if (!chosen.gone() && chosen->action == QStringLiteral("done"))
        _services.navigator.pop();
}

// The last answers synced, then the attempt ended on the server with them; a failure of either
// reaches the caller.
QCoro::Task<ExamHandIn::Ending> ExamHandIn::_syncThenEnd(EndRequest request, int tries, QString what)
{
    const Outcome<bool> flushed = co_await guarded(this, _sync.flushProgressSync(true));
    if (flushed.gone())
        co_return Ending::Gone;
    if (const Failure* failure = flushed.failure())
        throw *failure;
    if (_attempt.submissionId.isEmpty())
        co_return Ending::Held; // the server never knew the attempt: nothing to end there
    if (_gate.isFinished())
        co_return Ending::Gone; // the sync learnt that an earlier hand-in was taken
    QCoro::Task<Ending> ending = _endOnServer(std::move(request), tries, std::move(what));
    const Outcome<Ending> ended = co_await guarded(this, std::move(ending));
    if (ended.gone())
        co_return Ending::Gone;
    if (const Failure* failure = ended.failure())
        throw *failure;
    co_return *ended;
}

// Only the gate knows what comes after a failed hand-in or quit: a termination decided
// meanwhile, or the running attempt again, with the time-up offered once the error is read when
// the time ran out meanwhile.
QCoro::Task<> ExamHandIn::_afterFailure(QString title, QString message, bool offerRescue)
{
    const AttemptGate::TakeOver next = _gate.failed();
    if (next == AttemptGate::TakeOver::Termination) {
        _runTermination(_gate.heldTermination().value_or(QString()));
        co_return;
    }
    _sync.resume();
    DialogRequest error = examErrorPopup(title, message);
    error.scope = runningScope;
    if (offerRescue)
        _offeringRescue(error);
    QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(error));
    if (next != AttemptGate::TakeOver::TimeUp)
        co_return;
    const Outcome<DialogAnswer> read = co_await guarded(this, std::move(shown));
    if (!read.gone() && _gate.isRunning())
        _showTimeUp();
}

QCoro::Task<ExamHandIn::Ending> ExamHandIn::_endOnServer(EndRequest request, int tries, QString what)
{
    Preferences& preferences = _services.preferences;
    auto held = std::make_shared<std::optional<bool>>();
    // Each try carries the answers and incidents as they are when it leaves.
    auto once = [this, request = std::move(request), &preferences, held]() -> QCoro::Task<> {
        const QString submissionId = _attempt.submissionId;
        const Json sent = _attempt.answers;
        return _tryEnding(forgettingDraftOnceHeld(request(submissionId, sent, _incidents.incidents()), preferences,
                              submissionId, sent, held),
            sent, held);
    };
    QCoro::Task<bool> sending = _withRetries(std::move(once), tries, std::move(what));
    const Outcome<bool> sent = co_await guarded(this, std::move(sending));
    if (sent.gone())
        co_return Ending::Gone;
    if (const Failure* failure = sent.failure())
        throw *failure;
    if (!*sent)
        co_return Ending::Gone;
    if (!held->value_or(false))
        co_return _attempt.pendingSubmission ? Ending::TakenEarlier : Ending::NotHeld;
    _attempt.pendingSubmission.reset();
    _forgetLocalAnswers();
    co_return Ending::Held;
}

// One try. A try whose answer was lost may have ended the attempt with what it carried: the draft
// says so, so that a later refusal or receipt can be read. A 409 after such a try is the server
// saying that one was taken.
QCoro::Task<> ExamHandIn::_tryEnding(QCoro::Task<> sending, Json sent, std::shared_ptr<std::optional<bool>> held)
{
    const Outcome<void> tried = co_await guarded(this, std::move(sending));
    const Failure* failure = tried.failure();
    if (!failure)
        co_return; // taken, or the hand-in went meanwhile
    if (failure->status() == 409 && _attempt.pendingSubmission) {
        *held = _attempt.pendingSubmission->digest == answersDigest(sent);
        co_return;
    }
    if (failure->outcomeUnknown()) {
        _attempt.pendingSubmission = PendingSubmission { nowMicrosSinceEpoch(), answersDigest(sent) };
        _sync.saveLocalDraft(_attempt.hasUnsyncedChanges);
    }
    throw *failure;
}

QCoro::Task<bool> ExamHandIn::_withRetries(std::function<QCoro::Task<>()> request, int tries, QString what)
{
    auto wait = _services.timings.submitRetryFirst;
    for (int attempt = 1;; ++attempt) {
        QCoro::Task<> sending = request();
        const Outcome<void> sent = co_await guarded(this, std::move(sending));
        if (sent.gone())
            co_return false;
        const Failure* failure = sent.failure();
        if (!failure)
            co_return true;
        if (attempt >= tries)
            throw *failure;
        writeConsoleLine(lcExam,
            QStringLiteral("%1 try %2/%3 failed, next in %4 ms: %5")
                .arg(what)
                .arg(attempt)
                .arg(tries)
                .arg(wait.count())
                .arg(failure->text()));
        const Outcome<void> waited = co_await guarded(this, QCoro::sleepFor(wait));
        if (waited.gone())
            co_return false;
        wait *= 2;
    }
}

void ExamHandIn::timeUp()
{
    if (_gate.timeRanOut())
        _showTimeUp();
}

QCoro::Task<> ExamHandIn::_showTimeUp()
{
    // The time-up wins over a quit question left open.
    _services.dialogs.closeScope(quitQuestionScope);
    DialogRequest spec
        = examAlert(tr("Temps ecoule"), tr("Soumission de l'examen en cours..."), QStringLiteral("hourglass-off"),
            DialogRequest::Tone::Information, { DialogAction { QStringLiteral("ok"), tr("OK") } });
    spec.scope = runningScope;
    QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(spec));
    const Outcome<DialogAnswer> chosen = co_await guarded(this, std::move(shown));
    if (!chosen.gone() && chosen->action == QStringLiteral("ok"))
        _submit(true);
}

void ExamHandIn::confirmQuit()
{
    _confirmQuit();
}

QCoro::Task<> ExamHandIn::_confirmQuit()
{
    if (_quitQuestionShown || !_gate.mayQuit())
        co_return;
    _quitQuestionShown = true;
    DialogRequest spec = examAlert(tr("Quitter l'examen ?"),
        tr("Votre examen sera termine et vous ne pourrez pas revenir en arriere."), QStringLiteral("door-exit"),
        DialogRequest::Tone::Danger,
        { DialogAction { QStringLiteral("cancel"), tr("Annuler"), DialogAction::Style::Outlined },
            DialogAction { QStringLiteral("quit"), tr("Quitter") } });
    spec.scope = quitQuestionScope;
    QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(spec));
    const Outcome<DialogAnswer> chosen = co_await guarded(this, std::move(shown));
    if (chosen.gone())
        co_return;
    _quitQuestionShown = false;
    if (chosen->action == QStringLiteral("quit"))
        co_await guarded(this, _quit());
}

QCoro::Task<> ExamHandIn::_quit()
{
    if (!_gate.beginQuit())
        co_return;
    _sync.pause();
    ApiService& api = _services.api;
    QCoro::Task<Ending> ending = _syncThenEnd(
        [&api](QString submissionId, Json answers, Json incidents) {
            return api.terminateExam(std::move(submissionId), std::move(answers), std::move(incidents),
                QStringLiteral("quit"), QStringLiteral("Student quit the exam"));
        },
        1, QStringLiteral("Quit"));
    const Outcome<Ending> ended = co_await guarded(this, std::move(ending));
    if (ended.gone())
        co_return;
    if (const Failure* failure = ended.failure()) {
        QCoro::Task<> next = _afterFailure(tr("Erreur de finalisation"), _friendlyMessage(*failure), false);
        co_await guarded(this, std::move(next));
        co_return;
    }
    if (*ended == Ending::Gone)
        co_return;
    if (*ended != Ending::Held) {
        _notHeld(*ended, Leave::ToHub);
        co_return;
    }
    _gate.finish();
    _leaveToHub();
}

void ExamHandIn::terminate(const QString& details)
{
    if (_gate.beginTermination(details))
        _runTermination(details);
}

// The phase is Terminating. The request leaves now, before the dialog shows: the dialog only
// tells the student. The draft says the attempt is ending, so a restart sends it again.
void ExamHandIn::_runTermination(const QString& details)
{
    _attempt.integrity.violationCount = 2;
    _attempt.integrity.terminationDetails = details;
    _sync.pause();
    _sync.saveLocalDraft(_attempt.hasUnsyncedChanges);
    _sendTermination();
    _showTerminated(details);
}

// No forced sync first: the request itself carries the answers.
QCoro::Task<> ExamHandIn::_sendTermination()
{
    if (_terminationRound || _gate.isFinished())
        co_return;
    _terminationRound.emplace();
    _terminationRound->start();
    _terminationFailure.reset();
    std::optional<QString> failure;
    if (!_attempt.submissionId.isEmpty()) {
        ApiService& api = _services.api;
        QCoro::Task<Ending> ending = _endOnServer(
            [&api](QString submissionId, Json answers, Json incidents) {
                return api.terminateExam(std::move(submissionId), std::move(answers), std::move(incidents),
                    QStringLiteral("violation"), std::nullopt);
            },
            triesWithoutTheStudent, QStringLiteral("Termination"));
        const Outcome<Ending> ended = co_await guarded(this, std::move(ending));
        if (ended.gone())
            co_return;
        if (const Failure* failed = ended.failure()) {
            failure = _friendlyMessage(*failed);
        } else if (*ended == Ending::Gone) {
            co_return;
        } else if (*ended != Ending::Held) {
            _terminationRound->finish();
            _terminationRound.reset();
            _notHeld(*ended, Leave::ToHub);
            co_return;
        }
    }
    _terminationFailure = failure;
    if (!failure)
        _gate.finish();
    _terminationRound->finish();
    _terminationRound.reset();
}

QCoro::Task<> ExamHandIn::_showTerminated(QString details)
{
    // Worded with the warning, in the monitor's words.
    DialogRequest spec = examAlert(QCoreApplication::translate("korvane::IntegrityMonitor", "Examen termine"),
        QCoreApplication::translate("korvane::IntegrityMonitor",
            "Seconde violation detectee : %1.\n\nVotre examen a ete termine pour non-respect des regles.")
            .arg(QCoreApplication::translate("korvane::IntegrityMonitor", details.toUtf8().constData())),
        QStringLiteral("shield-off"), DialogRequest::Tone::Danger,
        { DialogAction {
            QStringLiteral("quit"), QCoreApplication::translate("korvane::IntegrityMonitor", "Quitter l'examen") } });
    // The button leaves once the server has ended the attempt; until then it waits, and after a
    // failure it says why and tries again.
    spec.closesWhen = [handIn = QPointer<ExamHandIn>(this)](QString) -> QCoro::Task<bool> {
        if (!handIn)
            co_return true;
        const bool mayClose = co_await handIn->_terminatedDialogMayClose();
        co_return mayClose;
    };
    QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(spec));
    const Outcome<DialogAnswer> chosen = co_await guarded(this, std::move(shown));
    if (!chosen.gone() && chosen->action == QStringLiteral("quit"))
        _leaveToHub();
}

QCoro::Task<bool> ExamHandIn::_terminatedDialogMayClose()
{
    while (_terminationRound) {
        const QFuture<void> ended = _terminationRound->future();
        const Outcome<void> waited = co_await guarded(this, qCoro(ended).waitForFinished());
        if (waited.gone())
            co_return true;
    }
    if (_gate.isFinished())
        co_return true;
    DialogRequest error = examErrorPopup(tr("Erreur de finalisation"), _terminationFailure.value_or(QString()));
    error.scope = runningScope;
    _offeringRescue(error);
    _services.dialogs.show(std::move(error));
    _sendTermination();
    co_return false;
}

QCoro::Task<> ExamHandIn::sessionEnding()
{
    if (_gate.isFinished() || _sessionEnding)
        co_return;
    _sessionEnding = true;
    _sync.saveLocalDraft(_attempt.hasUnsyncedChanges);
    const QString details = QStringLiteral("Application fermée pendant l'examen (fin de session ou arrêt du système)");
    _incidents.log(QStringLiteral("session_end"), details);
    if (_attempt.submissionId.isEmpty())
        co_return;

    // Both go out at once; whatever has not landed when the time is up is left to the draft.
    auto pending = std::make_shared<int>(2);
    _lastSyncBeforeSessionEnd(pending);
    _reportSessionEnd(details, pending);
    const QDeadlineTimer deadline(_services.timings.sessionEndWork);
    const auto poll = _services.timings.syncIdlePoll;
    while (*pending > 0 && !deadline.hasExpired())
        co_await QCoro::sleepFor(poll);
}

QCoro::Task<> ExamHandIn::_lastSyncBeforeSessionEnd(std::shared_ptr<int> pending)
{
    try {
        co_await _sync.flushProgressSync(true);
    } catch (...) {
        writeConsoleLine(lcExam,
            QStringLiteral("Last sync before the session end failed: ") + failureText(std::current_exception()));
    }
    --*pending;
}

QCoro::Task<> ExamHandIn::_reportSessionEnd(QString details, std::shared_ptr<int> pending)
{
    ApiService& api = _services.api;
    const QString submissionId = _attempt.submissionId;
    try {
        co_await api.logViolation(submissionId, QStringLiteral("session_end"), details, Json::object());
    } catch (...) {
        writeConsoleLine(lcExam, QStringLiteral("Violation log failed: ") + failureText(std::current_exception()));
    }
    --*pending;
}

// The server has ended the attempt without the answers the student has: it is over all the same,
// and the student is told what the server holds. The draft keeps the answers, for the rescue copy.
void ExamHandIn::_notHeld(Ending ending, Leave leave)
{
    _sync.saveLocalDraft(true);
    _gate.finish();
    offerRescueCopy();
    _showNotHeld(ending, leave);
}

QCoro::Task<> ExamHandIn::_showNotHeld(Ending ending, Leave leave)
{
    const bool takenEarlier = ending == Ending::TakenEarlier;
    const QString title = takenEarlier ? tr("Examen déjà remis") : tr("Soumission incomplète");
    const QString message = takenEarlier
        ? tr("Votre examen avait déjà été remis lors d'une tentative précédente, avec vos réponses telles "
             "qu'elles étaient à ce moment-là.\n\nLes réponses données depuis n'ont pas été enregistrées par le "
             "serveur ; elles restent sauvegardées sur cet ordinateur. Prévenez votre surveillant.")
        : tr("Le serveur n'a pas enregistré toutes vos réponses.\n\nElles restent sauvegardées sur cet "
             "ordinateur. Prévenez votre surveillant.");
    DialogRequest spec = examAlert(title, message, QStringLiteral("alert-triangle"), DialogRequest::Tone::Warning,
        { DialogAction { QStringLiteral("done"), tr("Terminer") } });
    _offeringRescue(spec);
    QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(spec));
    const Outcome<DialogAnswer> chosen = co_await guarded(this, std::move(shown));
    if (chosen.gone() || chosen->action != QStringLiteral("done"))
        co_return;
    if (leave == Leave::ToHub)
        _leaveToHub();
    else
        _services.navigator.pop();
}

// The answers the server does not hold are offered as a copy the student can hand over; the
// writer of that copy comes later.
void ExamHandIn::_offeringRescue(DialogRequest& spec)
{
    if (!_rescue.available())
        return;
    spec.actions.insert(spec.actions.begin(),
        DialogAction { rescueAction, tr("Enregistrer une copie de secours"), DialogAction::Style::Outlined });
    spec.closesWhen = [handIn = QPointer<ExamHandIn>(this)](QString actionId) -> QCoro::Task<bool> {
        if (actionId != rescueAction)
            co_return true;
        if (handIn)
            handIn->_saveRescueCopy();
        co_return !handIn;
    };
}

// Asked and said above the dialog that offered it, which stays for what the student does next.
QCoro::Task<> ExamHandIn::_saveRescueCopy()
{
    const std::vector<ExamRescue::Place> places = _rescue.places();
    QString folder = places.front().folder;
    if (places.size() > 1) {
        std::vector<DialogAction> actions;
        for (std::size_t i = 0; i < places.size(); ++i)
            actions.push_back({ QStringLiteral("place-%1").arg(i), places[i].name,
                i == 0 ? DialogAction::Style::Outlined : DialogAction::Style::Filled });
        actions.push_back({ QStringLiteral("cancel"), tr("Annuler"), DialogAction::Style::Text });
        DialogRequest where = examAlert(tr("Où enregistrer la copie ?"),
            tr("Choisissez une clé USB pour remettre la copie à votre surveillant, ou le dossier Documents de cet "
               "ordinateur."),
            QStringLiteral("device-usb"), DialogRequest::Tone::Information, std::move(actions));
        where.dismissible = true;
        where.scope = runningScope;
        QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(where));
        const Outcome<DialogAnswer> chosen = co_await guarded(this, std::move(shown));
        if (chosen.gone() || !chosen->action.startsWith(QLatin1String("place-")))
            co_return;
        const std::size_t index = chosen->action.mid(6).toULongLong();
        if (index >= places.size())
            co_return;
        folder = places[index].folder;
    }
    const ExamRescue::Written written = _rescue.write(folder);
    DialogRequest spec = written.path
        ? examAlert(tr("Copie de secours enregistrée"),
            tr("Vos réponses ont été enregistrées, scellées pour l'établissement, dans :\n%1\n\nRemettez ce "
               "fichier à votre surveillant.")
                .arg(QDir::toNativeSeparators(*written.path)),
            QStringLiteral("circle-check"), DialogRequest::Tone::Success,
            { DialogAction { QStringLiteral("ok"), tr("OK") } })
        : examAlert(tr("Copie de secours impossible"),
            tr("La copie de secours n'a pas pu être enregistrée : %1.").arg(written.problem),
            QStringLiteral("alert-triangle"), DialogRequest::Tone::Danger,
            { DialogAction { QStringLiteral("ok"), tr("OK") } });
    spec.scope = runningScope;
    _services.dialogs.show(std::move(spec));
}

void ExamHandIn::offerRescueCopy()
{
    emit rescueCopyOffered(_attempt.submissionId);
}

// The server holds the final answers now: the local copy has nothing left to protect.
void ExamHandIn::_forgetLocalAnswers()
{
    _attempt.hasUnsyncedChanges = false;
    _sync.clearLocalDraft();
}

// Back to the hub, with every screen and dialog above it closed.
void ExamHandIn::_leaveToHub()
{
    _services.dialogs.closeAll();
    _services.navigator.popToRoot();
}

void ExamHandIn::_showErrorPopup(const QString& title, const QString& message)
{
    DialogRequest spec = examErrorPopup(title, message);
    spec.scope = runningScope;
    _services.dialogs.show(std::move(spec));
}

QString ExamHandIn::_friendlyMessage(const Failure& failure)
{
    return friendlyErrorMessage(failure, FriendlyVariant::Exam);
}

} // namespace korvane
