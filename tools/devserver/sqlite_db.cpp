/*
 * Wraps one SQLite connection so that callers get exceptions and scoped objects instead of result
 * codes. A Statement is compiled for the connection, gets its parameters bound, is stepped row by
 * row and read by column, and is finalized by its destructor. A Transaction takes the connection's
 * mutex before BEGIN and gives it back after COMMIT or ROLLBACK, so the work of two threads does
 * not mix on the shared connection. Failures surface as std::runtime_error with SQLite's message.
 */
#include "sqlite_db.h"

#include <sqlite3.h>

#include <stdexcept>

namespace korvane::devserver {

namespace {

// Call it right after the failing call: sqlite3_errmsg describes the connection's most recent one.
[[noreturn]] void fail(sqlite3* db, const std::string& what)
{
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

SqliteDb::SqliteDb(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. SQLite hands out a
        // handle even when opening fails, and the destructor does not run after a throwing
        // constructor.
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(_db, 5000);
    // WAL keeps readers and the writer apart; NORMAL is durable across a crash of this process,
    // which is all a development server needs.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // SQLite leaves foreign keys unenforced by default, for each connection anew; without this the
    // REFERENCES clauses would check nothing.
    exec("PRAGMA foreign_keys=ON");
}

SqliteDb::~SqliteDb()
{
    sqlite3_close_v2(_db);
}

void SqliteDb::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the text, so it is copied, then freed, before the throw.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string("SQL failed: ") + message);
    }
}

std::int64_t SqliteDb::lastInsertId() const
{
    return sqlite3_last_insert_rowid(_db);
}

Statement::Statement(SqliteDb& db, std::string_view sql)
    : _db(db)
{
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &_statement, nullptr) != SQLITE_OK)
        fail(db.handle(), "cannot prepare statement");
}

Statement::~Statement()
{
    sqlite3_finalize(_statement);
}

Statement& Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(_statement, index, value) != SQLITE_OK)
        fail(_db.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(_statement, index, value) != SQLITE_OK)
        fail(_db.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text. The Json overload needs this, as its dumped
    // string dies when bind returns.
    if (sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        fail(_db.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, const Json& value)
{
    return bind(index, std::string_view(value.dump()));
}

Statement& Statement::bindNull(int index)
{
    if (sqlite3_bind_null(_statement, index) != SQLITE_OK)
        fail(_db.handle(), "bind");
    return *this;
}

bool Statement::step()
{
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    fail(_db.handle(), "step");
}

void Statement::run()
{
    while (step()) { }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(_statement, column);
}

std::string Statement::text(int column) const
{
    // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
    // NULL reads as an empty string.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))) : std::string();
}

Json Statement::json(int column) const
{
    // Without this check a NULL column would reach the parser as empty text and throw.
    if (isNull(column))
        return nullptr;
    return Json::parse(text(column));
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

std::optional<double> Statement::optionalReal(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

Transaction::Transaction(SqliteDb& db)
    : _lock(db.mutex())
    , _db(db)
{
    // IMMEDIATE takes the write lock at once instead of at the first write. The mutex is recursive
    // but BEGIN is not: a second Transaction on the same thread throws here.
    _db.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!_done) {
        try {
            _db.exec("ROLLBACK");
        } catch (...) {
            // The transaction is gone either way; nothing else can be done from a destructor.
        }
    }
}

void Transaction::commit()
{
    _db.exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back, with the
    // lock held.
    _done = true;
}

} // namespace korvane::devserver
