#pragma once

#include "services/api/exam_payload.h"
#include "services/api/exam_results.h"
#include "services/api/exam_summary.h"
#include "services/api/http_client.h"
#include "services/api/update_policy.h"
#include "services/api/user_profile.h"
#include "utils/failure.h"
#include "utils/json_text.h"
#include "utils/timings.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace korvane {

class Preferences;
class SecretStore;
class VaultRead;

// What the server made of the stored session.
enum class SessionCheck {
    Accepted,
    // It refused the session token that went with the request.
    Refused,
    // It refused a request that carried no token, none being stored or the vault not having
    // answered: that says nothing of the stored sign-in.
    NoTokenSent,
};

// The only component that talks to the backend server. Built once by the application and
// shared by every screen. The cached user lives in the preferences, the session token in the
// secret store; once the token has been read or written it is also kept in memory for the
// run, so a vault that times out or fails later never signs the student out mid-exam. A
// request waits for the vault at most Timings::vaultAnswerBound, then goes without the token;
// a later answer still reaches the requests after it.
//
// Operations fail with a Failure ("Exception: " + message for the client's own failures,
// transport failures with their own text).
class ApiService {
public:
    static inline const QString userDataKey = QStringLiteral("user_data");
    static inline const QString sessionTokenKey = QStringLiteral("student_session_token");
    // Set while a signed-out session's token may still be in the vault: until it is gone, the
    // vault is not read, so the next student never goes out with the previous one's token.
    static inline const QString tokenRemovalPendingKey = QStringLiteral("session_token_removal_pending");

    ApiService(QUrl baseAddress, Preferences& preferences, SecretStore& secrets, const Timings& timings = {});

    // The cached user. Throws a Failure when the stored record cannot be read. Secrets the
    // server may put in the record (tokens, a password) are left out of what is stored.
    [[nodiscard]] std::optional<UserProfile> getUser() const;
    void saveUser(const Json& user);
    // Signs out: removes the cached user and the session token. A vault that fails to remove the
    // token is reported on the console; the token is marked for removal at the next start and
    // not read again meanwhile.
    QCoro::Task<> clearUser();
    // Removes the token that a sign-out left in a failing vault, if any; at start, before
    // anything reads the token. A vault that fails again is reported on the console.
    QCoro::Task<> finishPendingTokenRemoval();

    // Account.
    QCoro::Task<Json> login(QString email, QString password);
    QCoro::Task<Json> register_(QString name, QString email, QString password);
    QCoro::Task<SessionCheck> verifySession(QString userId);
    QCoro::Task<std::optional<UserProfile>> fetchUserProfile();
    // Tells the server that the student signs out, so that it revokes the session token. The
    // request leaves with the token held when it is called: call it before clearUser. Best-effort:
    // a failure or a refusal is one console line; without a token nothing is sent.
    QCoro::Task<> logout();

    // Exams and the update policy.
    QCoro::Task<std::vector<ExamSummary>> getExams();
    QCoro::Task<ExamPayload> startExam(Json examId, QString name, QString email, Json clientMetadata);
    QCoro::Task<bool> syncProgress(QString submissionId, Json answers);
    // The same request, telling a server that no longer takes answers for the attempt (409: it
    // has ended it) from any other refusal or failure.
    enum class SyncOutcome { Accepted, Refused, AttemptClosed };
    QCoro::Task<SyncOutcome> sendProgress(QString submissionId, Json answers);
    QCoro::Task<Json> submitExam(QString submissionId, Json answers, Json incidents);
    QCoro::Task<Json> terminateExam(QString submissionId, Json answers, Json incidents,
        QString reason = QStringLiteral("violation"), std::optional<QString> details = std::nullopt);
    QCoro::Task<> logViolation(QString submissionId, QString type, QString details, Json metadata);
    QCoro::Task<ExamResults> getExamResults(QString submissionId);
    QCoro::Task<UpdatePolicy> getUpdatePolicy(QString currentVersion);

    // The server's own error text from a failed response, or the fallback.
    static QString _extractErrorMessage(const HttpResponse& response, const QString& fallback);

private:
    friend class ApiWireTest; // checks the header rules through _post

    using Query = std::vector<std::pair<QString, QString>>;

    [[nodiscard]] QUrl endpoint(const QString& path, const Query& query = {}) const;
    QCoro::Task<HttpResponse> _get(QUrl address);
    QCoro::Task<HttpResponse> _post(
        QUrl address, std::optional<QByteArray> body = std::nullopt, std::optional<HttpHeaders> headers = std::nullopt);
    QCoro::Task<std::optional<HttpHeaders>> _authHeaders(std::optional<HttpHeaders> headers = std::nullopt);
    // The given headers with "Authorization" for the token, unless they carry their own.
    static std::optional<HttpHeaders> withAuthorization(
        std::optional<HttpHeaders> headers, const std::optional<QString>& token);
    QCoro::Task<std::optional<QString>> _getSessionToken();
    // Once the token is known: it, or none.
    [[nodiscard]] std::optional<QString> _knownSessionToken() const;
    QCoro::Task<> _saveSessionTokenFromPayload(const Json& decoded);
    // Removes the token from the vault, under the removal marker; `marked` when it is already set.
    QCoro::Task<> _removeTokenFromVault(bool marked);
    [[nodiscard]] bool _tokenRemovalPending() const;
    [[nodiscard]] std::optional<Json> storedUser() const;
    [[nodiscard]] std::optional<QString> _currentUserId() const;

    // The failure for a refused request: the server's reason, or the fallback when it gave none.
    static Failure refusal(const HttpResponse& response, Failure::Request request, const QString& fallback);
    // The non-blank "error" text of a failed response.
    static std::optional<QString> serverReason(const HttpResponse& response);
    // Reads the decoded object of a 200 response; a body that is not one fails with `invalid`.
    static Json objectOrFail(const HttpResponse& response, const QString& invalid);
    static QByteArray jsonBody(const Json& body);
    static inline const HttpHeaders jsonContent { { QStringLiteral("Content-Type"),
        QStringLiteral("application/json") } };
    QCoro::Task<Json> storeCredentials(const HttpResponse& response);

    QUrl _baseAddress;
    Preferences& _preferences;
    SecretStore& _secrets;
    // The token as last read or written, empty when there is none; unset until the vault has
    // answered or a token was written.
    std::optional<QString> _sessionToken;
    // The vault's read of the token while it has not answered, shared by the requests waiting.
    std::shared_ptr<VaultRead> _vaultRead;
    std::chrono::milliseconds _vaultBound;
    // Gone with the service: a request resuming after the vault's answer finds it expired.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
    HttpClient _client;
};

} // namespace korvane
