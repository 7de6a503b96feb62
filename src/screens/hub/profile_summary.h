#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QtQml/qqmlregistration.h>

namespace korvane {

// What the profile dialog shows of the student, taken once when it opens: the account, the
// class, the installed version, the exam counts, the class tags and the detail rows.
struct ProfileSummary {
    Q_GADGET
    QML_VALUE_TYPE(profileSummary)
    Q_PROPERTY(QString displayName MEMBER displayName FINAL)
    Q_PROPERTY(QString email MEMBER email FINAL)
    Q_PROPERTY(QString campus MEMBER campus FINAL)
    Q_PROPERTY(QString classLabel MEMBER classLabel FINAL)
    Q_PROPERTY(QString versionText MEMBER versionText FINAL)
    Q_PROPERTY(int examCount MEMBER examCount FINAL)
    Q_PROPERTY(int pendingCount MEMBER pendingCount FINAL)
    Q_PROPERTY(int activeCount MEMBER activeCount FINAL)
    Q_PROPERTY(int completedCount MEMBER completedCount FINAL)
    Q_PROPERTY(QStringList tags MEMBER tags FINAL)
    Q_PROPERTY(QStringList detailLabels MEMBER detailLabels FINAL)
    Q_PROPERTY(QStringList detailValues MEMBER detailValues FINAL)

public:
    QString displayName;
    QString email;
    QString campus; // empty when the record names none
    QString classLabel;
    QString versionText;
    int examCount = 0;
    int pendingCount = 0;
    int activeCount = 0;
    int completedCount = 0;
    QStringList tags; // class name, class code when it differs, campus
    // The rows of "Informations", label and value at the same position.
    QStringList detailLabels;
    QStringList detailValues;

    friend bool operator==(const ProfileSummary&, const ProfileSummary&) = default;
};

} // namespace korvane
