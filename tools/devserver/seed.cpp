/*
 * Fills a new database with demo exams and one attempt for each state a student can meet: running,
 * graded, waiting for correction, waiting for release and failed correction. seedDatabase makes
 * sure of the demo account on each call, then runs the Seeder only on a new store, inside one
 * transaction that also marks the store as seeded. The exams must go in first, because finished
 * attempts are graded against the stored definitions. Times are in microseconds, and ended
 * attempts are built in memory and inserted once complete.
 */
#include "seed.h"

#include "exam_definition.h"
#include "exam_service.h"
#include "grading.h"
#include "seed_exams.h"
#include "utils/iso_time.h"

namespace korvane::devserver {

namespace {

// 60000000 microseconds. The 64-bit type carries over to products such as 48 * minute, which is
// 2880000000 and would not fit a 32-bit int.
constexpr std::int64_t minute = 60LL * 1000 * 1000;

// A context snapshot as the Windows client reports it with a violation.
Json snapshot(std::int64_t at, int foregroundPid, const char* foregroundTitle, const char* foregroundProcess)
{
    Json result = Json::object();
    result["platform"] = "windows";
    // Local time here, while the incident that carries the snapshot writes its own timestamp in
    // UTC.
    result["timestamp"] = isoLocalFromMicros(at).toStdString();
    result["foreground"]
        = Json { { "pid", foregroundPid }, { "title", foregroundTitle }, { "processName", foregroundProcess } };
    result["virtualization"] = Json { { "isVirtualMachine", false } };
    // The foreground pids passed by the callers, 5120 and 7310, are entries of this fixed list;
    // keep them in step when changing either.
    result["runningApps"] = Json::parse(R"([
        {"pid": 4312, "name": "Korvane.exe", "title": "Korvane - Student Hub"},
        {"pid": 5120, "name": "Discord.exe", "title": "Discord"},
        {"pid": 7310, "name": "SnippingTool.exe", "title": "Outil Capture d'écran"}])");
    // The raw string leaves the backslashes to the JSON parser, which turns each pair into one, so
    // the name becomes \\.\DISPLAY1.
    result["displays"] = Json::parse(R"([{"id": 0, "name": "\\\\.\\DISPLAY1", "width": 1920, "height": 1080,
        "scaleFactor": 1.25, "visibleX": 0, "visibleY": 0, "visibleWidth": 1920, "visibleHeight": 1032}])");
    return result;
}

Json incident(std::int64_t at, const char* type, const char* details, const Json& metadata)
{
    Json record = Json::object();
    // The id is the incident's time in microseconds as decimal text. violation() parses it back to
    // work out when the server received the report, so it has to stay a plain number.
    record["id"] = std::to_string(at);
    record["type"] = type;
    record["timestamp"] = isoUtcFromMicros(at).toStdString();
    record["details"] = details;
    // A null metadata leaves the key out; violation() then falls back to null when it reads the
    // record.
    if (!metadata.is_null())
        record["metadata"] = metadata;
    return record;
}

// Holds the store, the demo student and one fixed "now" for the whole run. exams() must be called
// before any method that uses finished(), which looks up the exam in the store.
class Seeder {
public:
    Seeder(Store& store, std::int64_t userId, std::int64_t now)
        : _store(store)
        , _userId(userId)
        , _now(now)
    {
    }

    void exams()
    {
        // Positions count up from 0 in the order of the definitions list.
        int position = 0;
        for (const Json& exam : seedExamDefinitions())
            _store.insertExam(position++, exam);
    }

    // Started twelve minutes ago, two answers saved, the rest of the time still to run.
    void ongoing()
    {
        // Built without finished(), since this attempt must stay open: it gets its start entry and
        // saved answers by hand, and no end.
        AttemptRow attempt = ExamService::newAttempt(_userId, "reseaux-ip", _now - 12 * minute);
        attempt.answers = Json::parse(R"({"301": "254", "303": {"HTTP": "Application", "TCP": "Transport"}})");
        attempt.syncedAt = _now - 2 * minute;
        attempt.starts.push_back(startEntry(attempt.startedAt));
        _store.insertAttempt(attempt);
    }

