/*
 * Keeps users, sessions, exams, attempts and violation reports in SQLite tables and converts
 * between rows and structs. The constructor creates the tables in a transaction of its own; the
 * other methods prepare a statement, bind, and run or read it without opening one, so several
 * calls can form one unit under the caller's Transaction. Rows are read by position, which ties
 * each column list to its reader. Structured fields such as answers and exam definitions are
 * stored as JSON text.
 */
#include "store.h"

namespace korvane::devserver {

namespace {

// Runs on every start, and IF NOT EXISTS leaves present tables as they are, so a column added here
// does not reach an existing database. UNIQUE (user_id, exam_id) allows a student one attempt per
// exam.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    email TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    profile TEXT NOT NULL,
    password_salt TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    password_iterations INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_sha256 TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS exams (
    id TEXT PRIMARY KEY,
    position INTEGER NOT NULL,
    definition TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS attempts (
    submission_id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    exam_id TEXT NOT NULL REFERENCES exams(id),
    status TEXT NOT NULL,
    started_at INTEGER NOT NULL,
    ended_at INTEGER,
    answers TEXT NOT NULL,
    synced_at INTEGER,
    incidents TEXT NOT NULL,
    termination TEXT,
    starts TEXT NOT NULL,
    result_status TEXT,
    corrections TEXT,
    score REAL,
    UNIQUE (user_id, exam_id)
);
CREATE TABLE IF NOT EXISTS violations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    submission_id TEXT NOT NULL REFERENCES attempts(submission_id),
    user_id INTEGER NOT NULL REFERENCES users(id),
    type TEXT NOT NULL,
    details TEXT NOT NULL,
    metadata TEXT,
    received_at INTEGER NOT NULL
);
)sql";

// readUser takes these by position: a column added or moved here must be added or moved there too.
constexpr const char* userColumns
    = "id, email, name, profile, password_salt, password_hash, password_iterations, created_at";

// Reads the current row, so it needs a step() that has just returned true.
UserRow readUser(const Statement& row)
{
    UserRow user;
    user.id = row.integer(0);
    user.email = row.text(1);
    user.name = row.text(2);
    user.profile = row.json(3);
    user.password = { row.text(4), row.text(5), row.integer(6) };
    user.createdAt = row.integer(7);
    return user;
}

// One order serves three places: readAttempt counts it from 0, while bindAttemptFields and the
// placeholders of insertAttempt count from 1. So score is column 13 when read and parameter 14
// when written.
constexpr const char* attemptColumns = "submission_id, user_id, exam_id, status, started_at, ended_at, answers, "
                                       "synced_at, incidents, termination, starts, result_status, corrections, score";

AttemptRow readAttempt(const Statement& row)
{
    AttemptRow attempt;
    attempt.submissionId = row.text(0);
    attempt.userId = row.integer(1);
    attempt.examId = row.text(2);
    attempt.status = row.text(3);
    attempt.startedAt = row.integer(4);
    attempt.endedAt = row.optionalInteger(5);
    attempt.answers = row.json(6);
    attempt.syncedAt = row.optionalInteger(7);
    attempt.incidents = row.json(8);
    attempt.termination = row.json(9);
    attempt.starts = row.json(10);
    // text() turns NULL into an empty string, so the check is what keeps "no result yet" apart
    // from a status.
    if (!row.isNull(11))
        attempt.resultStatus = row.text(11);
    attempt.corrections = row.json(12);
    attempt.score = row.optionalReal(13);
    return attempt;
}

// Binds the attempt's columns after the submission id, in the order of attemptColumns.
void bindAttemptFields(Statement& statement, const AttemptRow& attempt)
{
    // Parameter 1 is left to the caller; insertAttempt and updateAttempt both use it for the
    // submission id and so can share the rest.
    statement.bind(2, attempt.userId)
        .bind(3, attempt.examId)
        .bind(4, attempt.status)
        .bind(5, attempt.startedAt)
        .bind(6, attempt.endedAt)
        .bind(7, attempt.answers)
        .bind(8, attempt.syncedAt)
        .bind(9, attempt.incidents);
    // Binding a null Json directly would store the four-letter text "null" instead of SQL NULL.
    // The corrections below are handled alike.
    if (attempt.termination.is_null())
        statement.bindNull(10);
    else
        statement.bind(10, attempt.termination);
    // resultStatus is an optional, whose bind overload writes NULL when it is empty.
    statement.bind(11, attempt.starts).bind(12, attempt.resultStatus);
    if (attempt.corrections.is_null())
        statement.bindNull(13);
    else
        statement.bind(13, attempt.corrections);
    statement.bind(14, attempt.score);
}

} // namespace

