/*
 * Gathers the attempt's answers, its incidents and the stored student record into one content, and
 * has RescueCopy seal and write it. Everything is read at the moment of write(), through
 * references that must outlive this object. Failures come back as text to show, and each outcome
 * is logged.
 */
#include "screens/exam/exam_rescue.h"

#include "platform/app_info.h"
#include "platform/preferences.h"
#include "screens/exam/exam_attempt.h"
#include "services/api/api_service.h"
#include "utils/bounded_json.h"
#include "utils/console_log.h"
#include "utils/incident_logger.h"

#include <QCoreApplication>
#include <QDir>

namespace korvane {

namespace {

// The signed-in student as the stored user record names them; nothing when it cannot be read.
Json storedUser(Preferences& preferences)
{
    // A missing, malformed or non-object record, or a store that throws, gives an empty object, so
    // the answers can still be copied without the student's details.
    try {
        const std::optional<QString> text = preferences.getString(ApiService::userDataKey);
        if (!text)
            return Json::object();
        const BoundedJson parsed = parseBoundedJson(text->toStdString());
        return parsed.value && parsed.value->is_object() ? *parsed.value : Json::object();
    } catch (...) {
        return Json::object();
    }
}

} // namespace

ExamRescue::ExamRescue(QByteArray schoolPublicKey, const ExamAttempt& attempt, const IncidentLogger& incidents,
    Preferences& preferences, const AppInfo& appInfo, Volumes volumes)
    : _copy(std::move(schoolPublicKey))
    , _attempt(attempt)
    , _incidents(incidents)
    , _preferences(preferences)
    , _appInfo(appInfo)
    , _volumes(volumes ? std::move(volumes) : Volumes(removableVolumes))
{
}

std::vector<ExamRescue::Place> ExamRescue::places() const
{
    std::vector<Place> places { { QCoreApplication::translate("korvane::ExamRescue", "Documents"),
        RescueCopy::defaultFolder() } };
    // Asked again on each call, so a volume plugged in since the last one is listed.
    for (const RemovableVolume& volume : _volumes())
        places.push_back({ volume.name, volume.folder });
    return places;
}

ExamRescue::Written ExamRescue::write(const QString& folder) const
{
    RescueContent content;
    content.submissionId = _attempt.submissionId;
    content.student = rescueStudentOf(storedUser(_preferences));
    content.answers = _attempt.answers;
    content.incidents = _incidents.incidents();
    content.clientVersion = QStringLiteral("%1 (build %2)").arg(_appInfo.version(), _appInfo.buildNumber());
    const QString path = QDir(folder).filePath(RescueCopy::defaultFileName(_attempt.submissionId));
    const RescueWriteOutcome outcome = _copy.write(content, path);
    if (outcome.written()) {
        writeConsoleLine(lcExam, QStringLiteral("Rescue copy %1 written to %2").arg(outcome.copyId, path));
        return { path, {} };
    }
    // A writing problem carries its own detail, passed on as it is; the other problems share one
    // general sentence. The path stays empty on failure, which is how callers tell the two results
    // apart.
    const QString problem = outcome.problem == RescueWriteProblem::Writing
        ? outcome.detail
        : QCoreApplication::translate("korvane::ExamRescue", "la copie n'a pas pu être scellée");
    writeConsoleLine(lcExam, QStringLiteral("Rescue copy not written: ") + problem);
    return { std::nullopt, problem };
}

} // namespace korvane
