/*
 * Creates accounts, checks passwords and turns a bearer token back into the user it belongs to.
 * Registration and login both end in openSession, which gives the plain token to the caller and
 * its SHA-256 digest to the store; authenticate and logout hash the presented token again to find
 * the same session. E-mails pass through normalizeEmail before they reach the store, so lookups
 * and inserts agree on one spelling. Input that is refused leaves as an ApiError with an HTTP
 * status.
 */
#include "accounts.h"

#include "api_error.h"
#include "crypto.h"
#include "utils/iso_time.h"

#include <algorithm>
#include <cctype>

namespace korvane::devserver {

namespace {

constexpr std::size_t minimumPasswordLength = 6;

std::string trimmed(std::string_view text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    // Blank or empty text has no character to keep. Returning here also guarantees that the search
    // from the end finds something.
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::string bearerToken(std::string_view authorizationHeader)
{
    constexpr std::string_view scheme = "Bearer ";
    // The scheme is matched exactly, case included. A header that is just the 7 characters of the
    // scheme is refused too, since nothing follows them.
    if (authorizationHeader.size() <= scheme.size() || authorizationHeader.substr(0, scheme.size()) != scheme)
        throw ApiError(401, "Session absente. Veuillez vous reconnecter.");
    return trimmed(authorizationHeader.substr(scheme.size()));
}

// A missing field and one of another type both read as empty text, so callers have a single case
// to refuse.
std::string textField(const Json& body, const char* key)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool looksLikeEmail(const std::string& email)
{
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos && email.back() != '.'
        && email.find_first_of(" \t") == std::string::npos && email.find('@', at + 1) == std::string::npos;
}

} // namespace

Accounts::Accounts(Store& store, std::int64_t passwordIterations)
    : _store(store)
    , _db(store.db())
    , _passwordIterations(passwordIterations)
{
}

std::string Accounts::normalizeEmail(std::string_view email)
{
    std::string result = trimmed(email);
    // std::tolower needs a value in the unsigned char range; a non-ASCII byte held in a signed
    // char would be negative.
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

Json Accounts::userRecord(const UserRow& user)
{
    Json record = Json::object();
    record["id"] = user.id;
    record["name"] = user.name;
    record["email"] = user.email;
    // A profile key cannot replace id, name or email, which are already set. createdAt is assigned
    // after the loop, so the account's own value wins over a profile key of that name.
    for (const auto& [key, value] : user.profile.items()) {
        if (!record.contains(key))
            record[key] = value;
    }
    record["createdAt"] = isoUtcFromMicros(user.createdAt).toStdString();
    return record;
}

std::string Accounts::openSession(std::int64_t userId)
{
    // 32 random bytes become a token of 64 hexadecimal characters.
    std::string token = randomHex(32);
    // Only a digest is kept, so the database never holds a usable credential.
    _store.insertSession(sha256Hex(token), userId, nowMicrosSinceEpoch());
    return token;
}

Json Accounts::registerStudent(const Json& body)
{
    const std::string name = trimmed(textField(body, "name"));
    const std::string email = normalizeEmail(textField(body, "email"));
    const std::string password = textField(body, "password");
    if (name.empty())
        throw ApiError(400, "Le nom est obligatoire.");
    if (!looksLikeEmail(email))
        throw ApiError(400, "Adresse e-mail invalide.");
    if (password.size() < minimumPasswordLength)
        throw ApiError(400, "Le mot de passe doit contenir au moins 6 caractères.");

    UserRow user;
    user.email = email;
    user.name = name;
    user.profile = Json { { "role", "student" } };
    user.password = hashPassword(password, _passwordIterations); // slow on purpose: outside the lock
    user.createdAt = nowMicrosSinceEpoch();

    // The lookup and the insert share one transaction, and the session joins it, so the account
    // and its first session are committed together.
    Transaction transaction(_db);
    if (_store.userByEmail(email))
        throw ApiError(409, "Un compte existe déjà avec cette adresse e-mail.");
    // The id comes from the insert, and both the session and the reply need it.
    user.id = _store.insertUser(user);
    Json reply = Json::object();
    reply["sessionToken"] = openSession(user.id);
    reply["user"] = userRecord(user);
    transaction.commit();
    return reply;
}

Json Accounts::login(const Json& body)
{
    const std::string email = normalizeEmail(textField(body, "email"));
    const std::string password = textField(body, "password");
    if (email.empty() || password.empty())
        throw ApiError(400, "Adresse e-mail et mot de passe requis.");

    // The row is copied out so that this short transaction ends before verifyPassword, whose key
    // derivation is slow.
    std::optional<UserRow> user;
    {
        Transaction transaction(_db);
        user = _store.userByEmail(email);
    }
    // The same answer for an unknown address and a wrong password.
    if (!user || !verifyPassword(password, user->password))
        throw ApiError(401, "Adresse e-mail ou mot de passe incorrect.");

    Transaction transaction(_db);
    Json reply = Json::object();
    reply["sessionToken"] = openSession(user->id);
    reply["user"] = userRecord(*user);
    transaction.commit();
    return reply;
}

UserRow Accounts::authenticate(std::string_view authorizationHeader)
{
    const std::string token = bearerToken(authorizationHeader);
    // Nothing is written here, so the transaction ends without a commit.
    Transaction transaction(_db);
    const auto userId = _store.userIdForSession(sha256Hex(token));
    std::optional<UserRow> user = userId ? _store.userById(*userId) : std::nullopt;
    if (!user)
        throw ApiError(401, "Session invalide ou expirée. Veuillez vous reconnecter.");
    return *user;
}

void Accounts::logout(std::string_view authorizationHeader)
{
    const std::string digest = sha256Hex(bearerToken(authorizationHeader));
    Transaction transaction(_db);
    // A token that was already revoked gets 401, so a second logout with it does not report
    // success.
    if (!_store.userIdForSession(digest))
        throw ApiError(401, "Session invalide ou expirée. Veuillez vous reconnecter.");
    _store.deleteSession(digest);
    transaction.commit();
}

std::int64_t Accounts::ensureAccount(
    const std::string& email, const std::string& password, const std::string& name, const Json& profile)
{
    const std::string normalized = normalizeEmail(email);
    std::optional<UserRow> existing;
    {
        Transaction transaction(_db);
        existing = _store.userByEmail(normalized);
    }
    if (existing) {
        // An existing account keeps its name and profile. Its hash is replaced only when the
        // password does not match, so repeating a call with the same password writes nothing.
        if (!verifyPassword(password, existing->password)) {
            Transaction transaction(_db);
            _store.setPassword(existing->id, hashPassword(password, _passwordIterations));
            transaction.commit();
        }
        return existing->id;
    }
    UserRow user;
    user.email = normalized;
    user.name = name;
    user.profile = profile;
    user.password = hashPassword(password, _passwordIterations);
    user.createdAt = nowMicrosSinceEpoch();
    Transaction transaction(_db);
    const std::int64_t id = _store.insertUser(user);
    transaction.commit();
    return id;
}

} // namespace korvane::devserver
