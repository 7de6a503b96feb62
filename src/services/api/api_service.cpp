#include "services/api/api_service.h"

#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "services/api/response_body.h"
#include "services/api/vault_read.h"
#include "utils/bounded_json.h"
#include "utils/console_log.h"
#include "utils/failure.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

// Keys under which a server may hand out credentials with the user record. The preferences
// file is not a vault: none of them may be written there.
bool isSecretKey(const std::string& key)
{
    static const std::array<QString, 5> secrets { QStringLiteral("token"), QStringLiteral("sessiontoken"),
        QStringLiteral("accesstoken"), QStringLiteral("refreshtoken"), QStringLiteral("password") };
    const QString folded = QString::fromStdString(key).remove(QLatin1Char('_')).remove(QLatin1Char('-')).toLower();
    return std::find(secrets.cbegin(), secrets.cend(), folded) != secrets.cend();
}

// The record without its secrets, at any depth.
Json withoutSecrets(const Json& value)
{
    if (value.is_object()) {
        Json kept = Json::object();
        for (const auto& [key, field] : value.items()) {
            if (!isSecretKey(key))
                kept[key] = withoutSecrets(field);
        }
        return kept;
    }
    if (value.is_array()) {
        Json kept = Json::array();
        for (const Json& element : value)
            kept.push_back(withoutSecrets(element));
        return kept;
    }
    return value;
}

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
    , _vaultBound(timings.vaultAnswerBound)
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
    if (_sessionToken)
        co_return _knownSessionToken();
    // The vault may still hold a signed-out session's token: this run has none.
    if (_tokenRemovalPending()) {
        _sessionToken = QString();
        co_return std::nullopt;
    }
    // One read at a time, whoever asks; a failed one is asked again by the next request.
    if (!_vaultRead || _vaultRead->outcome() == VaultRead::Outcome::Failed)
        _vaultRead = VaultRead::start(_secrets, sessionTokenKey);
    const std::shared_ptr<VaultRead> read = _vaultRead;
    const bool givenUpBefore = read->givenUp();
    const std::weak_ptr<const bool> alive = _alive;
    co_await read->wait(_vaultBound);
    if (alive.expired())
        throw Failure::client(QStringLiteral("Client arrêté"));

    switch (read->outcome()) {
    case VaultRead::Outcome::Pending:
        if (!givenUpBefore)
            writeConsoleLine(lcApi,
                QStringLiteral("The secret vault has not answered within %1 ms; requests go without a session "
                               "until it does.")
                    .arg(_vaultBound.count()));
        co_return std::nullopt;
    case VaultRead::Outcome::Failed:
        writeConsoleLine(lcApi,
            QStringLiteral("The secret vault could not be read (%1); the request goes without a session.")
                .arg(read->failure()));
        co_return std::nullopt;
    case VaultRead::Outcome::Answered:
        break;
    }
    const QString token = read->value().value_or(QString()).trimmed();
    // A token saved or cleared while the vault was being read is newer than what the vault gave.
    if (!_sessionToken)
        _sessionToken = token;
    co_return _knownSessionToken();
}

std::optional<QString> ApiService::_knownSessionToken() const
{
    if (_sessionToken->isEmpty())
        return std::nullopt;
    return *_sessionToken;
}

QCoro::Task<> ApiService::_saveSessionTokenFromPayload(const Json& decoded)
{
    const auto found = decoded.find("sessionToken");
    if (found == decoded.end() || !found->is_string())
        co_return;
    const QString token = QString::fromStdString(found->get<std::string>()).trimmed();
    if (token.isEmpty())
        co_return;
    _sessionToken = token;
    const std::weak_ptr<const bool> alive = _alive;
    try {
        co_await _secrets.write(sessionTokenKey, token);
    } catch (const std::exception& error) {
        // The session goes on with the copy in memory; only the next start will ask again.
        writeConsoleLine(lcApi,
            QStringLiteral("The session could not be kept in the secret vault (%1); it is kept in "
                           "memory for this run.")
                .arg(QString::fromUtf8(error.what())));
        co_return;
    }
    // The new token replaced whatever a failed sign-out left in the vault.
    if (alive.expired() || !_tokenRemovalPending())
        co_return;
    try {
        _preferences.remove(tokenRemovalPendingKey);
    } catch (const PreferencesError& error) {
        writeConsoleLine(lcApi,
            QStringLiteral("The session token's removal marker stays (%1).").arg(QString::fromUtf8(error.what())));
    }
}

