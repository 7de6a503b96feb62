#include "screens/results/exam_results_screen_state.h"

#include "screens/refresh_pacing.h"
#include "screens/results/results_values.h"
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

QVariantMap ExamResultsScreenState::pending() const
{
    if (!_pendingStatus)
        return {};
    const PendingLook look = pendingLook(*_pendingStatus);
    return { { QStringLiteral("title"), look.title },
        { QStringLiteral("message"), _pendingMessage.value_or(QStringLiteral("Veuillez patienter...")) },
        { QStringLiteral("accent"), look.accent }, { QStringLiteral("icon"), look.icon } };
}

QVariantMap ExamResultsScreenState::overview() const
{
    if (!_results)
        return {};
    const int score = roundedScore(scoreOf(*_results));
    const ScoreBand band = scoreBand(score);
    return { { QStringLiteral("title"), examTitleOf(*_results).value_or(QStringLiteral("Examen")) },
        { QStringLiteral("duration"), formatResultDuration(durationMinutesOf(*_results)) },
        { QStringLiteral("questions"), QStringLiteral("%1 questions").arg(correctionObjectsOf(*_results)) },
        { QStringLiteral("score"), score }, { QStringLiteral("scoreColour"), band.colour },
        { QStringLiteral("sentence"), band.sentence } };
}

double ExamResultsScreenState::scoreTarget() const
{
    return _results ? scoreOf(*_results) : 0.0;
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
    try {
        std::optional<Json> answer = co_await whileAlive(this, _services.api.getExamResults(_submissionId));
        if (!answer)
            co_return;
        Json payload = std::move(*answer);
        if (std::optional<QString> status = pendingStatusOf(payload)) {
            _pendingStatus = std::move(status);
            _pendingMessage = pendingMessageOf(payload);
            _results.reset();
            _loading = false;
            _cards.setCorrections(Json::array());
            emit stateChanged();
            co_return;
        }
        const Json* corrections = jsonMember(payload, "corrections");
        _cards.setCorrections(corrections ? *corrections : Json::array());
        _results = std::move(payload);
        _loading = false;
        _pendingStatus.reset();
        _pendingMessage.reset();
        emit stateChanged();
        emit scoreCountUp();
    } catch (...) {
        const QString failure = failureText(std::current_exception());
        _loading = false;
        emit stateChanged();
        _showErrorDialog(failure);
    }
}

QCoro::Task<> ExamResultsScreenState::_handleRefresh()
{
    if (_refreshing)
        co_return;
    QElapsedTimer started;
    started.start();
    _loading = true;
    _refreshing = true;
    emit stateChanged();
    const bool loaded = co_await whileAlive(this, _loadResults());
    if (!loaded)
        co_return;
    const bool waited = co_await whileAlive(this, waitOutMinimum(started, _services.timings.minimumRefresh));
    if (!waited)
        co_return;
    _refreshing = false;
    emit stateChanged();
}

// "Retour" leaves the screen too; a click outside closes only the dialog.
QCoro::Task<> ExamResultsScreenState::_showErrorDialog(QString message)
{
    DialogRequest spec;
    spec.title = QStringLiteral("Erreur de chargement");
    spec.message = std::move(message);
    spec.icon = QStringLiteral("alert-triangle");
    spec.accent = QColor(0xD9, 0x2D, 0x20);
    spec.actions = { DialogAction { QStringLiteral("back"), QStringLiteral("Retour") } };
    spec.dismissible = true;
    const std::optional<std::optional<QString>> chosen = co_await whileAlive(this, _services.dialogs.show(spec));
    if (chosen && *chosen == QStringLiteral("back"))
        _services.navigator.pop(QVariant(), Transition::None);
}

} // namespace korvane
