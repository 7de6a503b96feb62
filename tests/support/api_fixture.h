/*
 * Bundles an ApiService with a preferences database in a temporary directory and a fake secret
 * store, so a test can seed a session and look at the token afterwards.
 */
#pragma once

#include "platform/fakes/fake_secret_store.h"
#include "platform/sqlite_preferences.h"
#include "services/api/api_service.h"

#include <QTemporaryDir>

#include <memory>

namespace korvane::test {

// An ApiService on a real preferences file, talking to the given base address.
struct ApiFixture {
    explicit ApiFixture(const QUrl& base, const Timings& timings = {})
        : preferences(std::make_unique<SqlitePreferences>(dir.filePath(QStringLiteral("preferences.sqlite"))))
        , api(std::make_unique<ApiService>(base, *preferences, secrets, timings))
    {
    }

    void signIn(const Json& user, const QString& token)
    {
        api->saveUser(user);
        secrets.values.insert(ApiService::sessionTokenKey, token);
    }

    [[nodiscard]] std::optional<QString> storedToken() const
    {
        const auto found = secrets.values.constFind(ApiService::sessionTokenKey);
        return found == secrets.values.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    // Declaration order matters: the constructor builds preferences from dir and api from
    // preferences and secrets, and destruction runs in reverse, so api goes before what it was
    // built from.
    QTemporaryDir dir;
    FakeSecretStore secrets;
    std::unique_ptr<SqlitePreferences> preferences;
    std::unique_ptr<ApiService> api;
};

} // namespace korvane::test
