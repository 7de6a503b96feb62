#include "platform/sqlite_preferences.h"

#include "platform/private_files.h"
#include "utils/console_log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <tuple>

namespace korvane {

namespace {

constexpr auto kMemory = ":memory:";
constexpr int kAttempts = int(std::tuple_size_v<decltype(StorePatience::pauses)>) + 1;

int primary(int code)
{
    return code & 0xff;
}

bool isDamage(int code)
{
    return primary(code) == SQLITE_CORRUPT || primary(code) == SQLITE_NOTADB;
}

// Faults of the disk rather than of the data: the same statement may well pass again.
bool isPassing(int code)
{
    return primary(code) == SQLITE_IOERR || primary(code) == SQLITE_FULL;
}

} // namespace

SqlitePreferences::SqlitePreferences(const QString& filePath, StorePatience patience)
    : _patience(patience)
{
    // Damage counts only when SQLite reports it on every try: a disk that fails under a read
    // may hand over bytes that merely look damaged once.
    bool damagedEveryTime = true;
    const auto openWithRetries = [this, &filePath, &damagedEveryTime] {
        Attempt attempt = open(filePath);
        damagedEveryTime = attempt.outcome == Outcome::Damaged;
        for (int n = 1; n < kAttempts && attempt.outcome != Outcome::Ready; ++n) {
            close();
            pauseBefore(n);
            attempt = open(filePath);
            damagedEveryTime = damagedEveryTime && attempt.outcome == Outcome::Damaged;
        }
        return attempt;
    };

    Attempt attempt = openWithRetries();
    if (attempt.outcome == Outcome::Ready)
        return;
    close();
    // An I/O error, a read-only file or a lock says nothing about the data, which stays where
    // it is.
    if (damagedEveryTime && setAside(filePath)) {
        attempt = openWithRetries();
        if (attempt.outcome == Outcome::Ready)
            return;
        close();
    }

    writeConsoleLine(lcPlatform,
        QStringLiteral(
            "Preferences store unavailable (%1); leaving %2 untouched and using a store in memory for this run.")
            .arg(attempt.reason, filePath));
    if (open(QString::fromLatin1(kMemory)).outcome != Outcome::Ready)
        throw PreferencesError("Could not create even an in-memory preferences store");
}

SqlitePreferences::~SqlitePreferences()
{
    close();
}

SqlitePreferences::Attempt SqlitePreferences::open(const QString& location)
{
    _location = location;
    if (location != QLatin1String(kMemory)) {
        // SQLite gives its journal and shared-memory index the rights of the file itself: a
        // private file keeps its answers private in all three. Ones left readable by an older
        // version are tightened before they are used again.
        makeFilePrivate(location, IfMissing::Create);
        makeFilePrivate(location + QStringLiteral("-wal"), IfMissing::Leave);
        makeFilePrivate(location + QStringLiteral("-shm"), IfMissing::Leave);
    }
    const QByteArray path = location.toUtf8();
    if (sqlite3_open_v2(path.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return failure();
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, int(_patience.busyTimeout.count()));
    // Closing the last connection folds the journal into the file and deletes it. Until the
    // file has proven sound, that would write into a damaged file and throw away the journal
    // before the file is set aside with it.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite falls back to reading a file it may not write; every write would then fail.
    if (sqlite3_db_readonly(_db, "main") == 1)
        return { Outcome::Unavailable, QStringLiteral("the file is read-only") };

    const char* setup = "PRAGMA journal_mode=WAL;"
                        "PRAGMA synchronous=FULL;"
                        "CREATE TABLE IF NOT EXISTS preferences ("
                        "  key TEXT PRIMARY KEY NOT NULL,"
                        "  kind INTEGER NOT NULL,"
                        "  value BLOB NOT NULL"
                        ") WITHOUT ROWID;";
    if (sqlite3_exec(_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure();

    // A damaged page may only show when read: check the whole (small) file once at start.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK)
        return failure();
    const int rc = sqlite3_step(check);
    const QString verdict = rc == SQLITE_ROW
        ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)))
        : QString();
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW)
        return failure();
    if (verdict != QLatin1String("ok"))
        return { Outcome::Damaged, verdict };

