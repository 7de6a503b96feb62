#pragma once

#include "platform/preferences.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace korvane {

// Preferences in one SQLite file of the profile folder. WAL journal and synchronous=FULL:
// every write is its own committed transaction and survives a crash or a power cut once
// the call returns. A missing file starts empty; a file that cannot be opened or fails its
// integrity check is renamed aside and a fresh store starts, so the client never refuses to
// start over its own local state.
class SqlitePreferences final : public Preferences {
public:
    explicit SqlitePreferences(const QString& filePath);
    ~SqlitePreferences() override;

    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    [[nodiscard]] std::optional<QString> getString(const QString& key) const override;
    [[nodiscard]] std::optional<bool> getBool(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void setBool(const QString& key, bool value) override;
    void remove(const QString& key) override;

    [[nodiscard]] bool isDurable() const override { return _location != QLatin1String(":memory:"); }

    // Where the store lives: the file, or ":memory:" when even a fresh file could not be made.
    [[nodiscard]] QString location() const { return _location; }

private:
    enum class Kind { Text = 0, Boolean = 1 };

    bool open(const QString& location);
    void close();
    void setAside(const QString& filePath) const;
    [[nodiscard]] std::optional<QByteArray> read(const QString& key, Kind kind) const;
    void write(const QString& key, Kind kind, const QByteArray& value);
    void step(sqlite3_stmt* statement, const char* what);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    QString _location;
};

} // namespace korvane
