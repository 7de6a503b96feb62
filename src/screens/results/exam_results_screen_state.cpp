/*
 * Loads the results of one submission and keeps the state the screen binds to. A load ends in one
 * of three ways: a failure with a dialog, a pending status, or results with their cards. The last
 * two each clear the other's data, so _pendingStatus and _results are not both set once a load has
 * ended that way. The derived values are computed on read from these members, so stateChanged has
 * to follow a change to them.
 */
#include "screens/results/exam_results_screen_state.h"

#include "screens/refresh_pacing.h"
#include "services/api/api_service.h"
#include "shell/dialog_presenter.h"
#include "shell/navigator.h"
#include "utils/failure.h"
#include "utils/while_alive.h"

#include <QElapsedTimer>

namespace korvane {

ExamResultsScreenState::ExamResultsScreenState(ScreenServices services, QString submissionId, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
    , _submissionId(std::move(submissionId))
{
}

void ExamResultsScreenState::start()
{
    _loadResults();
}

QString ExamResultsScreenState::headline() const
{
    return resultsHeadline(_loading, _pendingStatus, _results ? &*_results : nullptr);
}

PendingNotice ExamResultsScreenState::pending() const
{
    return _pendingStatus ? pendingNotice(*_pendingStatus, _pendingMessage) : PendingNotice {};
}

ResultsOverview ExamResultsScreenState::overview() const
{
    return _results ? resultsOverview(*_results) : ResultsOverview {};
}

double ExamResultsScreenState::scoreTarget() const
{
    return _results ? _results->score : 0.0;
}

int ExamResultsScreenState::roundScore(double score)
{
    return roundedScore(score);
}

void ExamResultsScreenState::back()
{
    _services.navigator.pop(QVariant(), Transition::None);
}

QCoro::Task<> ExamResultsScreenState::_loadResults()
{
    Outcome<ExamResults> answer = co_await guarded(this, _services.api.getExamResults(_submissionId));
    if (answer.gone())
        co_return;
    // What was shown before stays: neither the results nor the pending status is cleared. The
    // dialog is not awaited, so the load ends without waiting for the user's answer.
    if (const Failure* failure = answer.failure()) {
        _loading = false;
        emit stateChanged();
        _showErrorDialog(failure->text());
        co_return;
    }
    ExamResults results = std::move(*answer);
    if (results.pendingStatus) {
        _pendingStatus = std::move(results.pendingStatus);
        _pendingMessage = std::move(results.pendingMessage);
        // Results from an earlier load must go, as must their cards, or they would remain beside
        // the pending notice.
        _results.reset();
        _loading = false;
        _cards.setCorrections({});
        emit stateChanged();
        co_return;
    }
    // The cards are built before the results are moved into the member, since the move empties the
    // local corrections.
    _cards.setCorrections(results.corrections);
    _results = std::move(results);
    _loading = false;
    _pendingStatus.reset();
    _pendingMessage.clear();
    emit stateChanged();
    // Sent after stateChanged, so bindings to scoreTarget have been told of the new score before
    // the count-up begins.
    emit scoreCountUp();
}

QCoro::Task<> ExamResultsScreenState::_handleRefresh()
{
    // A refresh asked for while another is running is dropped, not queued.
    if (_refreshing)
        co_return;
    QElapsedTimer started;
    started.start();
    _loading = true;
    _refreshing = true;
    emit stateChanged();
    // _loadResults() handles a failed request itself and returns normally, so such a refresh still
    // goes on to the minimum wait below.
    const Outcome<void> loaded = co_await guarded(this, _loadResults());
    if (loaded.gone() || loaded.failure())
        co_return;
    // Only the remainder is waited out: with a minimum of 500 ms and a load of 200 ms, the spinner
    // stays for 300 ms more; a load of 600 ms adds no wait.
    const Outcome<void> waited = co_await guarded(this, waitOutMinimum(started, _services.timings.minimumRefresh));
    if (waited.gone() || waited.failure())
        co_return;
    _refreshing = false;
    emit stateChanged();
}

// "Retour" leaves the screen too; a click outside closes only the dialog.
QCoro::Task<> ExamResultsScreenState::_showErrorDialog(QString message)
{
    DialogRequest spec;
    spec.title = tr("Erreur de chargement");
    spec.message = std::move(message);
    spec.icon = QStringLiteral("alert-triangle");
    spec.tone = DialogRequest::Tone::Danger;
    spec.actions = { DialogAction { QStringLiteral("back"), tr("Retour") } };
    spec.dismissible = true;
    const Outcome<DialogAnswer> chosen = co_await guarded(this, _services.dialogs.show(spec));
    // gone() is tested first because the navigator is reached through this object.
    if (!chosen.gone() && chosen->action == QStringLiteral("back"))
        _services.navigator.pop(QVariant(), Transition::None);
}

} // namespace korvane
