#pragma once

#include "screens/hub/module_tile_model.h"
#include "screens/hub/profile_summary.h"
#include "screens/screen_services.h"
#include "services/api/exam_summary.h"
#include "services/api/user_profile.h"
#include "services/update/update_decision.h"
#include "shell/navigator.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace korvane {

// The student's dashboard: greets the student, shows the class and the next exam, and leads to
// the evaluations. Loads the cached user at once, then the fresh profile and the exam list.
class StudentHubController : public QObject, public CurrentScreenListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)
    Q_PROPERTY(QString displayName READ displayName NOTIFY studentChanged FINAL)
    Q_PROPERTY(QString displayEmail READ displayEmail NOTIFY studentChanged FINAL)
    Q_PROPERTY(QString displayCampus READ displayCampus NOTIFY studentChanged FINAL)
    Q_PROPERTY(QString displayClassName READ displayClassName NOTIFY studentChanged FINAL)
    Q_PROPERTY(QString displayClassCode READ displayClassCode NOTIFY studentChanged FINAL)
    Q_PROPERTY(QString classLabel READ classLabel NOTIFY studentChanged FINAL)
    Q_PROPERTY(QString heroLine READ heroLine NOTIFY heroLineChanged FINAL)
    Q_PROPERTY(int examCount READ examCount NOTIFY examsChanged FINAL)
    Q_PROPERTY(int activeExamCount READ activeExamCount NOTIFY examsChanged FINAL)
    Q_PROPERTY(int pendingExamCount READ pendingExamCount NOTIFY examsChanged FINAL)
    Q_PROPERTY(int completedExamCount READ completedExamCount NOTIFY examsChanged FINAL)
    Q_PROPERTY(korvane::ModuleTileModel* modules READ modules CONSTANT FINAL)

public:
    explicit StudentHubController(ScreenServices services, QObject* parent = nullptr);

    // Runs the first load; called once when the screen is created.
    void start();

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] QString error() const { return _error.value_or(QString()); }
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString displayEmail() const;
    [[nodiscard]] QString displayCampus() const;
    [[nodiscard]] QString displayClassName() const;
    [[nodiscard]] QString displayClassCode() const;
    [[nodiscard]] QString classLabel() const;
    [[nodiscard]] QString heroLine() const;
    [[nodiscard]] int examCount() const;
    [[nodiscard]] int activeExamCount() const;
    [[nodiscard]] int pendingExamCount() const;
    [[nodiscard]] int completedExamCount() const;
    // The four module tiles; the Evaluations tile names the next exam once the list is in.
    [[nodiscard]] ModuleTileModel* modules() const { return _modules; }

    // A click on the tile at this position.
    Q_INVOKABLE void openModule(int index);
    // What the profile dialog shows, as it is now.
    Q_INVOKABLE korvane::ProfileSummary profile() const;
    // Opens a mail to the support address.
    Q_INVOKABLE void contactSupport();
    // Asks the server whether a newer version waits: says the client is up to date, that a
    // version waits, or opens the blocking update dialog. An answer that comes once another
    // screen covers the hub shows nothing there; a required update then waits for the hub.
    Q_INVOKABLE void checkForUpdates() { _checkForUpdates(); }
    // Signs the student out once they confirm: tells the server, forgets the drafts whose
    // answers the server holds, removes the stored sign-in and leaves for the sign-in screen
    // with nothing beneath. Refused, saying why, while a draft holds work the server lacks.
    Q_INVOKABLE void signOut() { _signOut(); }

    void currentScreenChanged(bool current) override;

signals:
    void loadingChanged();
    void errorChanged();
    // The student's record changed: the name, e-mail, campus and class texts.
    void studentChanged();
    void heroLineChanged();
    // The exam list changed: the four counts.
    void examsChanged();

private:
    QCoro::Task<> _loadHub();
    QCoro::Task<> _openEvaluations();
    QCoro::Task<> _checkForUpdates();
    QCoro::Task<> _signOut();
    QCoro::Task<> _refuseSignOut();
    QCoro::Task<bool> _confirmSignOut();
    void _openUpdateDialog(const ForcedUpdateRequest& request);
    void _openWaitingUpdate();
    void _showUnavailable(const QString& name);
    void _showMessage(const QString& text);
    // Each setter tells the views only about what actually changed.
    void _setUser(std::optional<UserProfile> user);
    void _setExams(std::vector<ExamSummary> exams);
    void _setStatus(bool loading, std::optional<QString> error);

    ScreenServices _services;
    ModuleTileModel* _modules;
    std::optional<UserProfile> _user;
    std::vector<ExamSummary> _exams;
    bool _loading = true;
    std::optional<QString> _error;
    std::optional<QDateTime> _lastUpdated;
    bool _current = true;
    // From the click to the sign-in screen, or to the answer that stops there.
    bool _signingOut = false;
    // A required update found while another screen covered the hub.
    std::optional<ForcedUpdateRequest> _waitingUpdate;
};

} // namespace korvane