QCoro::Task<std::optional<HttpHeaders>> ApiService::_authHeaders(std::optional<HttpHeaders> headers)
{
    const std::optional<QString> token = co_await _getSessionToken();
    co_return withAuthorization(std::move(headers), token);
}

std::optional<HttpHeaders> ApiService::withAuthorization(
    std::optional<HttpHeaders> headers, const std::optional<QString>& token)
{
    if ((!headers || headers->isEmpty()) && !token)
        return headers;
    HttpHeaders result = headers.value_or(HttpHeaders());
    if (token && !result.contains(QStringLiteral("Authorization")))
        result.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    return result;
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

std::optional<QString> ApiService::serverReason(const HttpResponse& response)
{
    const std::optional<Json> decoded = tryDecodeMap(decodeBody(response));
    if (decoded) {
        const auto error = decoded->find("error");
        if (error != decoded->end() && !error->is_null()) {
            const QString message = jsonText(*error).trimmed();
            if (!message.isEmpty())
                return quotedServerText(message);
        }
    }
    return std::nullopt;
}

QString ApiService::_extractErrorMessage(const HttpResponse& response, const QString& fallback)
{
    return serverReason(response).value_or(fallback);
}

Failure ApiService::refusal(const HttpResponse& response, Failure::Request request, const QString& fallback)
{
    return Failure::refusal(response.status, request, serverReason(response), fallback);
}

Json ApiService::objectOrFail(const HttpResponse& response, const QString& invalid)
{
    std::optional<Json> decoded = tryDecodeMap(decodeBody(response));
    if (!decoded)
        throw Failure::format(invalid);
    return std::move(*decoded);
}

std::optional<UserProfile> ApiService::getUser() const
{
    const std::optional<Json> user = storedUser();
    return user ? std::optional<UserProfile>(readUserProfile(*user)) : std::nullopt;
}

std::optional<Json> ApiService::storedUser() const
{
    const std::optional<QString> stored = _preferences.getString(userDataKey);
    if (!stored)
        return std::nullopt;
    BoundedJson user = parseBoundedJson(stored->toStdString());
    if (!user.value || !user.value->is_object())
        throw Failure::format(QStringLiteral("Utilisateur enregistré illisible"));
    return std::move(user.value);
}

void ApiService::saveUser(const Json& user)
{
    _preferences.setString(
        userDataKey, QString::fromStdString(withoutSecrets(user).dump(-1, ' ', false, Json::error_handler_t::replace)));
}

QCoro::Task<> ApiService::clearUser()
{
    _sessionToken = QString();
    _preferences.remove(userDataKey);
    // Older versions kept the token in the preferences file: make sure none is left there.
    _preferences.remove(sessionTokenKey);
    co_await _removeTokenFromVault(false);
}

QCoro::Task<> ApiService::finishPendingTokenRemoval()
{
    if (_tokenRemovalPending())
        co_await _removeTokenFromVault(true);
}

bool ApiService::_tokenRemovalPending() const
{
    try {
        return _preferences.getBool(tokenRemovalPendingKey).value_or(false);
    } catch (const PreferencesError&) {
        return false;
    }
}

QCoro::Task<> ApiService::_removeTokenFromVault(bool marked)
{
    // Marked before the vault is asked: a client that ends while it works leaves the mark too.
    if (!marked) {
        try {
            _preferences.setBool(tokenRemovalPendingKey, true);
        } catch (const PreferencesError& error) {
            writeConsoleLine(lcApi,
                QStringLiteral("The session token's removal could not be recorded (%1).")
                    .arg(QString::fromUtf8(error.what())));
        }
    }
    // The vault may answer once this service is gone: nothing of it is touched then.
    const std::weak_ptr<const bool> alive = _alive;
    try {
        co_await _secrets.remove(sessionTokenKey);
    } catch (...) {
        writeConsoleLine(lcApi,
            QStringLiteral("The secret vault could not remove the session token (%1); removal is tried again at "
                           "the next start.")
                .arg(failureText(std::current_exception())));
        co_return;
    }
    if (alive.expired())
        co_return;
    try {
        _preferences.remove(tokenRemovalPendingKey);
    } catch (const PreferencesError& error) {
        // The next start removes a token that is already gone: no harm.
        writeConsoleLine(lcApi,
            QStringLiteral("The session token's removal marker stays (%1).").arg(QString::fromUtf8(error.what())));
    }
}

std::optional<QString> ApiService::_currentUserId() const
{
    const std::optional<UserProfile> user = getUser();
    if (!user)
        return std::nullopt;
    const QString text = user->id.trimmed();
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::nullopt;
    return text;
}

} // namespace korvane
