#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace korvane::devserver {

using Json = nlohmann::ordered_json;

// A thin layer over the SQLite C API: one connection, prepared statements, and transactions
// that also hold the connection's lock, since the HTTP server answers on several threads.
class SqliteDb {
public:
    explicit SqliteDb(const std::filesystem::path& file);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    void exec(const char* sql);
    std::int64_t lastInsertId() const;
    std::recursive_mutex& mutex() { return _mutex; }
    sqlite3* handle() const { return _db; }

private:
    sqlite3* _db = nullptr;
    std::recursive_mutex _mutex;
};

class Statement {
public:
    Statement(SqliteDb& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by position, starting at 1; returns *this so binds chain.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const Json& value); // stored as its JSON text
    Statement& bindNull(int index);
    template <typename T> Statement& bind(int index, const std::optional<T>& value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }

    // Runs one step: true while a row is available.
    bool step();
    void run(); // steps to the end, for statements that return no rows

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    Json json(int column) const; // a column written with bind(Json); null when the column is NULL
    std::optional<std::int64_t> optionalInteger(int column) const;
    std::optional<double> optionalReal(int column) const;

private:
    SqliteDb& _db;
    sqlite3_stmt* _statement = nullptr;
};

// Holds the connection's lock for its life; rolls back unless committed.
class Transaction {
public:
    explicit Transaction(SqliteDb& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    std::unique_lock<std::recursive_mutex> _lock;
    SqliteDb& _db;
    bool _done = false;
};

} // namespace korvane::devserver
