#include "services/api/api_service.h"

#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "services/api/response_body.h"
#include "utils/failure.h"

namespace korvane {

namespace {

// RFC 3986: everything but the unreserved characters is percent-encoded, so "+" and "@"
// in an e-mail address reach the server as they were typed.
QString encodeQueryComponent(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

} // namespace

ApiService::ApiService(QUrl baseAddress, Preferences& preferences, SecretStore& secrets, const Timings& timings)
    : _baseAddress(std::move(baseAddress))
    , _preferences(preferences)
    , _secrets(secrets)
    , _client(timings.requestBound)
{
}

QUrl ApiService::endpoint(const QString& path, const Query& query) const
{
    QUrl url = _baseAddress;
    url.setPath(_baseAddress.path() + path);
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs.append(encodeQueryComponent(key) + QLatin1Char('=') + encodeQueryComponent(value));
    if (!pairs.isEmpty())
        url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

QByteArray ApiService::jsonBody(const Json& body)
{
    return QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QCoro::Task<std::optional<QString>> ApiService::_getSessionToken()
{
    const std::optional<QString> stored = co_await _secrets.read(sessionTokenKey);
    const QString token = stored.value_or(QString()).trimmed();
    co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

QCoro::Task<> ApiService::_saveSessionTokenFromPayload(const Json& decoded)
{
    const auto found = decoded.find("sessionToken");
    if (found == decoded.end() || !found->is_string())
        co_return;
    const QString token = QString::fromStdString(found->get<std::string>()).trimmed();
    if (!token.isEmpty())
        co_await _secrets.write(sessionTokenKey, token);
}

QCoro::Task<std::optional<HttpHeaders>> ApiService::_authHeaders(std::optional<HttpHeaders> headers)
{
    const std::optional<QString> token = co_await _getSessionToken();
    if ((!headers || headers->isEmpty()) && !token)
        co_return headers;
    HttpHeaders result = headers.value_or(HttpHeaders());
    if (token && !result.contains(QStringLiteral("Authorization")))
        result.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    co_return result;
}

QCoro::Task<HttpResponse> ApiService::_get(QUrl address)
{
    const auto headers = co_await _authHeaders();
    co_return co_await _client.get(std::move(address), headers.value_or(HttpHeaders()));
}

QCoro::Task<HttpResponse> ApiService::_post(
    QUrl address, std::optional<QByteArray> body, std::optional<HttpHeaders> headers)
{
    const auto allHeaders = co_await _authHeaders(std::move(headers));
    co_return co_await _client.post(std::move(address), std::move(body), allHeaders.value_or(HttpHeaders()));
}

QString ApiService::_extractErrorMessage(const HttpResponse& response, const QString& fallback)
{
    const std::optional<Json> decoded = tryDecodeMap(decodeBody(response));
    if (decoded) {
        const auto error = decoded->find("error");
        if (error != decoded->end() && !error->is_null()) {
            const QString message = jsonText(*error).trimmed();
            if (!message.isEmpty())
                return message;
        }
    }
    return fallback;
}

Json ApiService::objectOrFail(const HttpResponse& response, const QString& invalid)
{
    std::optional<Json> decoded = tryDecodeMap(decodeBody(response));
    if (!decoded)
        throw Failure::withMessage(invalid);
    return std::move(*decoded);
}

std::optional<Json> ApiService::getUser() const
{
    const std::optional<QString> stored = _preferences.getString(userDataKey);
    if (!stored)
        return std::nullopt;
    Json user = Json::parse(stored->toStdString(), nullptr, false);
    if (!user.is_object())
        throw Failure::withText(QStringLiteral("FormatException: the cached user record is not a JSON object"));
    return user;
}

void ApiService::saveUser(const Json& user)
{
    _preferences.setString(
        userDataKey, QString::fromStdString(user.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

QCoro::Task<> ApiService::clearUser()
{
    _preferences.remove(userDataKey);
    co_await _secrets.remove(sessionTokenKey);
    // Older versions kept the token in the preferences file: make sure none is left there.
    _preferences.remove(sessionTokenKey);
}

std::optional<QString> ApiService::_currentUserId() const
{
    const std::optional<Json> user = getUser();
    if (!user)
        return std::nullopt;
    const auto id = user->find("id");
    if (id == user->end() || id->is_null())
        return std::nullopt;
    const QString text = jsonText(*id).trimmed();
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::nullopt;
    return text;
}

} // namespace korvane
