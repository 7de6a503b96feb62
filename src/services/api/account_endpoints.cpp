// Sign-in, registration, session check, profile refresh and sign-out.
#include "services/api/api_service.h"

#include "services/api/response_body.h"
#include "utils/console_log.h"
#include "utils/failure.h"

namespace korvane {

namespace {

const QString kInvalidResponse = QStringLiteral("Réponse invalide du serveur");

// "user" when it is there and not null, otherwise the whole body.
const Json& userOrWholeBody(const Json& body)
{
    // The result refers into `body`, which must outlive it. {"user": null, "id": "7"} yields the
    // whole body, {"user": {"id": "7"}} the inner object.
    const auto user = body.find("user");
    return (user == body.end() || user->is_null()) ? body : *user;
}

} // namespace

QCoro::Task<Json> ApiService::storeCredentials(const HttpResponse& response)
{
    Json body = objectOrFail(response, kInvalidResponse);
    // Without a "user" object no profile is saved, but the sign-in still goes on; the whole body
    // is not taken as the user here, unlike in verifySession.
    if (const auto user = body.find("user"); user != body.end() && user->is_object())
        saveUser(*user);
    co_await _saveSessionTokenFromPayload(body);
    co_return body;
}

QCoro::Task<Json> ApiService::login(QString email, QString password)
{
    const Json body { { "email", email.toStdString() }, { "password", password.toStdString() } };
    const HttpResponse response
        = co_await _post(endpoint(QStringLiteral("/api/auth/login")), jsonBody(body), jsonContent);
    // Only 200 counts as success: another 2xx status is thrown as a refusal too.
    if (response.status != 200)
        throw refusal(response, Failure::Request::Other, QStringLiteral("Login failed"));
    co_return co_await storeCredentials(response);
}

QCoro::Task<Json> ApiService::register_(QString name, QString email, QString password)
{
    const Json body { { "name", name.toStdString() }, { "email", email.toStdString() },
        { "password", password.toStdString() } };
    const HttpResponse response
        = co_await _post(endpoint(QStringLiteral("/api/auth/register")), jsonBody(body), jsonContent);
    if (response.status != 200)
        throw refusal(response, Failure::Request::Other, QStringLiteral("Registration failed"));
    // Same path as login, so a successful registration also stores the user and the session token
    // it returns.
    co_return co_await storeCredentials(response);
}

QCoro::Task<SessionCheck> ApiService::verifySession(QString userId)
{
    const Json body { { "userId", userId.toStdString() } };
    // The token is read here, not by _post, to know whether the refusal is of the stored one.
    const std::optional<QString> token = co_await _getSessionToken();
    const std::optional<HttpHeaders> headers = withAuthorization(jsonContent, token);
    const HttpResponse response
        = co_await _client.post(endpoint(QStringLiteral("/api/auth/verify")), jsonBody(body), *headers);
    // The same status means two things: with a token sent, the server refused that session and the
    // splash drops the stored sign-in; without one, it says nothing about the session, and the
    // sign-in is kept.
    if (response.status == 401 || response.status == 404)
        co_return token ? SessionCheck::Refused : SessionCheck::NoTokenSent;
    // A 503, for instance, ends here as a failure and not as a refusal, so the splash keeps the
    // stored sign-in.
    if (response.status != 200)
        throw refusal(response, Failure::Request::Other, QStringLiteral("Session verification failed"));

    // Status 200 alone accepts the session. A body that does not decode only means that there is
    // no new token or profile to save.
    if (const std::optional<Json> decoded = tryDecodeMap(decodeBody(response))) {
        co_await _saveSessionTokenFromPayload(*decoded);
        if (const Json& user = userOrWholeBody(*decoded); user.is_object())
            saveUser(user);
    }
    co_return SessionCheck::Accepted;
}

QCoro::Task<std::optional<UserProfile>> ApiService::fetchUserProfile()
{
    // No body: the token alone says who is asking.
    const HttpResponse response = co_await _post(endpoint(QStringLiteral("/api/auth/verify")));
    // An empty result means the server did not accept the request; unlike verifySession, it does
    // not tell whether a token was sent. Other errors are thrown.
    if (response.status == 401 || response.status == 404)
        co_return std::nullopt;
    if (response.status != 200)
        throw refusal(response, Failure::Request::Load, QStringLiteral("Failed to load profile"));

    const Json body = objectOrFail(response, kInvalidResponse);
    const Json& user = userOrWholeBody(body);
    // The profile is the purpose of this call, so a body without a usable one is a failure here,
    // where verifySession would just skip the save.
    if (!user.is_object())
        throw Failure::format(kInvalidResponse);
    saveUser(user);
    co_return readUserProfile(user);
}

QCoro::Task<> ApiService::logout()
{
    // The try block covers the token read as well as the request: a failure of either is logged
    // and not passed on to the caller. The stored sign-in is not removed here.
    try {
        const std::optional<QString> token = co_await _getSessionToken();
        // Without a token there is no session to name to the server, so no request is sent.
        if (!token)
            co_return;
        // Named, not a braced temporary inside co_await: g++ 12 fails on those.
        HttpHeaders headers;
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
        const HttpResponse response
            = co_await _client.post(endpoint(QStringLiteral("/api/auth/logout")), std::nullopt, std::move(headers));
        // Any 2xx will do, since the body is not read: a 204 passes here, though login would
        // reject it.
        if (response.status < 200 || response.status > 299)
            writeConsoleLine(
                lcApi, QStringLiteral("Sign-out not recorded by the server: status %1").arg(response.status));
    } catch (...) {
        writeConsoleLine(
            lcApi, QStringLiteral("Sign-out not recorded by the server: ") + failureText(std::current_exception()));
    }
}

} // namespace korvane
