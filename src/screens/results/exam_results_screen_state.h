#pragma once

#include "screens/results/correction_card_model.h"
#include "screens/results/results_values.h"
#include "screens/screen_services.h"
#include "services/api/exam_results.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <optional>

namespace korvane {

// The results of one submission: fetched when the screen opens and on each refresh. While the
// server has not graded or released them, a pending state; afterwards the score overview and a
// correction card per question. A failed load leaves what was shown and offers the way back.
class ExamResultsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")

    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString headline READ headline NOTIFY stateChanged FINAL)
    // "" when the results are there (or nothing is known yet).
    Q_PROPERTY(QString pendingStatus READ pendingStatus NOTIFY stateChanged FINAL)
    // The pending card; empty while there is no pending status.
    Q_PROPERTY(korvane::PendingNotice pending READ pending NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY stateChanged FINAL)
    // The overview card; empty while there are no results.
    Q_PROPERTY(korvane::ResultsOverview overview READ overview NOTIFY stateChanged FINAL)
    // The score the count-up runs to, unrounded.
    Q_PROPERTY(double scoreTarget READ scoreTarget NOTIFY stateChanged FINAL)
    Q_PROPERTY(korvane::CorrectionCardModel* cards READ cards CONSTANT FINAL)

public:
    ExamResultsScreenState(ScreenServices services, QString submissionId, QObject* parent = nullptr);

    // The first load.
    void start();

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool refreshing() const { return _refreshing; }
    [[nodiscard]] QString headline() const;
    [[nodiscard]] QString pendingStatus() const { return _pendingStatus.value_or(QString()); }
    [[nodiscard]] PendingNotice pending() const;
    [[nodiscard]] bool hasResults() const { return _results.has_value(); }
    [[nodiscard]] ResultsOverview overview() const;
    [[nodiscard]] double scoreTarget() const;
    [[nodiscard]] CorrectionCardModel* cards() { return &_cards; }
    [[nodiscard]] const std::optional<ExamResults>& results() const { return _results; }

    Q_INVOKABLE void refresh() { _handleRefresh(); }
    Q_INVOKABLE void back();
    // The count-up shows its running value rounded like the final score.
    Q_INVOKABLE static int roundScore(double score);

    QCoro::Task<> loadResults() { return _loadResults(); }

signals:
    void stateChanged();
    // A load ended with results: the score counts up from 0 again.
    void scoreCountUp();

private:
    QCoro::Task<> _loadResults();
    QCoro::Task<> _handleRefresh();
    QCoro::Task<> _showErrorDialog(QString message);

    ScreenServices _services;
    QString _submissionId;
    bool _loading = true;
    bool _refreshing = false;
    std::optional<ExamResults> _results;
    std::optional<QString> _pendingStatus;
    QString _pendingMessage;
    CorrectionCardModel _cards;
};

} // namespace korvane
