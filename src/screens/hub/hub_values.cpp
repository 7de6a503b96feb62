#include "screens/hub/hub_values.h"

#include "platform/app_info.h"

#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>

namespace korvane::hub {

namespace {

// The value as trimmed text when it is present, not null and not blank.
std::optional<QString> usableText(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    QString text = jsonText(*found).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> firstUsable(
    const std::optional<Json>& user, std::initializer_list<const char*> keys, bool refuseNullText)
{
    if (!user)
        return std::nullopt;
    for (const char* key : keys) {
        const auto text = usableText(*user, key);
        if (text && !(refuseNullText && *text == QLatin1String("null")))
            return text;
    }
    return std::nullopt;
}

const QString kNoClass = QStringLiteral("Votre classe");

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

QString displayName(const std::optional<Json>& user)
{
    return firstUsable(user, { "name" }, false).value_or(QStringLiteral("Etudiant"));
}

QString displayEmail(const std::optional<Json>& user)
{
    return firstUsable(user, { "email", "mail", "studentEmail", "student_email" }, true)
        .value_or(QStringLiteral("Non renseigne"));
}

std::optional<QString> displayCampus(const std::optional<Json>& user)
{
    return firstUsable(user, { "campus", "campusName", "school", "schoolName", "center" }, true);
}

QString displayClassName(const std::optional<Json>& user)
{
    if (auto name = firstUsable(user, { "className", "class_name", "classe", "classLabel", "class" }, false))
        return *name;
    if (user && user->is_object()) {
        const auto studentClass = user->find("studentClass");
        if (studentClass != user->end() && studentClass->is_object()) {
            if (auto name = usableText(*studentClass, "name"))
                return *name;
        }
    }
    return kNoClass;
}

QString displayClassCode(const std::optional<Json>& user)
{
    const QString name = displayClassName(user);
    if (name == kNoClass)
        return QStringLiteral("--");
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QString code = QString(name).remove(whiteSpace).toUpper();
    return code.isEmpty() ? QStringLiteral("--") : code;
}

QString classLabel(const std::optional<Json>& user)
{
    const QString code = displayClassCode(user);
    return code == QLatin1String("--") ? displayClassName(user) : code;
}

QString examStatus(const Json& exam)
{
    const auto status = exam.find("status");
    return (status == exam.end() || status->is_null()) ? QStringLiteral("new") : jsonText(*status);
}

QString examTitle(const Json& exam)
{
    return usableText(exam, "title").value_or(QStringLiteral("Evaluation"));
}

std::optional<QDateTime> examStart(const Json& exam)
{
    const auto start = exam.find("scheduledStartTime");
    if (start == exam.end() || start->is_null())
        return std::nullopt;
    QString text = jsonText(*start);
    if (text.isEmpty())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid() && text.size() > 10 && text.at(10) == QLatin1Char(' ')) {
        text[10] = QLatin1Char('T');
        time = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    return time.isValid() ? std::optional<QDateTime>(time.toLocalTime()) : std::nullopt;
}

ExamCounts countExams(const std::vector<Json>& exams)
{
    ExamCounts counts;
    counts.total = int(exams.size());
    for (const Json& exam : exams) {
        const QString status = examStatus(exam);
        counts.active += status == QLatin1String("ongoing") ? 1 : 0;
        counts.completed += status == QLatin1String("completed") ? 1 : 0;
    }
    counts.pending = counts.total - counts.completed;
    return counts;
}

std::optional<Json> nextExam(const std::vector<Json>& exams)
{
    struct Candidate {
        const Json* exam;
        int priority;
        std::optional<QDateTime> start;
    };
    std::vector<Candidate> pending;
    for (const Json& exam : exams) {
        const QString status = examStatus(exam);
        if (status != QLatin1String("completed"))
            pending.push_back({ &exam, priority(status), examStart(exam) });
    }
    if (pending.empty())
        return std::nullopt;
    std::stable_sort(pending.begin(), pending.end(), [](const Candidate& a, const Candidate& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        if (a.start.has_value() != b.start.has_value())
            return a.start.has_value();
        return a.start && *a.start < *b.start;
    });
    return *pending.front().exam;
}

QString evaluationsSubtitle(const std::vector<Json>& exams)
{
    const auto next = nextExam(exams);
    return next ? QStringLiteral("Acces direct a %1.").arg(examTitle(*next))
                : QStringLiteral("Salle securisee et acces direct a vos sessions.");
}

QString versionText(const AppInfo& appInfo)
{
    try {
        const QString version = appInfo.version();
        const QString build = appInfo.buildNumber().trimmed();
        return build.isEmpty() ? version : QStringLiteral("%1 (%2)").arg(version, build);
    } catch (...) {
        return QStringLiteral("Indisponible");
    }
}

} // namespace korvane::hub
