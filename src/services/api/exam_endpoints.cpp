// The exam list, an attempt from start to submission, results and the update policy.
#include "services/api/api_service.h"

#include "services/api/response_body.h"
#include "utils/console_log.h"
#include "utils/failure.h"

namespace korvane {

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

QCoro::Task<std::vector<ExamSummary>> ApiService::getExams()
{
    // The e-mail narrows the list when it is known; an unreadable cache only means no e-mail.
    Query query;
    try {
        if (const auto user = getUser(); user && user->email)
            query.emplace_back(QStringLiteral("email"), *user->email);
    } catch (const std::exception&) {
    }

    const HttpResponse response = co_await _get(endpoint(QStringLiteral("/api/exams"), query));
    if (response.status != 200)
        throw refusal(response, Failure::Request::Load, QStringLiteral("Failed to load exams"));
    const std::optional<Json> body = tryDecodeMap(decodeBody(response));
    if (body) {
        if (const Json* exams = jsonMember(*body, "exams"))
            co_return readExamSummaries(*exams);
    }
    co_return {};
}

QCoro::Task<ExamPayload> ApiService::startExam(Json examId, QString name, QString email, Json clientMetadata)
{
    Json body { { "examId", std::move(examId) }, { "name", utf8(name) }, { "email", utf8(email) } };
    if (const auto userId = _currentUserId())
        body["userId"] = utf8(*userId);
    body["clientMetadata"] = std::move(clientMetadata);

    const HttpResponse response
        = co_await _post(endpoint(QStringLiteral("/api/exam/start")), jsonBody(body), jsonContent);
    if (response.status != 200)
        throw refusal(response, Failure::Request::Other, QStringLiteral("Impossible de démarrer l'examen"));
    const Json payload = objectOrFail(response, QStringLiteral("Réponse invalide du serveur"));
    co_await _saveSessionTokenFromPayload(payload);
    co_return readExamPayload(payload);
}

QCoro::Task<bool> ApiService::syncProgress(QString submissionId, Json answers)
{
    const SyncOutcome outcome = co_await sendProgress(std::move(submissionId), std::move(answers));
    co_return outcome == SyncOutcome::Accepted;
}

QCoro::Task<ApiService::SyncOutcome> ApiService::sendProgress(QString submissionId, Json answers)
{
    try {
        Json body { { "submissionId", utf8(submissionId) }, { "answers", std::move(answers) } };
        if (const auto userId = _currentUserId())
            body["userId"] = utf8(*userId);
        const HttpResponse response
            = co_await _post(endpoint(QStringLiteral("/api/exam/sync")), jsonBody(body), jsonContent);
        if (response.status >= 200 && response.status <= 299)
            co_return SyncOutcome::Accepted;
        co_return response.status == 409 ? SyncOutcome::AttemptClosed : SyncOutcome::Refused;
    } catch (...) {
        writeConsoleLine(lcApi, QStringLiteral("Sync failed silently: ") + failureText(std::current_exception()));
    }
    co_return SyncOutcome::Refused;
}

QCoro::Task<Json> ApiService::submitExam(QString submissionId, Json answers, Json incidents)
{
    Json body { { "submissionId", utf8(submissionId) } };
    if (const auto userId = _currentUserId())
        body["userId"] = utf8(*userId);
    body["answers"] = std::move(answers);
    body["incidents"] = std::move(incidents);

    const HttpResponse response
        = co_await _post(endpoint(QStringLiteral("/api/exam/submit")), jsonBody(body), jsonContent);
    if (response.status != 200)
        throw refusal(response, Failure::Request::Submit, QStringLiteral("Failed to submit exam"));
    co_return objectOrFail(response, QStringLiteral("Invalid submit response payload"));
}

QCoro::Task<Json> ApiService::terminateExam(
    QString submissionId, Json answers, Json incidents, QString reason, std::optional<QString> details)
{
    Json body { { "submissionId", utf8(submissionId) }, { "reason", utf8(reason) } };
    if (const auto userId = _currentUserId())
        body["userId"] = utf8(*userId);
    if (details)
        body["details"] = utf8(*details);
    body["answers"] = std::move(answers);
    body["incidents"] = std::move(incidents);

    const HttpResponse response
        = co_await _post(endpoint(QStringLiteral("/api/exam/terminate")), jsonBody(body), jsonContent);
    if (response.status != 200)
        throw refusal(response, Failure::Request::Other, QStringLiteral("Failed to finalize exam"));
    co_return objectOrFail(response, QStringLiteral("Invalid termination response payload"));
}

QCoro::Task<> ApiService::logViolation(QString submissionId, QString type, QString details, Json metadata)
{
    try {
        Json body { { "submissionId", utf8(submissionId) }, { "type", utf8(type) } };
        if (const auto userId = _currentUserId())
            body["userId"] = utf8(*userId);
        body["details"] = utf8(details);
        body["metadata"] = std::move(metadata);

        const HttpResponse response
            = co_await _post(endpoint(QStringLiteral("/api/exam/violation")), jsonBody(body), jsonContent);
        if (response.status != 200) {
            writeConsoleLine(lcApi,
                QStringLiteral("Violation log failed: %1 %2")
                    .arg(response.status)
                    .arg(quotedServerText(decodeBody(response))));
        }
    } catch (...) {
        writeConsoleLine(lcApi, QStringLiteral("Violation log failed: ") + failureText(std::current_exception()));
    }
}

QCoro::Task<ExamResults> ApiService::getExamResults(QString submissionId)
{
    Query query { { QStringLiteral("submissionId"), submissionId } };
    if (const auto userId = _currentUserId())
        query.emplace_back(QStringLiteral("userId"), *userId);

    const HttpResponse response = co_await _get(endpoint(QStringLiteral("/api/exam/results"), query));
    if (response.status != 200)
        throw refusal(response, Failure::Request::Load, QStringLiteral("Failed to load exam results"));
    co_return readExamResults(objectOrFail(response, QStringLiteral("Invalid exam results payload")));
}

QCoro::Task<UpdatePolicy> ApiService::getUpdatePolicy(QString currentVersion)
{
    const Query query { { QStringLiteral("platform"), QStringLiteral("windows") },
        { QStringLiteral("currentVersion"), currentVersion } };
    const HttpResponse response = co_await _get(endpoint(QStringLiteral("/api/app/version"), query));
    if (response.status != 200)
        throw refusal(response, Failure::Request::Load, QStringLiteral("Failed to load update policy"));
    co_return readUpdatePolicy(objectOrFail(response, QStringLiteral("Invalid update policy payload")));
}

} // namespace korvane
