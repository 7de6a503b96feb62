/*
 * Takes a sealed rescue copy, opens it with the school's key and ends the matching attempt with
 * the answers inside. The import runs its checks and writes in one transaction, and commits only
 * after both the attempt and the record of the copy are written. Refusals are thrown as ApiError
 * and turned into an Outcome, which serves both an HTTP response and a console line. The key comes
 * from loadRescueKey, which may create files in the data folder. The importer keeps a reference to
 * the store, so the store must outlive it.
 */
#include "rescue_import.h"

#include "api_error.h"
#include "crypto.h"
#include "exam_definition.h"
#include "exam_service.h"
#include "utils/bounded_json.h"
#include "utils/iso_time.h"
#include "utils/json_text.h"

#include <httplib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace korvane::devserver {

namespace {

// Remembers which copies were taken. Both the copy's id and the file's digest are unique, so the
// database itself also refuses a second row for either. imported_at is in microseconds since the
// epoch.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS rescue_imports (
    copy_id TEXT PRIMARY KEY,
    file_sha256 TEXT NOT NULL UNIQUE,
    submission_id TEXT NOT NULL,
    imported_at INTEGER NOT NULL
);
)sql";

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text, mode_t mode)
{
    // The umask belongs to the whole process, so it is narrowed only around the open and put back
    // at once. A file created here starts readable by its owner alone, and the chmod at the end
    // then sets the mode asked for.
    const mode_t previous = ::umask(0077);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    ::umask(previous);
    file << text;
    // Flushing here brings out a write error, such as a full disk, that the stream's destructor
    // would drop without a word.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
    ::chmod(path.c_str(), mode);
}

std::string iso(std::int64_t micros)
{
    return isoUtcFromMicros(micros).toStdString();
}

// The copy's content with the kinds the format gives its fields.
struct Content {
    std::string copyId;
    std::string submissionId;
    Json student;
    Json answers;
    Json incidents;
    std::string createdAt;
    std::string clientVersion;
};

// Checks the shape of the decrypted text before the database is touched. Every field but
// clientVersion is required with its exact JSON kind; the contents of answers and incidents are
// passed on unchecked.
Content readContent(const std::string& text)
{
    BoundedJson parsed = parseBoundedJson(text);
    // Covers both text that did not parse and valid JSON of another kind, such as an array.
    if (!parsed.value || !parsed.value->is_object())
        throw ApiError(400, "Copie de secours refusée : son contenu n'est pas un objet JSON.");
    const Json& json = *parsed.value;
    const auto field = [&json](const char* key, Json::value_t type) {
        const auto found = json.find(key);
        if (found == json.end() || found->type() != type)
            throw ApiError(400, std::string("Copie de secours refusée : champ « ") + key + " » absent ou invalide.");
        return *found;
    };
    Content content;
    content.copyId = field("copyId", Json::value_t::string).get<std::string>();
    content.submissionId = field("submissionId", Json::value_t::string).get<std::string>();
    content.student = field("student", Json::value_t::object);
    content.answers = field("answers", Json::value_t::object);
    content.incidents = field("incidents", Json::value_t::array);
    content.createdAt = field("createdAt", Json::value_t::string).get<std::string>();
    const auto version = json.find("clientVersion");
    // The version is only reported, so a missing or non-string one becomes empty text rather than
    // a refusal.
    content.clientVersion = version != json.end() && version->is_string() ? version->get<std::string>() : "";
    // Exactly 32 lowercase hex digits. Uppercase is refused too, which leaves one spelling per id;
    // the duplicate search compares ids as text.
    if (content.copyId.size() != 32 || content.copyId.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw ApiError(400, "Copie de secours refusée : identifiant de copie invalide.");
    return content;
}

} // namespace

RescueImport::RescueImport(Store& store, rescue::SchoolKey key)
    : _store(store)
    , _key(std::move(key))
{
    const std::lock_guard lock(_store.db().mutex());
    _store.db().exec(schema);
}