    // Graded: the machine part at submission, then the teacher's marks for the text and the code.
    void graded()
    {
        // The other times are offsets from this start: the incident falls 20 minutes in and the
        // end 48 minutes in.
        const std::int64_t start = exam_definition::localTimeMicros(-1, "09:02");
        AttemptRow attempt
            = finished("bdd-sql", start, start + 48 * minute, Json::parse(R"({"401": "HAVING", "402": "Vrai",
                "403": "Elle renvoie les lignes qui ont une correspondance dans les deux tables.",
                "404": "SELECT nom\nFROM eleves\nWHERE classe = 'TC2A'\nORDER BY nom;\n",
                "405": {"CREATE TABLE": "Définition des données", "INSERT": "Manipulation des données",
                        "GRANT": "Gestion des transactions", "COMMIT": "Contrôle des accès"}})"),
                Json::array({ incident(start + 20 * minute, "focus_lost", "Perte de focus (Switch application)",
                    snapshot(start + 20 * minute, 5120, "Discord", "Discord.exe")) }));
        // The marks are keyed by question id and go in before the insert, because the row is
        // stored as it stands at that moment.
        gradeByTeacher(attempt, R"({
            "403": {"pointsEarned": 2, "feedback": "<p>Correct, mais précisez que les lignes <em>sans</em> correspondance sont écartées.</p>"},
            "404": {"pointsEarned": 4, "feedback": "Requête juste et bien présentée."}})");
        _store.insertAttempt(attempt);
        violation(attempt, attempt.incidents[0]);
    }

    // The text and code answers still wait for the teacher.
    void pendingCorrection()
    {
        const std::int64_t start = exam_definition::localTimeMicros(-2, "14:01");
        AttemptRow attempt = finished("web-html-css", start, start + 37 * minute, Json::parse(R"({"web-1": "<a>",
                "web-2": "Une classe peut servir plusieurs fois, un identifiant une seule fois par page.",
                "web-3": "<ul>\n  <li>Lundi</li>\n  <li>Mardi</li>\n</ul>\n"})"),
            Json::array());
        // No teacher marks are applied, so the row keeps the result status that finishAttempt
        // left.
        _store.insertAttempt(attempt);
    }

    // Fully corrected, but the school has not published the grades yet.
    void pendingRelease()
    {
        const std::int64_t start = exam_definition::localTimeMicros(-3, "10:00");
        // The longer raw string delimiter is needed because the first answer contains a closing
        // parenthesis followed by a quote, which would end a plain R"( literal.
        AttemptRow attempt = finished("securite-info", start, start + 31 * minute,
            Json::parse(R"json({"601": "Hameçonnage (phishing)", "602": "Faux",
                "603": "Je ne la branche pas et je la remets au service informatique."})json"),
            Json::array());
        // This mark has to complete the grading, and the exam has to be one released by the
        // teacher, for gradeByTeacher to set "pending_release".
        gradeByTeacher(attempt, R"({"603": {"pointsEarned": 4, "feedback": "Très bien."}})");
        _store.insertAttempt(attempt);
    }

    // Ended by a second violation; the grader then failed on it.
    void correctionFailed()
    {
        const std::int64_t start = exam_definition::localTimeMicros(-5, "23:04");
        const std::int64_t first = start + 9 * minute;
        const std::int64_t second = start + 14 * minute;
        // The end is 30 seconds after the second violation. finished() sets the last sync 30
        // seconds before the end, so it falls exactly on that violation.
        AttemptRow attempt = finished("maths-discretes", start, second + minute / 2,
            Json::parse(R"({"701": "8", "702": "def factorielle(n):\n    return n * factorielle(n - 1)\n"})"),
            Json::array({ incident(first, "fullscreen_exit", "Sortie du mode plein écran", Json()),
                incident(second, "screenshot_attempt", "Tentative de capture d'écran",
                    snapshot(second, 7310, "Outil Capture d'écran", "SnippingTool.exe")) }),
            "terminated");
        attempt.termination = Json { { "reason", "violation" } };
        // Set after finished() so that it replaces any result status given there, and before the
        // insert so that it is stored.
        attempt.resultStatus = "correction_failed";
        _store.insertAttempt(attempt);
        violation(attempt, attempt.incidents[0]);
        violation(attempt, attempt.incidents[1]);
    }

