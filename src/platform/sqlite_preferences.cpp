#include "platform/sqlite_preferences.h"

#include "utils/console_log.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

namespace korvane {

namespace {

constexpr auto kMemory = ":memory:";
constexpr int kBusyTimeoutMs = 2000;

} // namespace

SqlitePreferences::SqlitePreferences(const QString& filePath)
{
    if (open(filePath))
        return;

    const int code = sqlite3_errcode(_db);
    const QString reason = _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QStringLiteral("out of memory");
    close();

    // Busy means another process holds a healthy file right now: no reason to set it aside.
    if (code != SQLITE_BUSY && code != SQLITE_LOCKED && QFile::exists(filePath)) {
        setAside(filePath);
        if (open(filePath))
            return;
        close();
    }

    writeConsoleLine(
        QStringLiteral("Preferences store unavailable (%1); using a store in memory for this run.").arg(reason));
    if (!open(QString::fromLatin1(kMemory)))
        throw PreferencesError("Could not create even an in-memory preferences store");
}

SqlitePreferences::~SqlitePreferences()
{
    close();
}

bool SqlitePreferences::open(const QString& location)
{
    _location = location;
    const QByteArray path = location.toUtf8();
    if (sqlite3_open_v2(path.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);

    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=FULL;"
                        "CREATE TABLE IF NOT EXISTS preferences ("
                        "  key TEXT PRIMARY KEY NOT NULL,"
                        "  kind INTEGER NOT NULL,"
                        "  value BLOB NOT NULL"
                        ") WITHOUT ROWID;";
    if (sqlite3_exec(_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;

    // A damaged page may only show when read: check the whole (small) file once at start.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return false;
    const bool healthy = sqlite3_step(check) == SQLITE_ROW
        && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    if (!healthy)
        return false;

    return sqlite3_prepare_v2(_db, "SELECT kind, value FROM preferences WHERE key = ?1", -1, &_select, nullptr)
        == SQLITE_OK
        && sqlite3_prepare_v2(_db,
               "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
               -1, &_upsert, nullptr)
        == SQLITE_OK
        && sqlite3_prepare_v2(_db, "DELETE FROM preferences WHERE key = ?1", -1, &_delete, nullptr) == SQLITE_OK;
}

void SqlitePreferences::close()
{
    for (sqlite3_stmt** statement : { &_select, &_upsert, &_delete }) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqlitePreferences::setAside(const QString& filePath) const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = filePath + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = filePath + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);

    const bool moved = QFile::rename(filePath, aside);
    for (const char* sidecar : { "-wal", "-shm" }) {
        const QString from = filePath + QLatin1String(sidecar);
        if (QFile::exists(from) && !QFile::rename(from, aside + QLatin1String(sidecar)))
            QFile::remove(from);
    }
    writeConsoleLine(moved
            ? QStringLiteral("Preferences store was unreadable; set aside as %1, starting empty.").arg(aside)
            : QStringLiteral("Preferences store was unreadable and could not be set aside."));
}

std::optional<QByteArray> SqlitePreferences::read(const QString& key, Kind kind) const
{
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(_select);
    std::optional<QByteArray> value;
    if (rc == SQLITE_ROW && sqlite3_column_int(_select, 0) == int(kind)) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_select, 1));
        value = QByteArray(bytes ? bytes : "", sqlite3_column_bytes(_select, 1));
    }
    const QString error = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? QString() : QString::fromUtf8(sqlite3_errmsg(_db));
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    if (!error.isNull())
        throw PreferencesError("Preferences read failed: " + error.toStdString());
    return value;
}

void SqlitePreferences::step(sqlite3_stmt* statement, const char* what)
{
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE)
        throw PreferencesError(std::string("Preferences ") + what + " failed: " + sqlite3_errmsg(_db));
}

void SqlitePreferences::write(const QString& key, Kind kind, const QByteArray& value)
{
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_bind_text(_upsert, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_STATIC);
    sqlite3_bind_int(_upsert, 2, int(kind));
    sqlite3_bind_blob(_upsert, 3, value.constData(), int(value.size()), SQLITE_STATIC);
    step(_upsert, "write");
}

std::optional<QString> SqlitePreferences::getString(const QString& key) const
{
    const auto value = read(key, Kind::Text);
    return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
}

std::optional<bool> SqlitePreferences::getBool(const QString& key) const
{
    const auto value = read(key, Kind::Boolean);
    return value ? std::optional<bool>(*value == "1") : std::nullopt;
}

void SqlitePreferences::setString(const QString& key, const QString& value)
{
    write(key, Kind::Text, value.toUtf8());
}

void SqlitePreferences::setBool(const QString& key, bool value)
{
    write(key, Kind::Boolean, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void SqlitePreferences::remove(const QString& key)
{
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_bind_text(_delete, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_STATIC);
    step(_delete, "remove");
}

} // namespace korvane