    const bool prepared
        = sqlite3_prepare_v2(_db, "SELECT kind, value FROM preferences WHERE key = ?1", -1, &_select, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(_db,
               "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
               -1, &_upsert, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(_db, "DELETE FROM preferences WHERE key = ?1", -1, &_delete, nullptr) == SQLITE_OK
        // Compared as bytes: LIKE and GLOB would read the prefix's own "%", "_" or "*" as patterns.
        && sqlite3_prepare_v2(
               _db, "SELECT key FROM preferences WHERE substr(CAST(key AS BLOB), 1, ?2) = ?1", -1, &_keys, nullptr)
            == SQLITE_OK;
    if (!prepared)
        return failure();
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return { Outcome::Ready, {} };
}

SqlitePreferences::Attempt SqlitePreferences::failure() const
{
    if (!_db)
        return { Outcome::Unavailable, QStringLiteral("out of memory") };
    const QString reason = QString::fromUtf8(sqlite3_errmsg(_db));
    return { isDamage(sqlite3_extended_errcode(_db)) ? Outcome::Damaged : Outcome::Unavailable, reason };
}

void SqlitePreferences::close()
{
    for (sqlite3_stmt** statement : { &_select, &_upsert, &_delete, &_keys }) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(_db);
    _db = nullptr;
}

bool SqlitePreferences::setAside(const QString& filePath) const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = filePath + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = filePath + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);

    // The journal holds committed writes of the main file: it only ever moves after it, and
    // is only removed when it holds nothing.
    if (!QFile::rename(filePath, aside)) {
        writeConsoleLine(lcPlatform, QStringLiteral("Preferences store was unreadable and could not be set aside."));
        return false;
    }
    const QString wal = filePath + QStringLiteral("-wal");
    const bool emptyJournal = QFileInfo(wal).size() == 0; // what a failed open leaves
    if (QFile::exists(wal)
        && !(emptyJournal ? QFile::remove(wal) : QFile::rename(wal, aside + QStringLiteral("-wal")))) {
        // Left next to a fresh file, the old journal would be replayed into it: the store goes
        // back as it was.
        const bool restored = QFile::rename(aside, filePath);
        writeConsoleLine(lcPlatform,
            QStringLiteral("Preferences store was unreadable, but its journal %1 could not be moved; %2.")
                .arg(wal,
                    restored ? QStringLiteral("left as it was") : QStringLiteral("the store is at %1").arg(aside)));
        return false;
    }
    // The shared-memory index holds nothing of its own: SQLite rebuilds it from the journal.
    QFile::remove(filePath + QStringLiteral("-shm"));
    writeConsoleLine(
        lcPlatform, QStringLiteral("Preferences store was unreadable; set aside as %1, starting empty.").arg(aside));
    return true;
}

void SqlitePreferences::pauseBefore(int attempt) const
{
    QThread::msleep(_patience.pauses.at(std::size_t(attempt - 1)).count());
}

// SQLite ends a statement's transaction when the disk fails under it; should one stay open,
// every later write would land in it and be lost with it, though each call returned.
void SqlitePreferences::endFailedTransaction()
{
    if (sqlite3_get_autocommit(_db) == 0)
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<QByteArray> SqlitePreferences::read(const QString& key, Kind kind) const
{
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_bind_text(_select, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_STATIC);
    std::optional<QByteArray> value;
    int rc = SQLITE_OK;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (attempt > 1)
            pauseBefore(attempt - 1);
        rc = sqlite3_step(_select);
        if (rc == SQLITE_ROW && sqlite3_column_int(_select, 0) == int(kind)) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_select, 1));
            value = QByteArray(bytes ? bytes : "", sqlite3_column_bytes(_select, 1));
        }
        sqlite3_reset(_select);
        if (!isPassing(rc))
            break;
    }
    sqlite3_clear_bindings(_select);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw PreferencesError(std::string("Preferences read failed: ") + sqlite3_errstr(rc));
    return value;
}

QStringList SqlitePreferences::keys(const QString& prefix) const
{
    const QByteArray prefixUtf8 = prefix.toUtf8();
    sqlite3_bind_blob(_keys, 1, prefixUtf8.constData(), int(prefixUtf8.size()), SQLITE_STATIC);
    sqlite3_bind_int(_keys, 2, int(prefixUtf8.size()));
    QStringList found;
    int rc = SQLITE_OK;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (attempt > 1)
            pauseBefore(attempt - 1);
        found.clear();
        while ((rc = sqlite3_step(_keys)) == SQLITE_ROW) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_keys, 0));
            found.append(QString::fromUtf8(bytes ? bytes : "", sqlite3_column_bytes(_keys, 0)));
        }
        sqlite3_reset(_keys);
        if (!isPassing(rc))
            break;
    }
    sqlite3_clear_bindings(_keys);
    if (rc != SQLITE_DONE)
        throw PreferencesError(std::string("Preferences listing failed: ") + sqlite3_errstr(rc));
    return found;
}

void SqlitePreferences::step(sqlite3_stmt* statement, const char* what)
{
    int rc = SQLITE_OK;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (attempt > 1)
            pauseBefore(attempt - 1);
        rc = sqlite3_step(statement);
        // Resetting also ends the failed statement's transaction, which clears SQLite's
        // error state so that the next try starts clean.
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE)
            endFailedTransaction();
        if (!isPassing(rc))
            break;
    }
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE)
        throw PreferencesError(std::string("Preferences ") + what + " failed: " + sqlite3_errstr(rc));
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