// Creates all tables or none, since SQLite rolls back table creation too. It opens its own
// Transaction, so construct a Store only while the thread holds none on this connection.
Store::Store(SqliteDb& db)
    : _db(db)
{
    Transaction transaction(_db);
    _db.exec(schema);
    transaction.commit();
}

// Looks only for the mark written by markSeeded, not at the other tables; users or exams without
// that mark still count as a new database.
bool Store::isNew()
{
    Statement query(_db, "SELECT 1 FROM meta WHERE key = 'seeded_at'");
    return !query.step();
}

// A second call overwrites the first time. The value column is text, hence the conversion.
void Store::markSeeded(std::int64_t when)
{
    Statement(_db, "INSERT OR REPLACE INTO meta (key, value) VALUES ('seeded_at', ?1)")
        .bind(1, std::to_string(when))
        .run();
}

// Ignores user.id and returns the id SQLite assigned. An e-mail that is already present breaks the
// UNIQUE rule and throws.
std::int64_t Store::insertUser(const UserRow& user)
{
    Statement(_db,
        "INSERT INTO users (email, name, profile, password_salt, password_hash, password_iterations, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(1, user.email)
        .bind(2, user.name)
        .bind(3, user.profile)
        .bind(4, user.password.saltHex)
        .bind(5, user.password.hashHex)
        .bind(6, user.password.iterations)
        .bind(7, user.createdAt)
        .run();
    // The id is kept per connection; the caller's lock keeps another thread's insert from coming
    // between the two calls.
    return _db.lastInsertId();
}

// The comparison is exact, case included, so the argument must have the trimmed, lower-case form
// in which the address was stored.
std::optional<UserRow> Store::userByEmail(const std::string& email)
{
    Statement query(_db, std::string("SELECT ") + userColumns + " FROM users WHERE email = ?1");
    query.bind(1, email);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

std::optional<UserRow> Store::userById(std::int64_t id)
{
    Statement query(_db, std::string("SELECT ") + userColumns + " FROM users WHERE id = ?1");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

std::vector<UserRow> Store::users()
{
    Statement query(_db, std::string("SELECT ") + userColumns + " FROM users ORDER BY id");
    std::vector<UserRow> result;
    while (query.step())
        result.push_back(readUser(query));
    return result;
}

// An unknown userId matches no row and passes without an error.
void Store::setPassword(std::int64_t userId, const PasswordHash& password)
{
    Statement(_db, "UPDATE users SET password_salt = ?1, password_hash = ?2, password_iterations = ?3 WHERE id = ?4")
        .bind(1, password.saltHex)
        .bind(2, password.hashHex)
        .bind(3, password.iterations)
        .bind(4, userId)
        .run();
}

// Throws when the digest is already stored or the user does not exist.
void Store::insertSession(const std::string& tokenDigest, std::int64_t userId, std::int64_t when)
{
    Statement(_db, "INSERT INTO sessions (token_sha256, user_id, created_at) VALUES (?1, ?2, ?3)")
        .bind(1, tokenDigest)
        .bind(2, userId)
        .bind(3, when)
        .run();
}

std::optional<std::int64_t> Store::userIdForSession(const std::string& tokenDigest)
{
    Statement query(_db, "SELECT user_id FROM sessions WHERE token_sha256 = ?1");
    query.bind(1, tokenDigest);
    if (!query.step())
        return std::nullopt;
    return query.integer(0);
}

// Deleting an unknown digest is no error; whoever must refuse it has to look it up first.
void Store::deleteSession(const std::string& tokenDigest)
{
    Statement(_db, "DELETE FROM sessions WHERE token_sha256 = ?1").bind(1, tokenDigest).run();
}

std::int64_t Store::sessionCount(std::int64_t userId)
{
    Statement query(_db, "SELECT COUNT(*) FROM sessions WHERE user_id = ?1");
    query.bind(1, userId);
    // COUNT yields a row even when nothing matches, so the result of step() needs no check.
    query.step();
    return query.integer(0);
}

// The id is copied out of the definition into its own column to serve as the key; a definition
// without a text id throws, as does a repeated id.
void Store::insertExam(int position, const Json& definition)
{
    Statement(_db, "INSERT INTO exams (id, position, definition) VALUES (?1, ?2, ?3)")
        .bind(1, definition.at("id").get<std::string>())
        .bind(2, position)
        .bind(3, definition)
        .run();
}

std::vector<Json> Store::exams()
{
    // The id settles the order of exams that share a position.
    Statement query(_db, "SELECT definition FROM exams ORDER BY position, id");
    std::vector<Json> result;
    while (query.step())
        result.push_back(query.json(0));
    return result;
}

std::optional<Json> Store::exam(const std::string& id)
{
    Statement query(_db, "SELECT definition FROM exams WHERE id = ?1");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return query.json(0);
}

// A second attempt of the same student at the same exam throws, because of the UNIQUE pair in the
// table.
void Store::insertAttempt(const AttemptRow& attempt)
{
    Statement statement(_db,
        std::string("INSERT INTO attempts (") + attemptColumns
            + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    statement.bind(1, attempt.submissionId);
    bindAttemptFields(statement, attempt);
    statement.run();
}

// Writes every field, not just changed ones. Read the row, change it and write it back under one
// Transaction, or another request's change in between is lost. An unknown submission id changes
// nothing and raises no error.
void Store::updateAttempt(const AttemptRow& attempt)
{
    Statement statement(_db,
        "UPDATE attempts SET user_id = ?2, exam_id = ?3, status = ?4, started_at = ?5, ended_at = ?6, answers = ?7, "
        "synced_at = ?8, incidents = ?9, termination = ?10, starts = ?11, result_status = ?12, corrections = ?13, "
        "score = ?14 WHERE submission_id = ?1");
    statement.bind(1, attempt.submissionId);
    bindAttemptFields(statement, attempt);
    statement.run();
}

std::optional<AttemptRow> Store::attempt(const std::string& submissionId)
{
    Statement query(_db, std::string("SELECT ") + attemptColumns + " FROM attempts WHERE submission_id = ?1");
    query.bind(1, submissionId);
    if (!query.step())
        return std::nullopt;
    return readAttempt(query);
}

// The UNIQUE pair guarantees at most one match, so one step is enough.
std::optional<AttemptRow> Store::attemptFor(std::int64_t userId, const std::string& examId)
{
    Statement query(
        _db, std::string("SELECT ") + attemptColumns + " FROM attempts WHERE user_id = ?1 AND exam_id = ?2");
    query.bind(1, userId).bind(2, examId);
    if (!query.step())
        return std::nullopt;
    return readAttempt(query);
}

std::vector<AttemptRow> Store::attempts()
{
    // Attempts started at the same microsecond still come in a fixed order, by submission id.
    Statement query(_db, std::string("SELECT ") + attemptColumns + " FROM attempts ORDER BY started_at, submission_id");
    std::vector<AttemptRow> result;
    while (query.step())
        result.push_back(readAttempt(query));
    return result;
}

// Ignores violation.id and returns the assigned one. The submission must exist, or the foreign key
// makes the insert throw.
std::int64_t Store::insertViolation(const ViolationRow& violation)
{
    Statement statement(_db,
        "INSERT INTO violations (submission_id, user_id, type, details, metadata, received_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    statement.bind(1, violation.submissionId)
        .bind(2, violation.userId)
        .bind(3, violation.type)
        .bind(4, violation.details);
    // Absent metadata becomes SQL NULL, which json() reads back as null.
    if (violation.metadata.is_null())
        statement.bindNull(5);
    else
        statement.bind(5, violation.metadata);
    statement.bind(6, violation.receivedAt).run();
    return _db.lastInsertId();
}

std::vector<ViolationRow> Store::violations()
{
    Statement query(
        _db, "SELECT id, submission_id, user_id, type, details, metadata, received_at FROM violations ORDER BY id");
    std::vector<ViolationRow> result;
    while (query.step()) {
        ViolationRow violation;
        violation.id = query.integer(0);
        violation.submissionId = query.text(1);
        violation.userId = query.integer(2);
        violation.type = query.text(3);
        violation.details = query.text(4);
        violation.metadata = query.json(5);
        violation.receivedAt = query.integer(6);
        result.push_back(std::move(violation));
    }
    return result;
}

// Reports of fullscreen_exit, session_end and focus_lost count as 2. The type column is NOT NULL,
// so the inequality cannot drop a row by comparing with NULL.
std::int64_t Store::violationCount(const std::string& submissionId)
{
    Statement query(_db, "SELECT COUNT(*) FROM violations WHERE submission_id = ?1 AND type <> 'session_end'");
    query.bind(1, submissionId);
    return query.step() ? query.integer(0) : 0;
}

} // namespace korvane::devserver
