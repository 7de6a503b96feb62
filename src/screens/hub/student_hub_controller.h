#pragma once

#include "screens/screen_services.h"
#include "utils/json_text.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace korvane {

// The student's dashboard: greets the student, shows the class and the next exam, and leads to
// the evaluations. Loads the cached user at once, then the fresh profile and the exam list.
class StudentHubController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator")
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString displayEmail READ displayEmail NOTIFY changed)
    Q_PROPERTY(QString displayCampus READ displayCampus NOTIFY changed)
    Q_PROPERTY(QString displayClassName READ displayClassName NOTIFY changed)
    Q_PROPERTY(QString displayClassCode READ displayClassCode NOTIFY changed)
    Q_PROPERTY(QString classLabel READ classLabel NOTIFY changed)
    Q_PROPERTY(QString heroLine READ heroLine NOTIFY changed)
    Q_PROPERTY(int examCount READ examCount NOTIFY changed)
    Q_PROPERTY(int activeExamCount READ activeExamCount NOTIFY changed)
    Q_PROPERTY(int pendingExamCount READ pendingExamCount NOTIFY changed)
    Q_PROPERTY(int completedExamCount READ completedExamCount NOTIFY changed)
    Q_PROPERTY(QVariantList modules READ modules NOTIFY changed)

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
    // The four module tiles: title, subtitle, badge, icon, highlighted.
    [[nodiscard]] QVariantList modules() const;

    // A click on the tile at this position.
    Q_INVOKABLE void openModule(int index);
    // Columns, rows and cell size of the module grid for the space it has.
    Q_INVOKABLE QVariantMap moduleGrid(double width, double height) const;
    // Compact layout for a window this wide.
    Q_INVOKABLE bool isCompact(double windowWidth) const;
    // What the profile dialog shows, as it is now: name, email, className, classCode, classLabel,
    // campus, appVersion, the four counts, tags and details ({label, value} rows).
    Q_INVOKABLE QVariantMap profile() const;
    // Opens a mail to the support address.
    Q_INVOKABLE void contactSupport();
    // Asks the server whether a newer version waits: says the client is up to date, that a
    // version waits, or opens the blocking update dialog.
    Q_INVOKABLE void checkForUpdates() { _checkForUpdates(); }

signals:
    void changed();

private:
    QCoro::Task<> _loadHub();
    QCoro::Task<> _openEvaluations();
    QCoro::Task<> _checkForUpdates();
    void _showUnavailable(const QString& name);
    void _showMessage(const QString& text);

    ScreenServices _services;
    std::optional<Json> _user;
    std::vector<Json> _exams;
    bool _loading = true;
    std::optional<QString> _error;
    std::optional<QDateTime> _lastUpdated;
};

} // namespace korvane