private:
    // Describes a first start, not a resumed one, on a machine that is not virtual.
    static Json startEntry(std::int64_t at)
    {
        return Json { { "at", isoUtcFromMicros(at).toStdString() }, { "resumed", false },
            { "clientMetadata", Json { { "virtualization", Json { { "isVirtualMachine", false } } } } } };
    }

    // Creates an attempt and ends it through the same ExamService::finishAttempt that the rescue
    // import uses, so seeded rows take the same form as imported ones. It does not insert the row;
    // callers may still change it first.
    AttemptRow finished(const std::string& examId, std::int64_t start, std::int64_t end, const Json& answers,
        const Json& incidents, const std::string& status = "submitted")
    {
        AttemptRow attempt = ExamService::newAttempt(_userId, examId, start);
        attempt.starts.push_back(startEntry(start));
        attempt.syncedAt = end - minute / 2;
        // The exam is read from the store without a check for a missing one, so examId must be
        // among the definitions that exams() inserted.
        ExamService::finishAttempt(attempt, *_store.exam(examId), status, answers, incidents, end);
        return attempt;
    }

    void gradeByTeacher(AttemptRow& attempt, const char* grades)
    {
        // Starts from the corrections already on the attempt, marked incomplete and without a
        // score. applyTeacherGrades updates this value in place, and the results are then copied
        // back.
        Grading grading { attempt.corrections, false, std::nullopt };
        applyTeacherGrades(grading, Json::parse(grades));
        attempt.corrections = grading.corrections;
        attempt.score = grading.score;
        const Json exam = *_store.exam(attempt.examId);
        // While grading is incomplete, the attempt keeps its earlier result status.
        if (grading.complete)
            attempt.resultStatus = exam_definition::releasedByTeacher(exam) ? "pending_release" : "graded";
    }

    // Stores the separate violation row that goes with an incident already listed in the attempt.
    // The record must come from incident(), as its type, details and numeric id are read without
    // checks.
    void violation(const AttemptRow& attempt, const Json& record)
    {
        ViolationRow row;
        row.submissionId = attempt.submissionId;
        row.userId = _userId;
        row.type = record["type"].get<std::string>();
        row.details = record["details"].get<std::string>();
        row.metadata = record.value("metadata", Json());
        // Received 800 milliseconds after the incident took place: 800000 microseconds are added
        // to the time held in the id.
        row.receivedAt = std::stoll(record["id"].get<std::string>()) + 800LL * 1000;
        _store.insertViolation(row);
    }

    Store& _store;
    std::int64_t _userId;
    std::int64_t _now;
};

} // namespace

// Returns true only when this call did the seeding.
bool seedDatabase(Store& store, Accounts& accounts, const DemoAccount& demo)
{
    bool fresh = false;
    {
        Transaction transaction(store.db());
        // Read before the account is ensured and kept for later; the inner block ends this
        // transaction before ensureAccount runs.
        fresh = store.isNew();
    }
    const Json profile = Json { { "className", "TC 2 A" }, { "campus", "Campus Casablanca" }, { "role", "student" } };
    // Runs for a store that is already seeded too, so the demo account and the password given at
    // this start are handled each time.
    const std::int64_t demoId = accounts.ensureAccount(demo.email, demo.password, "Salma Benali", profile);
    if (!fresh)
        return false;

    // Everything from here to the commit belongs together. If a step throws, the commit is not
    // reached, and neither is a store marked as seeded with only part of its data.
    Transaction transaction(store.db());
    const std::int64_t now = nowMicrosSinceEpoch();
    Seeder seeder(store, demoId, now);
    seeder.exams();
    seeder.ongoing();
    seeder.graded();
    seeder.pendingCorrection();
    seeder.pendingRelease();
    seeder.correctionFailed();
    store.markSeeded(now);
    transaction.commit();
    return true;
}

} // namespace korvane::devserver
