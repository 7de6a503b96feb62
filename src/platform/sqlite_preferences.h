#pragma once

#include "platform/preferences.h"

#include <QString>

#include <array>
#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace korvane {

// How long the store waits on a file that another process holds, and the pauses between its
// tries of a disk that failed. Tests shrink them; the number of tries stays.
struct StorePatience {
    std::chrono::milliseconds busyTimeout { 2000 };
    // A disk that hiccups (a USB stick waking up, a scanner holding the file, space freed a
    // moment later) often answers on the next try. The pauses stay short: the store is used
    // from the window's thread.
    std::array<std::chrono::milliseconds, 2> pauses { std::chrono::milliseconds(50), std::chrono::milliseconds(200) };
};

// Preferences in one SQLite file of the profile folder. WAL journal and synchronous=FULL:
// every write is its own committed transaction and survives a crash or a power cut once
// the call returns. A missing file starts empty. Only a file that SQLite itself finds damaged
// is renamed aside (with its journal) for a fresh one: a file that is merely out of reach for
// now (an I/O error, read-only, locked by another process) is tried a few times and then left
// exactly as it is, and the store runs in memory for this run. The client never refuses to
// start over its own local state, and never throws away a healthy one. The file, its journal and
// its index are their owner's alone.
class SqlitePreferences final : public Preferences {
public:
    explicit SqlitePreferences(const QString& filePath, StorePatience patience = {});
    ~SqlitePreferences() override;

    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    [[nodiscard]] std::optional<QString> getString(const QString& key) const override;
    [[nodiscard]] std::optional<bool> getBool(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void setBool(const QString& key, bool value) override;
    void remove(const QString& key) override;
    [[nodiscard]] QStringList keys(const QString& prefix) const override;

    [[nodiscard]] bool isDurable() const override { return _location != QLatin1String(":memory:"); }

    // Where the store lives: the file, or ":memory:" when the file could not be used.
    [[nodiscard]] QString location() const { return _location; }

private:
    enum class Kind { Text = 0, Boolean = 1 };
    enum class Outcome { Ready, Damaged, Unavailable };
    struct Attempt {
        Outcome outcome;
        QString reason;
    };

    Attempt open(const QString& location);
    [[nodiscard]] Attempt failure() const;
    void close();
    [[nodiscard]] bool setAside(const QString& filePath) const;
    [[nodiscard]] std::optional<QByteArray> read(const QString& key, Kind kind) const;
    void write(const QString& key, Kind kind, const QByteArray& value);
    void step(sqlite3_stmt* statement, const char* what);
    void pauseBefore(int attempt) const;
    void endFailedTransaction();

    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _keys = nullptr;
    QString _location;
    StorePatience _patience;
};

} // namespace korvane
