/*
 * Loads the student's record and exams, keeps them for the hub's properties and tiles, and runs
 * the actions behind its buttons. The first load and a return from the evaluations both go through
 * _loadHub, whose setters store the data and signal what changed. The longer actions are
 * coroutines: when guarded reports a result as gone, they end without touching a member again. Two
 * flags link the actions: _current decides whether an update answer may appear, and _signingOut
 * blocks a second sign-out while one is under way.
 */
#include "screens/hub/student_hub_controller.h"

#include "platform/app_info.h"
#include "platform/url_opener.h"
#include "screens/hub/hub_values.h"
#include "services/api/api_service.h"
#include "services/exam/local_exam_draft.h"
#include "services/update/update_decision.h"
#include "shell/dialog_presenter.h"
#include "shell/message_bar.h"
#include "shell/navigator.h"
#include "utils/console_log.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"
#include "utils/while_alive.h"

#include <QCoreApplication>

#include <utility>

namespace korvane {

namespace {

// Titles, subtitles and badges are translated where a tile is made or named.
struct Module {
    const char* title;
    const char* subtitle; // empty: computed
    const char* badge;
    const char* icon;
    bool highlighted;
};

// The order here is the order of the tiles and of the index openModule receives. The macros only
// mark the texts for extraction, so their context must stay the same as the one translated() looks
// up.
constexpr Module kModules[] = {
    { QT_TRANSLATE_NOOP("korvane::StudentHubController", "Cours et Exos"),
        QT_TRANSLATE_NOOP("korvane::StudentHubController", "Ressources, revision et exercices de classe."),
        QT_TRANSLATE_NOOP("korvane::StudentHubController", "Bientot"), "book", false },
    { QT_TRANSLATE_NOOP("korvane::StudentHubController", "Projets"),
        QT_TRANSLATE_NOOP("korvane::StudentHubController", "Rendus, consignes et livrables."),
        QT_TRANSLATE_NOOP("korvane::StudentHubController", "Bientot"), "file-check", false },
    { QT_TRANSLATE_NOOP("korvane::StudentHubController", "Evaluations"), "", "", "list-check", true },
    { QT_TRANSLATE_NOOP("korvane::StudentHubController", "Ressources"),
        QT_TRANSLATE_NOOP("korvane::StudentHubController", "Preparation libre et repetition des parcours."),
        QT_TRANSLATE_NOOP("korvane::StudentHubController", "Bientot"), "bulb", false },
};
// Position of the Evaluations entry in kModules; it must follow that entry if the table is
// reordered, or another tile would get the computed subtitle and open the evaluations.
constexpr int kEvaluations = 2;

QString translated(const char* text)
{
    return *text ? QCoreApplication::translate("korvane::StudentHubController", text) : QString();
}

std::vector<ModuleTileModel::Tile> moduleTiles()
{
    std::vector<ModuleTileModel::Tile> tiles;
    for (int i = 0; i < int(std::size(kModules)); ++i) {
        const Module& module = kModules[i];
        // No exam is known at construction, so the Evaluations tile starts with the general
        // sentence that an empty list gives.
        tiles.push_back(
            { translated(module.title), i == kEvaluations ? hub::evaluationsSubtitle({}) : translated(module.subtitle),
                translated(module.badge), QString::fromUtf8(module.icon), module.highlighted });
    }
    return tiles;
}

} // namespace

StudentHubController::StudentHubController(ScreenServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _modules(new ModuleTileModel(moduleTiles(), this))
{
}

void StudentHubController::_setUser(std::optional<UserProfile> user)
{
    if (user == _user)
        return;
    _user = std::move(user);
    emit studentChanged();
}

void StudentHubController::_setExams(std::vector<ExamSummary> exams)
{
    if (exams == _exams)
        return;
    _exams = std::move(exams);
    // The tile is brought up to date before the signal, so whoever reacts to examsChanged already
    // finds the new subtitle.
    _modules->setSubtitle(kEvaluations, hub::evaluationsSubtitle(_exams));
    emit examsChanged();
}

void StudentHubController::_setStatus(bool loading, std::optional<QString> error)
{
    // The hero line depends on both fields, so it is read before and after the change. When the
    // first load succeeds, loading goes from true to false and the line from the synchronisation
    // text to the welcome; a repeated success signals nothing.
    const QString line = heroLine();
    if (loading != _loading) {
        _loading = loading;
        emit loadingChanged();
    }
    if (error != _error) {
        _error = std::move(error);
        emit errorChanged();
    }
    if (heroLine() != line)
        emit heroLineChanged();
}

void StudentHubController::start()
{
    // A QCoro task starts at once and runs on after its handle is dropped, so this returns at the
    // first wait.
    _loadHub();
}

// Shows the cached record first, then replaces the record, the exams and the update time together
// once the exam list is in. If the list fails, the earlier exams stay and a freshly fetched
// profile is not applied.
QCoro::Task<> StudentHubController::_loadHub()
{
    // A cached record that cannot be read stops the load here: the hero keeps its loading line.
    const std::optional<UserProfile> cached = _services.api.getUser();
    if (cached)
        _setUser(cached);

    auto examsRequest = _services.api.getExams(); // runs while the profile is asked for
    // What stands if the fetch fails or answers without a record: the cached one, or else the one
    // already shown.
    std::optional<UserProfile> candidate = cached ? cached : _user;
    Outcome<std::optional<UserProfile>> fresh = co_await guarded(this, _services.api.fetchUserProfile());
    if (fresh.gone())
        co_return;
    // The profile is a refresh only: after a failure the cached record stands.
    if (!fresh.failure() && *fresh)
        candidate = std::move(*fresh);

    // Awaited even when the profile failed, since the exams do not depend on it.
    Outcome<std::vector<ExamSummary>> exams = co_await guarded(this, std::move(examsRequest));
    if (exams.gone())
        co_return;
    if (const Failure* failure = exams.failure()) {
        _setStatus(false, friendlyErrorMessage(*failure, FriendlyVariant::Hub));
        co_return;
    }

    // Also marks the list as loaded: with a time set, an empty _exams means that there are no
    // exams, not that none were fetched.
    _lastUpdated = QDateTime::currentDateTime();
    _setUser(std::move(candidate));
    _setExams(std::move(*exams));
    _setStatus(false, std::nullopt);
}

QString StudentHubController::displayName() const
{
    return hub::displayName(_user);
}

QString StudentHubController::displayEmail() const
{
    return hub::displayEmail(_user);
}

QString StudentHubController::displayCampus() const
{
    // A missing campus becomes empty text, which profile() relies on to leave out the tag and the
    // row.
    return hub::displayCampus(_user).value_or(QString());
}

QString StudentHubController::displayClassName() const
{
    return hub::displayClassName(_user);
}

QString StudentHubController::displayClassCode() const
{
    return hub::displayClassCode(_user);
}

QString StudentHubController::classLabel() const
{
    return hub::classLabel(_user);
}

QString StudentHubController::heroLine() const
{
    // An error wins over the loading and welcome texts until a later load succeeds and clears it.
    if (_error)
        return *_error;
    return _loading ? tr("Synchronisation du workspace en cours...")
                    : tr("Bienvenue sur votre espace Korvane - Student Hub By Melvora x Maroc Dastrel Campus");
}

int StudentHubController::examCount() const
{
    // The four counts are worked out from _exams on each read, so there is no stored total to keep
    // in step.
    return hub::countExams(_exams).total;
}

int StudentHubController::activeExamCount() const
{
    return hub::countExams(_exams).active;
}

int StudentHubController::pendingExamCount() const
{
    return hub::countExams(_exams).pending;
}

int StudentHubController::completedExamCount() const
{
    return hub::countExams(_exams).completed;
}

// Index 1 shows "Projets indisponible pour le moment." in the installed language; an index outside
// the table does nothing.
void StudentHubController::openModule(int index)
{
    if (index == kEvaluations)
        _openEvaluations();
    else if (index >= 0 && index < int(std::size(kModules)))
        _showUnavailable(translated(kModules[index].title));
}

ProfileSummary StudentHubController::profile() const
{
    const QString className = displayClassName();
    const QString classCode = displayClassCode();
    const QString campus = displayCampus();
    // The code is listed apart only when it adds something: "Groupe A" gives "GROUPEA", so both
    // appear, while "B2" gives "B2" again and appears once.
    const bool separateCode = classCode != QLatin1String("--") && classCode != className;
    const hub::ExamCounts counts = hub::countExams(_exams);

    ProfileSummary summary;
    summary.displayName = displayName();
    summary.email = displayEmail();
    summary.campus = campus;
    summary.classLabel = classLabel();
    summary.versionText = hub::versionText(_services.appInfo);
    summary.examCount = counts.total;
    summary.pendingCount = counts.pending;
    summary.activeCount = counts.active;
    summary.completedCount = counts.completed;
    // A record without a class yields the placeholder, which becomes a tag like a real name; only
    // an empty name is left out.
    if (!className.isEmpty())
        summary.tags.append(className);
    if (separateCode)
        summary.tags.append(classCode);
    if (!campus.isEmpty())
        summary.tags.append(campus);
    if (separateCode) {
        summary.detailLabels.append(tr("Code"));
        summary.detailValues.append(classCode);
    }
    if (!campus.isEmpty()) {
        summary.detailLabels.append(tr("Campus"));
        summary.detailValues.append(campus);
    }
    return summary;
}

void StudentHubController::contactSupport()
{
    QUrl mail;
    // In a mailto URL the address is the path; there is no host part.
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(_services.supportEmail);
    if (!_services.urlOpener.open(mail))
        _showMessage(tr("Impossible d ouvrir votre client mail."));
}

void StudentHubController::_showUnavailable(const QString& name)
{
    _showMessage(tr("%1 indisponible pour le moment.").arg(name));
}

QCoro::Task<> StudentHubController::_checkForUpdates()
{
    const QString version = _services.appInfo.version();
    const Outcome<UpdatePolicy> policy = co_await guarded(this, _services.api.getUpdatePolicy(version));
    if (policy.gone())
        co_return;
    try {
        // value() throws a failed check; a malformed policy throws too.
        const UpdatePolicy& answer = policy.value();
        const OnDemandUpdate update = onDemandUpdate(answer, version);
        if (!_current) {
            // The student went on meanwhile, perhaps into an exam that the blocking dialog would
            // end: nothing lands on that screen. An update the server requires is held back
            // until the hub is shown again.
            if (update.outcome == OnDemandUpdate::Outcome::OpenDialog && answer.requireUpdate)
                _waitingUpdate = update.request;
            co_return;
        }
        // Outcomes other than the dialog bring their own text, shown as it is.
        if (update.outcome != OnDemandUpdate::Outcome::OpenDialog) {
            _showMessage(update.message);
            co_return;
        }
        _openUpdateDialog(update.request);
    } catch (...) {
        // A check that fails after the student has left the hub stays silent.
        if (_current)
            _showMessage(tr("Verification impossible pour le moment."));
    }
}

void StudentHubController::_openUpdateDialog(const ForcedUpdateRequest& request)
{
    // The opener may be unset, so it is tested before the call; a false answer from it gives the
    // same message.
    if (!_services.openForcedUpdate || !_services.openForcedUpdate(request))
        _showMessage(tr("Verification impossible pour le moment."));
}

// The drafts are those of this profile, that is of the computer's account, which students may
// share: sign-out waits until none of them holds work the server lacks, then removes them all.
QCoro::Task<> StudentHubController::_signOut()
{
    // A second click ends here while an earlier sign-out is still waiting for a dialog or for the
    // stored sign-in to be removed.
    if (_signingOut)
        co_return;
    const LocalExamDraftStore drafts(_services.preferences);
    QStringList unsent;
    try {
        unsent = drafts.unsentSubmissionIds();
    } catch (...) {
        writeConsoleLine(lcExam,
            QStringLiteral("Sign-out refused: the exam drafts could not be read: ")
                + failureText(std::current_exception()));
        _showMessage(tr("Déconnexion impossible pour le moment."));
        co_return;
    }
    // Set only after the drafts were read, so the failed read above has nothing to undo. From here
    // on, a path that keeps the student on the hub has to clear it, or the button would stay dead.
    _signingOut = true;
    if (!unsent.isEmpty()) {
        co_await guarded(this, _refuseSignOut());
        co_return;
    }
    const Outcome<bool> confirmed = co_await guarded(this, _confirmSignOut());
    if (confirmed.gone())
        co_return;
    if (!*confirmed) {
        _signingOut = false;
        co_return;
    }

    // Leaves with the token before clearUser forgets it; its answer is not waited for.
    _services.api.logout();
    // Runs after the confirmation, so cancelling keeps the drafts. A failure here is only logged
    // and the sign-out goes on.
    try {
        drafts.removeSent();
    } catch (...) {
        writeConsoleLine(
            lcExam, QStringLiteral("Exam drafts not removed at sign-out: ") + failureText(std::current_exception()));
    }
    const Outcome<void> cleared = co_await guarded(this, _services.api.clearUser());
    if (cleared.gone())
        co_return;
    if (const Failure* failure = cleared.failure()) {
        writeConsoleLine(lcApp, QStringLiteral("Could not remove the stored sign-in: ") + failure->text());
        // The student stays on the hub and can try again, although the logout request has already
        // been sent and the removal of the drafts already attempted.
        _signingOut = false;
        _showMessage(tr("Déconnexion impossible pour le moment."));
        co_return;
    }
    // _signingOut stays true on purpose of this path: the hub is being left, and another click
    // must not start over.
    _services.navigator.resetTo(LoginRoute {}, Transition::Slide);
}

QCoro::Task<> StudentHubController::_refuseSignOut()
{
    DialogRequest refusal;
    refusal.title = tr("Déconnexion impossible");
    refusal.message = tr("Des réponses d'un examen n'ont pas encore été envoyées au serveur. Reprenez l'examen "
                         "pour les envoyer avant de vous déconnecter.");
    refusal.icon = QStringLiteral("alert-triangle");
    // A warning: nothing is lost, the exam is still to finish.
    refusal.tone = DialogRequest::Tone::Warning;
    refusal.actions = { DialogAction { QStringLiteral("ok"), tr("OK") } };
    refusal.dismissible = true;
    QCoro::Task<DialogAnswer> shown = _services.dialogs.show(std::move(refusal));
    const Outcome<DialogAnswer> closed = co_await guarded(this, std::move(shown));
    // _signOut returns without clearing its flag after a refusal, so it is cleared here once the
    // dialog is closed.
    if (!closed.gone())
        _signingOut = false;
}

QCoro::Task<bool> StudentHubController::_confirmSignOut()
{
    DialogRequest question;
    question.title = tr("Se déconnecter ?");
    question.message = tr("Vous devrez vous reconnecter pour accéder à vos examens.");
    question.icon = QStringLiteral("logout");
    // Signing out is a step that cannot be undone.
    question.tone = DialogRequest::Tone::Danger;
    question.actions = { DialogAction { QStringLiteral("cancel"), tr("Annuler"), DialogAction::Style::Outlined },
        DialogAction { QStringLiteral("signOut"), tr("Se déconnecter") } };
    question.dismissible = true;
    // No member is used after this wait; _signOut guards this whole task instead.
    const DialogAnswer chosen = co_await _services.dialogs.show(std::move(question));
    // Any answer other than "signOut", such as "cancel", counts as no.
    co_return chosen.action == QStringLiteral("signOut");
}

void StudentHubController::currentScreenChanged(bool current)
{
    _current = current;
    // Once the change of screens is over: the navigator tells this in the middle of it.
    if (current && _waitingUpdate)
        QMetaObject::invokeMethod(this, &StudentHubController::_openWaitingUpdate, Qt::QueuedConnection);
}

void StudentHubController::_openWaitingUpdate()
{
    // Checked again because the call was queued: another screen may have covered the hub since, or
    // an earlier queued call may have taken the request. A request that is still waiting is kept
    // for the next return.
    if (!_current || !_waitingUpdate)
        return;
    // Emptied before the dialog opens, so one held request opens it once at most.
    const ForcedUpdateRequest request = *std::exchange(_waitingUpdate, std::nullopt);
    _openUpdateDialog(request);
}

void StudentHubController::_showMessage(const QString& text)
{
    _services.messages.show(text, MessageBar::Kind::Info, std::chrono::seconds(4));
}

QCoro::Task<> StudentHubController::_openEvaluations()
{
    // The list goes along only once a load has succeeded.
    // Named, not a braced temporary inside co_await: g++ 12 destroys such temporaries twice.
    Route evaluations = HomeRoute { _user, _lastUpdated ? std::optional(_exams) : std::nullopt };
    const Outcome<QVariant> returned
        = co_await guarded(this, _services.navigator.push(std::move(evaluations), Transition::None));
    // Coming back reloads the record and the exams, so the counts and the next exam reflect what
    // was done meanwhile; a failed push leaves the hub as it was.
    if (!returned.gone() && !returned.failure())
        co_await _loadHub();
}

} // namespace korvane
