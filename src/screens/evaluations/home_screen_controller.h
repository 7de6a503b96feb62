#pragma once

#include "screens/evaluations/evaluations_services.h"
#include "screens/evaluations/exam_list_model.h"
#include "services/api/exam_summary.h"
#include "services/api/user_profile.h"
#include "services/app_settings_service.h"
#include "services/proctoring_context/proctoring_context_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvane {

// The evaluations screen: the student's exams with their schedule, length and state; refreshing,
// opening the results of a finished exam, and joining one: the rules when the setting asks for
// them, the start request with the machine's virtualization report, full-screen, then the exam.
class HomeScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")

    Q_PROPERTY(korvane::ExamListModel* exams READ exams CONSTANT FINAL)
    Q_PROPERTY(int examCount READ examCount NOTIFY examsChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool joining READ joining NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged FINAL)
    // The back control works only while no join is under way.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY stateChanged FINAL)

public:
    // Both inputs come from the hub when it has them.
    HomeScreenController(EvaluationsServices services, std::optional<UserProfile> user,
        std::optional<std::vector<ExamSummary>> exams, QObject* parent = nullptr);
    ~HomeScreenController() override;

    void start();

    // One row per exam shown, in the order shown.
    [[nodiscard]] ExamListModel* exams() { return &_rows; }
    [[nodiscard]] int examCount() const { return static_cast<int>(_exams.size()); }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool joining() const { return _joining; }
    [[nodiscard]] bool refreshing() const { return _refreshing; }
    [[nodiscard]] bool canGoBack() const { return !_joining; }
    [[nodiscard]] QString statusLine() const;

    Q_INVOKABLE void refresh() { _handleRefresh(); }
    Q_INVOKABLE void join(int row);
    // Back to the hub; nothing while joining, as for the rows: leaving would abandon an attempt
    // the server has started, or leave the window full-screen.
    Q_INVOKABLE void back();

    QCoro::Task<> loadData(bool silent = false) { return _loadData(silent); }

signals:
    void examsChanged();
    void stateChanged();

private:
    void _updateRows();
    QCoro::Task<> _loadData(bool silent);
    QCoro::Task<> _handleRefresh();
    QCoro::Task<> _joinExam(ExamSummary exam);
    QCoro::Task<> _enterExam(ExamSummary exam);
    QCoro::Task<bool> _confirmExamStart(ExamSummary exam);
    void _showResultsFlow(const ExamSummary& exam);
    QCoro::Task<> _navigateToResults(QString submissionId);
    void _showErrorPopup(const QString& title, const QString& message);
    void _setState(bool loading, bool joining, bool refreshing);
    void _releaseFullScreen();

    EvaluationsServices _services;
    AppSettingsService _settings;
    ProctoringContextService _proctoringContext;
    std::optional<UserProfile> _user;
    std::vector<ExamSummary> _exams;
    ExamListModel _rows { this };
    bool _passedList = false;
    bool _loading = true;
    bool _joining = false;
    bool _refreshing = false;
    bool _loadInFlight = false;
    // Set while a join holds the window full-screen before its exam screen opens.
    bool _holdsFullScreen = false;
};

} // namespace korvane
