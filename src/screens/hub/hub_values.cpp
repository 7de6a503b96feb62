/*
 * Turns the student's record and the exam list into the texts, counts and choice of exam that the
 * hub shows. The functions keep no state: each works from its arguments and the translations
 * installed at the time of the call. The class functions build on one another, from name to code
 * to label, with "--" standing for a code that cannot be made. nextExam ranks the exams by status
 * and by the time examStart reads, and evaluationsSubtitle puts its pick into words.
 */
#include "screens/hub/hub_values.h"

#include "platform/app_info.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace korvane::hub {

namespace {

// Also what tells a user without a class apart, so asked for anew in the language of the moment.
QString noClass()
{
    return QCoreApplication::translate("HubValues", "Votre classe");
}

// Lower comes first. A status not listed here gets 3, so its exam sorts last but can still be
// picked.
int priority(const QString& status)
{
    if (status == QLatin1String("ongoing"))
        return 0;
    if (status == QLatin1String("new"))
        return 1;
    if (status == QLatin1String("restricted"))
        return 2;
    return 3;
}

} // namespace

QString displayName(const std::optional<UserProfile>& user)
{
    return (user ? user->displayName : std::nullopt).value_or(QCoreApplication::translate("HubValues", "Etudiant"));
}

QString displayEmail(const std::optional<UserProfile>& user)
{
    return (user ? user->contactEmail : std::nullopt)
        .value_or(QCoreApplication::translate("HubValues", "Non renseigne"));
}

std::optional<QString> displayCampus(const std::optional<UserProfile>& user)
{
    return user ? user->campus : std::nullopt;
}

QString displayClassName(const std::optional<UserProfile>& user)
{
    return (user ? user->className : std::nullopt).value_or(noClass());
}

QString displayClassCode(const std::optional<UserProfile>& user)
{
    const QString name = displayClassName(user);
    if (name == noClass())
        return QStringLiteral("--");
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // "Groupe  b 2" becomes "GROUPEB2"; a name made only of white space leaves nothing and gives
    // "--".
    const QString code = QString(name).remove(whiteSpace).toUpper();
    return code.isEmpty() ? QStringLiteral("--") : code;
}

QString classLabel(const std::optional<UserProfile>& user)
{
    const QString code = displayClassCode(user);
    return code == QLatin1String("--") ? displayClassName(user) : code;
}

QString examTitle(const ExamSummary& exam)
{
    const QString title = exam.title.value_or(QString()).trimmed();
    return title.isEmpty() ? QCoreApplication::translate("HubValues", "Evaluation") : title;
}

std::optional<QDateTime> examStart(const ExamSummary& exam)
{
    QString text = exam.scheduledStart.value_or(QString());
    if (text.isEmpty())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A yyyy-MM-dd date fills positions 0 to 9, so position 10 holds the separator; the size check
    // keeps at(10) in range.
    if (!time.isValid() && text.size() > 10 && text.at(10) == QLatin1Char(' ')) {
        text[10] = QLatin1Char('T');
        time = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    // Text with an offset is converted and text without one is taken as local, so the times share
    // one zone.
    return time.isValid() ? std::optional<QDateTime>(time.toLocalTime()) : std::nullopt;
}

ExamCounts countExams(const std::vector<ExamSummary>& exams)
{
    ExamCounts counts;
    counts.total = int(exams.size());
    for (const ExamSummary& exam : exams) {
        counts.active += exam.status == QLatin1String("ongoing") ? 1 : 0;
        counts.completed += exam.status == QLatin1String("completed") ? 1 : 0;
    }
    // Ongoing exams are pending too: with 5 exams, 2 completed and 1 ongoing, pending is 3 and
    // active is 1.
    counts.pending = counts.total - counts.completed;
    return counts;
}

std::optional<ExamSummary> nextExam(const std::vector<ExamSummary>& exams)
{
    struct Candidate {
        // Points into the caller's list, which outlives the sort; only the winner is copied, on
        // return.
        const ExamSummary* exam;
        int priority;
        std::optional<QDateTime> start;
    };
    std::vector<Candidate> pending;
    for (const ExamSummary& exam : exams) {
        if (exam.status != QLatin1String("completed"))
            pending.push_back({ &exam, priority(exam.status), examStart(exam) });
    }
    if (pending.empty())
        return std::nullopt;
    std::stable_sort(pending.begin(), pending.end(), [](const Candidate& a, const Candidate& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        if (a.start.has_value() != b.start.has_value())
            return a.start.has_value();
        // Here both have a start or neither does. Two without one compare as equal, which the sort
        // needs for a consistent order.
        return a.start && *a.start < *b.start;
    });
    return *pending.front().exam;
}

QString evaluationsSubtitle(const std::vector<ExamSummary>& exams)
{
    const auto next = nextExam(exams);
    return next ? QCoreApplication::translate("HubValues", "Acces direct a %1.").arg(examTitle(*next))
                : QCoreApplication::translate("HubValues", "Salle securisee et acces direct a vos sessions.");
}

QString versionText(const AppInfo& appInfo)
{
    try {
        const QString version = appInfo.version();
        const QString build = appInfo.buildNumber().trimmed();
        return build.isEmpty() ? version : QStringLiteral("%1 (%2)").arg(version, build);
    } catch (...) {
        return QCoreApplication::translate("HubValues", "Indisponible");
    }
}

} // namespace korvane::hub