// Only ApiError is caught here. Other exceptions, such as a standard library failure, pass to the
// caller, and the Outcome is lost with them.
RescueImport::Outcome RescueImport::import(std::string_view file)
{
    Outcome outcome;
    try {
        const rescue::Opened opened = rescue::open(file, _key);
        if (!opened.content)
            throw ApiError(400, "Copie de secours refusée : " + opened.refusal + ".");
        const Content content = readContent(*opened.content);
        // The digest covers the file as received, still sealed, not the content inside it.
        const std::string digest = sha256Hex(file);

        Transaction transaction(_store.db());
        // Either match counts as already taken: the id catches the same copy in a file with other
        // bytes, the digest catches the same file again.
        Statement earlier(
            _store.db(), "SELECT submission_id, imported_at FROM rescue_imports WHERE copy_id = ? OR file_sha256 = ?");
        earlier.bind(1, content.copyId).bind(2, digest);
        if (earlier.step()) {
            throw ApiError(409,
                "Copie de secours refusée : déjà importée le " + iso(earlier.integer(1)) + " (soumission "
                    + earlier.text(0) + ").");
        }
        std::optional<AttemptRow> attempt = _store.attempt(content.submissionId);
        if (!attempt)
            throw ApiError(404, "Copie de secours refusée : soumission " + content.submissionId + " introuvable.");
        const auto studentId = content.student.find("id");
        // The order of these tests matters: the iterator must be checked before it is read. A
        // missing or null id counts as another student. The ids are compared as text because the
        // stored one is a number and the copy's may be a JSON string.
        if (studentId == content.student.end() || studentId->is_null()
            || jsonTextUtf8(*studentId) != std::to_string(attempt->userId))
            throw ApiError(403, "Copie de secours refusée : elle nomme un autre élève que celui de la soumission.");
        // Answers already ended on the server win over the copy, whatever way the attempt ended.
        if (attempt->status != "ongoing") {
            throw ApiError(409,
                "Copie de secours refusée : la tentative " + attempt->submissionId + " est déjà " + attempt->status
                    + " ; ses réponses restent celles du serveur.");
        }
        const std::optional<Json> exam = _store.exam(attempt->examId);
        if (!exam)
            throw ApiError(404, "Examen introuvable.");
        // The attempt ends at the server's time of import, not at the time the copy claims for
        // itself.
        const std::int64_t now = nowMicrosSinceEpoch();
        ExamService::finishAttempt(*attempt, *exam, "submitted", content.answers, content.incidents, now);
        _store.updateAttempt(*attempt);
        // Written in the same transaction as the attempt, so a copy is not marked as taken without
        // its answers being stored.
        Statement remember(_store.db(),
            "INSERT INTO rescue_imports (copy_id, file_sha256, submission_id, imported_at) VALUES (?, ?, ?, ?)");
        remember.bind(1, content.copyId).bind(2, digest).bind(3, attempt->submissionId).bind(4, now).run();
        transaction.commit();

        // The copy's own time is the client's word: shown beside the deadline for whoever decides.
        const std::int64_t deadline
            = attempt->startedAt + std::int64_t { exam_definition::durationMinutes(*exam) } * 60 * 1000000;
        // A createdAt that cannot be read gives no value, and writtenAfterDeadline is then false.
        // A late copy is still taken; the flag only reports it. The 64-bit product above matters:
        // 60 minutes are 3600000000 microseconds, more than a 32-bit int holds.
        const std::optional<qint64> written = microsFromIso(QString::fromStdString(content.createdAt));
        outcome.report = Json { { "success", true }, { "submissionId", attempt->submissionId },
            { "copyId", content.copyId }, { "status", attempt->status }, { "answersTaken", content.answers.size() },
            { "incidentsTaken", content.incidents.size() }, { "copyCreatedAt", content.createdAt },
            { "deadline", iso(deadline) }, { "writtenAfterDeadline", written && *written > deadline },
            { "clientVersion", content.clientVersion }, { "resultStatus", attempt->resultStatus.value_or("") } };
        outcome.line = "rescue import: took " + std::to_string(content.answers.size()) + " answers and "
            + std::to_string(content.incidents.size()) + " incidents for " + attempt->submissionId + " (copy "
            + content.copyId + ", written " + content.createdAt + " by client " + content.clientVersion
            + "); the attempt is submitted";
    } catch (const ApiError& error) {
        outcome.status = error.status();
        outcome.report = Json { { "error", error.what() } };
        outcome.line = std::string("rescue import refused: ") + error.what();
    }
    return outcome;
}

rescue::SchoolKey loadRescueKey(const std::optional<std::filesystem::path>& given, const std::filesystem::path& dataDir)
{
    // A key given on the command line is returned as it is, and nothing is written to the data
    // folder.
    if (given) {
        std::optional<rescue::SchoolKey> key = rescue::SchoolKey::fromPem(readFile(*given));
        if (!key)
            throw std::runtime_error(given->string() + " holds no X25519 private key in PEM");
        return *key;
    }
    const std::filesystem::path kept = dataDir / "rescue-key.pem";
    std::optional<rescue::SchoolKey> key;
    if (std::filesystem::exists(kept)) {
        // A kept file that does not parse stops the start instead of being replaced, since a new
        // key could not open copies sealed for the old one.
        key = rescue::SchoolKey::fromPem(readFile(kept));
        if (!key)
            throw std::runtime_error(kept.string() + " holds no X25519 private key in PEM");
    } else {
        key = rescue::SchoolKey::generate();
        writeFile(kept, key->privatePem(), 0600);
    }
    // Written again at every start, so it always names the key in use.
    writeFile(dataDir / "rescue-public-key.txt", key->publicKeyLine() + "\n", 0644);
    return *key;
}

void installRescueImport(httplib::Server& server, RescueImport& importer)
{
    // The handler holds a reference, so the importer must live as long as the server can call it.
    // The flush makes the line appear at once even when stdout goes to a pipe or a file.
    server.Post("/dev/import", [&importer](const httplib::Request& request, httplib::Response& response) {
        const RescueImport::Outcome outcome = importer.import(request.body);
        std::printf("%s\n", outcome.line.c_str());
        std::fflush(stdout);
        response.status = outcome.status;
        response.set_content(outcome.report.dump(), "application/json; charset=utf-8");
    });
}

} // namespace korvane::devserver
