/*
 * Loads the student's exams, turns them into rows and takes the student from a row into an exam or
 * its results. A join runs from the rules dialog through the start request and full-screen to the
 * exam screen, and reloads the list once that screen closes. Loading, joining and refreshing are
 * separate flags that may overlap, all changed through _setState(). The work is done in
 * coroutines; after an await through guarded(), a gone() outcome must end the coroutine before any
 * member is touched.
 */
#include "screens/evaluations/home_screen_controller.h"

#include "platform/window_manager.h"
#include "screens/refresh_pacing.h"
#include "services/api/api_service.h"
#include "shell/dialog_presenter.h"
#include "shell/navigator.h"
#include "utils/display_format.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"
#include "utils/while_alive.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

#include <utility>

namespace korvane {

namespace {

QString noTitle()
{
    // A free function has no tr(), so the class's translation context is named by hand; badgeFor()
    // does the same.
    return QCoreApplication::translate("korvane::HomeScreenController", "Examen");
}

// Turns a missing value into a failure carrying `what`, which ends _enterExam() and becomes the
// text of the popup shown by _joinExam().
QString required(const std::optional<QString>& value, const QString& what)
{
    if (!value)
        throw Failure::client(what);
    return *value;
}

struct StateBadge {
    QString label;
    ExamListModel::Tone tone;
};

StateBadge badgeFor(const QString& status)
{
    if (status == QLatin1String("completed"))
        return { QCoreApplication::translate("korvane::HomeScreenController", "Termine"),
            ExamListModel::Tone::Success };
    if (status == QLatin1String("ongoing"))
        return { QCoreApplication::translate("korvane::HomeScreenController", "En cours"),
            ExamListModel::Tone::Warning };
    if (status == QLatin1String("restricted"))
        return { QCoreApplication::translate("korvane::HomeScreenController", "Restreint"),
            ExamListModel::Tone::Danger };
    // Any other status lands here, "new" included, so an unknown one reads as available rather
    // than leaving the badge empty.
    return { QCoreApplication::translate("korvane::HomeScreenController", "Disponible"), ExamListModel::Tone::Neutral };
}

} // namespace

// _settings and _proctoringContext are built from the _services member, because the parameter has
// been moved from by then. _services must therefore be declared before both.
HomeScreenController::HomeScreenController(EvaluationsServices services, std::optional<UserProfile> user,
    std::optional<std::vector<ExamSummary>> exams, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _settings(_services.screen.preferences)
    , _proctoringContext(_services.proctoringHost, _services.displays, _services.screen.timings)
    , _user(std::move(user))
{
    if (exams) {
        _exams = std::move(*exams);
        _passedList = true;
        // With a list already in hand, only a missing profile leaves something to load.
        _loading = !_user.has_value();
    }
    _updateRows();
}

HomeScreenController::~HomeScreenController()
{
    // The screen going during the pause before its exam: nothing else would leave full-screen.
    _releaseFullScreen();
}

void HomeScreenController::_releaseFullScreen()
{
    // The flag is cleared before the call, so full-screen is released at most once per hold, even
    // if the call throws. The destructor runs this too, and an exception leaving it would end the
    // program.
    if (!std::exchange(_holdsFullScreen, false))
        return;
    // A window manager that fails here changes nothing more.
    try {
        _services.windowManager.setFullScreen(false);
    } catch (...) {
    }
}

void HomeScreenController::start()
{
    // Nothing is loaded when both profile and list were passed in. With a list but no profile the
    // load is silent: the rows stay usable on screen and a failure opens no popup.
    if (!_user || !_passedList)
        _loadData(_passedList);
}

void HomeScreenController::_updateRows()
{
    std::vector<ExamListModel::Row> rows;
    // Rows follow the order of _exams, because join() uses the row number as an index into it.
    // Whoever replaces _exams must call this before control returns to the event loop.
    for (const ExamSummary& exam : _exams) {
        const QString schedule
            = exam.scheduledStart ? formatExamSchedule(*exam.scheduledStart, exam.scheduledEnd) : QString();
        const StateBadge badge = badgeFor(exam.status);
        rows.push_back({ exam.title.value_or(noTitle()), formatDuration(exam.durationMinutes),
            tr("%1 questions").arg(exam.questionCount.value_or(QStringLiteral("0"))), schedule, badge.label,
            badge.tone });
    }
    _rows.setRows(std::move(rows));
}

QString HomeScreenController::statusLine() const
{
    // Joining comes before loading, so a list reload during a join does not hide the message about
    // the exam being opened.
    if (_joining)
        return tr("Ouverture de l evaluation en cours...");
    if (_loading)
        return tr("Synchronisation des evaluations en cours...");
    const int count = examCount();
    if (count == 0)
        return tr("Aucune evaluation disponible pour le moment.");
    if (count == 1)
        return tr("1 evaluation disponible.");
    return tr("%1 evaluations disponibles.").arg(count);
}

void HomeScreenController::_setState(bool loading, bool joining, bool refreshing)
{
    // Callers change their own flag and pass the current values of the other two. A reload that
    // begins as an exam closes sets loading, and the join ending just after keeps it set. Calls
    // that change nothing emit nothing.
    if (_loading == loading && _joining == joining && _refreshing == refreshing)
        return;
    _loading = loading;
    _joining = joining;
    _refreshing = refreshing;
    emit stateChanged();
}

QCoro::Task<> HomeScreenController::_loadData(bool silent)
{
    // One load at a time: a second call returns at once without waiting for the first.
    if (_loadInFlight)
        co_return;
    _loadInFlight = true;
    if (!silent)
        _setState(true, _joining, _refreshing);
    Outcome<std::vector<ExamSummary>> exams = co_await guarded(this, _services.screen.api.getExams());
    if (exams.gone())
        co_return;
    try {
        // value() throws the load's failure; a cached profile that cannot be read throws too.
        std::vector<ExamSummary> loaded = std::move(exams).value();
        // The list and the profile are both obtained before either member is assigned, so a
        // failure in one leaves the previous state whole. A profile already held is kept, not read
        // again.
        std::optional<UserProfile> user = _user ? _user : _services.screen.api.getUser();
        _exams = std::move(loaded);
        _user = std::move(user);
        _setState(false, _joining, _refreshing);
        _updateRows();
        emit examsChanged();
    } catch (...) {
        const Failure failure = Failure::caught(std::current_exception());
        _setState(false, _joining, _refreshing);
        if (!silent)
            _showErrorPopup(tr("Erreur de connexion"), friendlyErrorMessage(failure, FriendlyVariant::General));
    }
    _loadInFlight = false;
}

QCoro::Task<> HomeScreenController::_handleRefresh()
{
    if (_refreshing)
        co_return;
    QElapsedTimer started;
    // The clock starts before the load, so the minimum duration is measured from the start of the
    // refresh.
    started.start();
    _setState(_loading, _joining, true);
    const Outcome<void> loaded = co_await guarded(this, _loadData(false));
    if (loaded.gone() || loaded.failure())
        co_return;
    const Outcome<void> waited
        = co_await guarded(this, waitOutMinimum(started, _services.screen.timings.minimumRefresh));
    if (waited.gone() || waited.failure())
        co_return;
    _setState(_loading, _joining, false);
}

void HomeScreenController::join(int row)
{
    if (row < 0 || row >= examCount())
        return;
    _joinExam(_exams.at(static_cast<std::size_t>(row)));
}

void HomeScreenController::back()
{
    // Joining lasts until the exam screen has closed, so this screen cannot be popped from under a
    // running join.
    if (_joining)
        return;
    _services.screen.navigator.pop(QVariant(), Transition::None);
}

// The exam is taken by value: a reload may replace _exams while this coroutine waits, and a
// reference into it would dangle.
QCoro::Task<> HomeScreenController::_joinExam(ExamSummary exam)
{
    if (!_user || _joining)
        co_return;
    if (exam.status == QLatin1String("completed")) {
        _showResultsFlow(exam);
        co_return;
    }
    // Only "new" exams ask for the rules to be accepted; an "ongoing" one goes straight on. A
    // refusal ends here, before the joining flag is set.
    if (exam.status == QLatin1String("new")) {
        const Outcome<bool> accepted = co_await guarded(this, _confirmExamStart(exam));
        if (accepted.gone() || !*accepted)
            co_return;
    }

    _setState(_loading, true, _refreshing);
    const Outcome<void> entered = co_await guarded(this, _enterExam(exam));
    if (entered.gone())
        co_return;
    if (const Failure* failure = entered.failure()) {
        // Has an effect only if the failure came while this screen held full-screen; before that,
        // or once the exam screen has taken over, the flag is false.
        _releaseFullScreen();
        _showErrorPopup(tr("Impossible de rejoindre"), withoutExceptionPrefix(failure->text()));
    }
    _setState(_loading, false, _refreshing);
}

// Starts the attempt and shows the exam until it closes; a failure on the way reaches the caller.
QCoro::Task<> HomeScreenController::_enterExam(ExamSummary exam)
{
    const Outcome<std::optional<Json>> virtualization = co_await guarded(this, _proctoringContext.getVirtualization());
    if (virtualization.gone())
        co_return;
    if (const Failure* failure = virtualization.failure())
        throw *failure;
    // These checks come before the start request, so an incomplete exam or profile never begins an
    // attempt. Reading _user is valid because _joinExam() has checked it and a reload never clears
    // it.
    const QString examId = required(exam.id, tr("Identifiant d'examen invalide"));
    const QString name = required(_user->name, tr("Profil etudiant incomplet"));
    const QString email = required(_user->email, tr("Profil etudiant incomplet"));
    Json metadata = Json::object();
    // The key is added only when there is a value, so its absence differs from a null.
    if (*virtualization)
        metadata["virtualization"] = **virtualization;

    QCoro::Task<ExamPayload> starting
        = _services.screen.api.startExam(Json(examId.toStdString()), name, email, metadata);
    Outcome<ExamPayload> payload = co_await guarded(this, std::move(starting));
    if (payload.gone())
        co_return;
    if (const Failure* failure = payload.failure())
        throw *failure;
    // Done only once the payload has arrived, so a refused start leaves the window alone. The flag
    // set next lets the destructor undo this if the screen goes during the pause.
    _services.windowManager.setFullScreen(true);
    _holdsFullScreen = true;
    const Outcome<void> settled = co_await guarded(this, QCoro::sleepFor(_services.screen.timings.fullScreenSettle));
    if (settled.gone())
        co_return;

    Route examScreen = ExamRoute(std::move(*payload), name);
    // From here the exam screen leaves full-screen when it closes, and this screen after it.
    _holdsFullScreen = false;
    const Outcome<QVariant> examClosed
        = co_await guarded(this, _services.screen.navigator.push(std::move(examScreen), Transition::Slide));
    if (examClosed.gone())
        co_return;
    if (const Failure* failure = examClosed.failure())
        throw *failure;
    _services.windowManager.setFullScreen(false);
    // Not awaited: the join ends while the list reloads, and the load reports its own failures.
    _loadData(false);
}

QCoro::Task<bool> HomeScreenController::_confirmExamStart(ExamSummary exam)
{
    if (!_settings.getShowPreExamChecklist())
        co_return true;
    // An empty function cannot be called, and without the dialog nobody can accept the rules, so
    // the answer is no.
    if (!_services.showGuidelines)
        co_return false;
    co_return co_await _services.showGuidelines(exam.title.value_or(noTitle()));
}

void HomeScreenController::_showResultsFlow(const ExamSummary& exam)
{
    if (!exam.hasSubmission) {
        _showErrorPopup(tr("Erreur"), tr("Aucune soumission trouvée pour cet examen."));
        return;
    }
    // Only a text identifier leads anywhere; the screen expects nothing else there.
    if (exam.submissionId)
        _navigateToResults(*exam.submissionId);
}

QCoro::Task<> HomeScreenController::_navigateToResults(QString submissionId)
{
    Route results = ResultsRoute(std::move(submissionId));
    const Outcome<QVariant> resultsClosed
        = co_await guarded(this, _services.screen.navigator.push(std::move(results), Transition::None));
    // The list is reloaded only after the results screen was really shown and closed; a failed
    // push leaves it as it is.
    if (!resultsClosed.gone() && !resultsClosed.failure())
        _loadData(false);
}

void HomeScreenController::_showErrorPopup(const QString& title, const QString& message)
{
    DialogRequest spec;
    spec.title = title;
    spec.message = message;
    spec.icon = QStringLiteral("info-circle");
    spec.tone = DialogRequest::Tone::Information;
    spec.actions = { DialogAction { QStringLiteral("ok"), tr("OK") } };
    spec.dismissible = true;
    _services.screen.dialogs.show(spec);
}

} // namespace korvane
