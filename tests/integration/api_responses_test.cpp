/*
 * Checks how the client turns an HTTP answer, or the lack of one, into a value or a Failure. A
 * LoopbackPeer is given one scripted answer, an ApiFixture is pointed at its address, and
 * outcome() runs one entry of operations() and flattens the result into a line of text that the
 * data rows can spell out. A returned value goes through the ok() overload for its type, and a
 * Failure becomes "fail " and its text. Tests that need more than the text also take the Failure
 * itself and check its kind, its status or the message shown to the user. Each run builds its own
 * peer and client, so the rows do not depend on their order.
 */
#include "support/api_fixture.h"
#include "support/loopback_peer.h"
#include "support/wait_for.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

using namespace korvane;
using test::ApiFixture;
using test::LoopbackPeer;
using test::PeerAnswer;

namespace {

// Each operation's result as text: "ok <value>" or "fail <failure text>".
using Operation = std::function<QCoro::Task<QString>(ApiService&)>;

// Also serves the yes or no of syncProgress, which converts to Json: true dumps as "true", giving
// the "ok true" of the sync rows.
QString ok(const Json& value)
{
    return QStringLiteral("ok ") + QString::fromStdString(value.dump());
}

// An absent user is a success without a value, so it reads "ok null" and stays distinct from a
// failure.
QString ok(const std::optional<UserProfile>& user)
{
    return user ? QStringLiteral("ok user ") + user->id : QStringLiteral("ok null");
}

// Only the submission id shows in the text; differences in the rest of the payload go unnoticed by
// the rows that use it.
QString ok(const ExamPayload& payload)
{
    return QStringLiteral("ok attempt ") + payload.submissionId;
}

QString ok(const UpdatePolicy& policy)
{
    return QStringLiteral("ok policy, update %1").arg(policy.requireUpdate ? "required" : "not required");
}

// The count is what shows the filtering of entries: a list holding an object and a number must
// come out as 1.
QString ok(const ExamResults& results)
{
    return QStringLiteral("ok results, %1 corrections").arg(results.corrections.size());
}

// The switch has no default, so a compiler can warn when an enumerator is added. A value outside
// the three cases gives an empty text, which matches no expected row.
QString ok(SessionCheck check)
{
    switch (check) {
    case SessionCheck::Accepted:
        return QStringLiteral("ok accepted");
    case SessionCheck::Refused:
        return QStringLiteral("ok refused");
    case SessionCheck::NoTokenSent:
        return QStringLiteral("ok no token sent");
    }
    return QString();
}

QString ok(const std::vector<ExamSummary>& exams)
{
    return QStringLiteral("ok %1 exams").arg(exams.size());
}

// The names are the link between the data rows and the calls: a row holds the name, outcome()
// looks it up. The lambdas capture nothing on purpose of lifetime, as captures would live in the
// lambda object and not in the coroutine's frame. The ApiService is taken by reference and must
// outlive the task, which holds here because outcome() waits for the end.
const std::map<QString, Operation>& operations()
{
    static const std::map<QString, Operation> table {
        { "login", [](ApiService& api) -> QCoro::Task<QString> { co_return ok(co_await api.login("e@x", "pw")); } },
        { "register",
            [](ApiService& api) -> QCoro::Task<QString> { co_return ok(co_await api.register_("n", "e@x", "pw")); } },
        { "verifySession",
            [](ApiService& api) -> QCoro::Task<QString> { co_return ok(co_await api.verifySession("7")); } },
        { "fetchUserProfile",
            [](ApiService& api) -> QCoro::Task<QString> { co_return ok(co_await api.fetchUserProfile()); } },
        { "getExams", [](ApiService& api) -> QCoro::Task<QString> { co_return ok(co_await api.getExams()); } },
        { "startExam",
            [](ApiService& api) -> QCoro::Task<QString> {
                // The arguments are the shortest that will do: the peer answers the same whatever
                // it is sent, and the tests here look at the answer's reading alone.
                co_return ok(co_await api.startExam(Json(1), "n", "e@x", Json::object()));
            } },
        { "syncProgress",
            [](ApiService& api) -> QCoro::Task<QString> {
                co_return ok(co_await api.syncProgress("s", Json::object()));
            } },
        { "submitExam",
            [](ApiService& api) -> QCoro::Task<QString> {
                co_return ok(co_await api.submitExam("s", Json::object(), Json::array()));
            } },
        { "terminateExam",
            [](ApiService& api) -> QCoro::Task<QString> {
                co_return ok(co_await api.terminateExam("s", Json::object(), Json::array()));
            } },
        { "logViolation",
            [](ApiService& api) -> QCoro::Task<QString> {
                // There is no value to print, so "ok" means that the call came back without
                // throwing.
                co_await api.logViolation("s", "t", "d", Json::object());
                co_return QStringLiteral("ok");
            } },
        { "getExamResults",
            [](ApiService& api) -> QCoro::Task<QString> { co_return ok(co_await api.getExamResults("s")); } },
        { "getUpdatePolicy",
            [](ApiService& api) -> QCoro::Task<QString> { co_return ok(co_await api.getUpdatePolicy("1.1.1")); } },
    };
    return table;
}

// "ok …" or "fail " and the failure's text; the failure itself goes to `caught` when given.
QString outcome(ApiService& api, const QString& operation, std::optional<Failure>* caught = nullptr)
{
    // Only a Failure becomes text. A name missing from the table makes at() throw
    // std::out_of_range, and that leaves this function like any other exception and fails the
    // test.
    try {
        return test::waitFor(operations().at(operation)(api));
    } catch (const Failure& failure) {
        // On success `caught` is left as it was, so a caller must know that the operation failed,
        // or check the optional, before it reads the Failure.
        if (caught)
            *caught = failure;
        return QStringLiteral("fail ") + failure.text();
    }
}

} // namespace

// How each operation reads statuses and bodies, and how the transport fails.
class ApiResponsesTest : public QObject {
    Q_OBJECT

private slots:
    void statusesAndBodies_data()
    {
        // The values streamed by `row` below must follow the order and types of these four
        // columns.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        const auto row
            = [](const char* name, const char* operation, int status, const QByteArray& body, const QString& expected) {
                  QTest::newRow(name) << QString::fromLatin1(operation) << status << body << expected;
              };
        // The text for a 200 whose body is not a JSON object, shared by login, register, profile
        // and start. Submit, terminate, results and policy each have a text of their own.
        const QString invalid = QStringLiteral("fail Exception: Réponse invalide du serveur");

        row("login: array body", "login", 200, "[]", invalid);
        // The server's reason is trimmed: the spaces on both sides of it are gone from the
        // expected text.
        row("login: server text", "login", 401, R"({"error":" Identifiants invalides "})",
            "fail Exception: Identifiants invalides");
        row("login: empty body", "login", 401, "", "fail Exception: Login failed");
        // Login takes 200 alone as success. A 201 is handled as a refusal even with a user in its
        // body, and since that body has no error text the fallback is used.
        row("login: 201 is no success", "login", 201, R"({"user":{"id":1}})", "fail Exception: Login failed");
        // Trimming leaves nothing of a blank reason, so it counts as none.
        row("login: blank error", "login", 400, R"({"error":"   "})", "fail Exception: Login failed");
        // A reason that is not text is still written out, here as 42. Null is the exception, as
        // the next row shows: it counts as no reason, and the "message" key is not consulted in
        // its place.
        row("login: numeric error", "login", 400, R"({"error":42})", "fail Exception: 42");
        row("login: null error", "login", 400, R"({"error":null,"message":"x"})", "fail Exception: Login failed");
        row("login: only message", "login", 400, R"({"message":"ignored"})", "fail Exception: Login failed");
        // On an error status an unreadable body only costs the reason: the fallback text appears
        // and not the "invalid response" of a 200.
        row("login: not json", "login", 500, "<html>oops</html>", "fail Exception: Login failed");
        row("login: array error body", "login", 500, R"(["error"])", "fail Exception: Login failed");
        row("register: server text", "register", 409, R"({"error":"Email déjà utilisé"})",
            "fail Exception: Email déjà utilisé");
        // Valid JSON is not enough: null parses, but it is not an object.
        row("register: null body", "register", 200, "null", invalid);
        row("register: fallback", "register", 500, "", "fail Exception: Registration failed");
        // Nobody is signed in here: no token goes with the request (the refusal of a token that
        // did is in api_wire_test).
        row("verify: 401", "verifySession", 401, "", "ok no token sent");
        // 404 is read like 401, as a refusal of the session and not as an error. A 500 says
        // nothing about the session, so it throws.
        row("verify: 404", "verifySession", 404, R"({"error":"x"})", "ok no token sent");
        row("verify: 500", "verifySession", 500, "", "fail Exception: Session verification failed");
        // The status alone accepts the session; a body that cannot be read does not turn the check
        // into a failure.
        row("verify: body not json", "verifySession", 200, "yes", "ok accepted");
        // For the profile, 404 and 401 both mean that there is no user to show. Other error
        // statuses, such as the 503 below, are failures.
        row("profile: 404", "fetchUserProfile", 404, "", "ok null");
        row("profile: 401", "fetchUserProfile", 401, "", "ok null");
        row("profile: array", "fetchUserProfile", 200, "[]", invalid);
        row("profile: user not an object", "fetchUserProfile", 200, R"({"user":5})", invalid);
        row("profile: 503", "fetchUserProfile", 503, "", "fail Exception: Failed to load profile");
        // Entries that are not objects are dropped without failing the list: of 1, 2 and 3 the
        // bare number goes, which leaves 2 exams.
        row("exams: list", "getExams", 200, R"({"exams":[{"id":1},2,{"id":3}]})", "ok 2 exams");
        // The list is looked for under "exams" and must be an array. Any of the three shapes that
        // follow reads as an empty list and not as a failure.
        row("exams: top-level array", "getExams", 200, R"([{"id":1}])", "ok 0 exams");
        row("exams: exams an object", "getExams", 200, R"({"exams":{"id":1}})", "ok 0 exams");
        row("exams: no exams key", "getExams", 200, R"({})", "ok 0 exams");
        row("exams: 500", "getExams", 500, "", "fail Exception: Failed to load exams");
        row("start: array", "startExam", 200, "[1]", invalid);
        row("start: server text", "startExam", 403, R"({"error":"Examen verrouillé"})",
            "fail Exception: Examen verrouillé");
        row("start: fallback", "startExam", 500, "", "fail Exception: Impossible de démarrer l'examen");
        // Every status checked from the 2xx range is a success for a sync, and 299 pins its upper
        // end; a test for 200 alone would fail both rows. The error statuses give false and throw
        // nothing, so a failed save does not interrupt the exam.
        row("sync: 204", "syncProgress", 204, "", "ok true");
        row("sync: 299", "syncProgress", 299, "", "ok true");
        row("sync: 409", "syncProgress", 409, "", "ok false");
        row("sync: 500", "syncProgress", 500, "", "ok false");
        row("submit: not json", "submitExam", 200, "done", "fail Exception: Invalid submit response payload");
        row("submit: fallback", "submitExam", 500, "", "fail Exception: Failed to submit exam");
        row("terminate: array", "terminateExam", 200, "[]", "fail Exception: Invalid termination response payload");
        row("terminate: fallback", "terminateExam", 502, "", "fail Exception: Failed to finalize exam");
        // A refused report leaves the operation successful, so a violation that could not be
        // recorded does not disturb its caller.
        row("violation: 500 is no failure", "logViolation", 500, R"({"error":"boom"})", "ok");
        row("results: number", "getExamResults", 200, "1", "fail Exception: Invalid exam results payload");
        row("results: server text", "getExamResults", 404, R"({"error":"Résultats introuvables"})",
            "fail Exception: Résultats introuvables");
        row("results: fallback", "getExamResults", 500, "", "fail Exception: Failed to load exam results");
        // Same filtering as in the exam list: the empty object counts, the 5 does not.
        row("results: object", "getExamResults", 200, R"({"corrections":[{},5]})", "ok results, 1 corrections");
        row("policy: true", "getUpdatePolicy", 200, "true", "fail Exception: Invalid update policy payload");
        row("policy: fallback", "getUpdatePolicy", 500, "", "fail Exception: Failed to load update policy");
        row("policy: object", "getUpdatePolicy", 200, R"({"requireUpdate":true})", "ok policy, update required");
        // A body is JSON only as a whole: bytes after the value other than whitespace spoil it.
        // The server's text is quoted up to 200 characters.
        row("login: long server text", "login", 401,
            QByteArrayLiteral("{\"error\":\"") + QByteArray(300, 'x') + QByteArrayLiteral("\"}"),
            "fail Exception: " + QString(200, u'x') + QStringLiteral("…"));
        // QByteArrayLiteral keeps the bytes after the NUL. A plain literal converted to QByteArray
        // would end at it, and the row would test a valid body.
        row("login: NUL then garbage", "login", 200,
            QByteArrayLiteral("{\"user\":{\"id\":1},\"sessionToken\":\"t\"}\0garbage"), invalid);
        // The same body without its last byte would give "Refus". With the NUL it is no longer
        // JSON, so the reason is lost and the fallback appears.
        row("login: error then NUL", "login", 401, QByteArrayLiteral("{\"error\":\"Refus\"}\0"),
            "fail Exception: Login failed");
        // A body that does not parse reads as an empty list here, where login calls it invalid.
        // Accepting the part before the NUL would give 1 exam.
        row("exams: list then NUL", "getExams", 200, QByteArrayLiteral("{\"exams\":[{\"id\":1}]}\0]]"), "ok 0 exams");
        // Space, carriage return, line feed and tab are the four whitespace characters that JSON
        // allows around a value, so this body is whole.
        row("results: trailing whitespace", "getExamResults", 200, "{\"corrections\":[{}]} \r\n\t",
            "ok results, 1 corrections");
        // Two complete values one after the other are refused; neither the first nor the second is
        // picked.
        row("results: second value", "getExamResults", 200, R"({"corrections":[{}]}{"corrections":[]})",
            "fail Exception: Invalid exam results payload");
        row("policy: trailing comma", "getUpdatePolicy", 200, R"({"requireUpdate":true},)",
            "fail Exception: Invalid update policy payload");
    }

    void statusesAndBodies()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);

        LoopbackPeer peer;
        // toStdString() copies by length, so the NUL bytes of some rows reach the wire. The
        // content type is left at the peer's default, which has to be read as UTF-8 for the
        // accented reasons to come out right.
        peer.answer({ status, body.toStdString() });
        // Built after the peer and so destroyed before it: the client is gone before the address
        // it talks to.
        ApiFixture client(peer.baseAddress());
        QCOMPARE(outcome(*client.api, operation), expected);
    }

    // A refusal carries its status, and says which request it refused when the server gave no
    // reason: the screens put a failed load or hand-in their own way.
    void refusalsNameTheirRequest_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("request");
        // The enumerators travel as int, a type QFETCH knows without any registration.
        const auto load = int(Failure::Request::Load);
        const auto submit = int(Failure::Request::Submit);
        const auto other = int(Failure::Request::Other);
        // syncProgress and logViolation are left out because a 503 makes neither of them throw:
        // outcome() would have no Failure to hand over.
        for (const auto& [operation, request] :
            std::vector<std::pair<const char*, int>> { { "login", other }, { "register", other },
                { "fetchUserProfile", load }, { "getExams", load }, { "startExam", other }, { "submitExam", submit },
                { "terminateExam", other }, { "getExamResults", load }, { "getUpdatePolicy", load } })
            QTest::newRow(operation) << QString::fromLatin1(operation) << request;
    }

    void refusalsNameTheirRequest()
    {
        QFETCH(QString, operation);
        QFETCH(int, request);
        // Each row runs twice, first with an empty body and then with a reason, and each time on a
        // fresh peer and client.
        for (const bool withReason : { false, true }) {
            LoopbackPeer peer;
            peer.answer({ 503, withReason ? R"({"error":"Maintenance"})" : "" });
            ApiFixture client(peer.baseAddress());
            client.signIn(Json::parse(R"({"id":7,"email":"e@x"})"), QStringLiteral("tok"));
            std::optional<Failure> failure;
            outcome(*client.api, operation, &failure);
            // Has to come before the checks below, which read through the optional.
            QVERIFY(failure);
            QCOMPARE(failure->kind(), Failure::Kind::ServerRefusal);
            QCOMPARE(failure->status(), std::optional<int>(503));
            // All three candidates are tried, so a Failure that answers yes to everything is
            // caught too. For getExams without a reason, Load must be true and Submit and Other
            // false; with "Maintenance" in the body all three must be false.
            for (const auto candidate : { Failure::Request::Load, Failure::Request::Submit, Failure::Request::Other })
                QCOMPARE(failure->isUnexplainedRefusalOf(candidate), !withReason && int(candidate) == request);
        }
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        // One text in two encodings: É is the two bytes C3 89 in UTF-8 and the single byte C9 in
        // Latin-1. The rows pair these bytes with content types that fit them or do not.
        const QByteArray utf8 = QStringLiteral(R"({"error":"Élève absent"})").toUtf8();
        const QByteArray latin1 = QStringLiteral(R"({"error":"Élève absent"})").toLatin1();
        QTest::newRow("json without charset is UTF-8")
            << QByteArray("application/json") << utf8 << "fail Exception: Élève absent";
        // The charset may be quoted and in capitals; both have to be undone before the name is
        // looked up.
        QTest::newRow("declared UTF-8, quoted")
            << QByteArray(R"(application/json; charset="UTF-8")") << utf8 << "fail Exception: Élève absent";
        QTest::newRow("declared Latin-1")
            << QByteArray("application/json; charset=ISO-8859-1") << latin1 << "fail Exception: Élève absent";
        QTest::newRow("no content type is Latin-1") << QByteArray() << latin1 << "fail Exception: Élève absent";
        // Shows that the fallback really is Latin-1: the UTF-8 bytes C3 89 come out as two
        // characters, Ã and U+0089, instead of one É.
        QTest::newRow("text without charset is Latin-1")
            << QByteArray("text/plain") << utf8 << QStringLiteral("fail Exception: Ã\u0089lÃ¨ve absent");
        // A charset that nobody knows leads to Latin-1 even for JSON, although JSON without a
        // charset is read as UTF-8.
        QTest::newRow("unknown charset is Latin-1")
            << QByteArray("application/json; charset=klingon") << latin1 << "fail Exception: Élève absent";
        // The Latin-1 É is the byte C9, which in UTF-8 announces a second byte; the plain l that
        // follows is not one. The whole answer is refused, with no replacement characters put into
        // the text.
        QTest::newRow("invalid UTF-8 fails") << QByteArray(
            "application/json") << latin1 << "fail Exception: Réponse du serveur illisible (octets invalides en utf-8)";
        // The closing brace is replaced by a lone C3, the first half of a two-byte character. No
        // later byte reveals the error, so the decoder has to notice at the end of the input that
        // a character is still open.
        QTest::newRow("cut inside the last character fails")
            << QByteArray("application/json") << utf8.left(utf8.size() - 1) + "\xC3"
            << "fail Exception: Réponse du serveur illisible (octets invalides en utf-8)";
        // The two characters make 4 bytes, and the added x makes 5: two whole UTF-16 units and
        // half of a third.
        QTest::newRow("odd-length UTF-16 fails")
            << QByteArray("application/json; charset=utf-16le")
            << QByteArray(reinterpret_cast<const char*>(u"{}"), 4) + 'x'
            << "fail Exception: Réponse du serveur illisible (octets invalides en utf-16le)";
        // ASCII ends at 7F, so the byte C9 is refused and not taken for Latin-1.
        QTest::newRow("invalid ASCII fails")
            << QByteArray("application/json; charset=us-ascii") << latin1
            << "fail Exception: Réponse du serveur illisible (octets invalides en us-ascii)";
    }

    void charsets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);

        LoopbackPeer peer;
        // A 400 makes the decoding visible: the reason in the body becomes the Failure's text,
        // which the row compares character by character.
        peer.answer({ 400, body.toStdString(), contentType.toStdString() });
        ApiFixture client(peer.baseAddress());
        QCOMPARE(outcome(*client.api, QStringLiteral("login")), expected);
    }

    // JSON nested past the limit is refused before it becomes a value, at every endpoint that
    // reads a body, whatever the status: nlohmann copies and writes values out recursively, and
    // 100,000 levels inside a question's options would exhaust the stack on the first copy.
    void jsonBeyondTheLimits_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");

        const QString refused
            = QStringLiteral("fail Exception: Réponse du serveur illisible (JSON imbriqué sur plus de 64 niveaux)");
        // The rows come from the operation table itself, so an operation added there is tested
        // here as well. It is expected to read its body unless it is named in the exception below.
        for (const auto& [operation, run] : operations()) {
            Q_UNUSED(run);
            // Syncs and violation reports read no body: the status alone decides.
            const bool readsBody
                = operation != QLatin1String("syncProgress") && operation != QLatin1String("logViolation");
            // With a readable status and an ignored body, a sync says true or false, and a
            // violation report says "ok" in both cases.
            const QString success
                = operation == QLatin1String("syncProgress") ? QStringLiteral("ok true") : QStringLiteral("ok");
            const QString failure
                = operation == QLatin1String("syncProgress") ? QStringLiteral("ok false") : QStringLiteral("ok");
            // At 400 the nesting message must win over the "error" text that the body also holds:
            // the limit applies before anything is read from the body.
            QTest::addRow("%s 200", qPrintable(operation)) << operation << 200 << (readsBody ? refused : success);
            QTest::addRow("%s 400", qPrintable(operation)) << operation << 400 << (readsBody ? refused : failure);
        }
    }

    void jsonBeyondTheLimits()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, expected);

        // The brackets are all closed again, so the body is well-formed and only its depth can be
        // the reason for a refusal. The other keys give the operations the fields they look for,
        // so that no missing field is reported instead.
        const std::string depth(100000, '[');
        const std::string body
            = R"({"error":"x","exams":[],"user":{"id":1},"submissionId":"s","questions":[{"id":1,"options":)" + depth
            + std::string(100000, ']') + "}]}";
        LoopbackPeer peer;
        peer.answer({ status, body });
        ApiFixture client(peer.baseAddress());
        std::optional<Failure> failure;
        const QString result = outcome(*client.api, operation, &failure);
        QCOMPARE(result, expected);
        // The rows that expect "ok" have no Failure to look at. For the others the kind is Format
        // even when the status was 400, and the user sees the same text without its "Exception: "
        // prefix.
        if (result.startsWith(QLatin1String("fail Exception: "))) {
            QCOMPARE(failure->kind(), Failure::Kind::Format);
            QCOMPARE(friendlyErrorMessage(*failure, FriendlyVariant::General),
                QStringLiteral("Réponse du serveur illisible (JSON imbriqué sur plus de 64 niveaux)"));
        }
    }

    void stalledPeerIsAbandonedAtTheBound_data()
    {
        QTest::addColumn<bool>("midBody");
        QTest::newRow("before the status line") << false;
        QTest::newRow("in the middle of the body") << true;
    }

    void stalledPeerIsAbandonedAtTheBound()
    {
        QFETCH(bool, midBody);
        LoopbackPeer peer;
        // The answer itself is complete and valid. The line below puts the 20 seconds on one of
        // its two pauses, ahead of the whole answer or within the body, so that the bound is shown
        // to cover the reading of the body and not just the wait for a status.
        PeerAnswer stall { 200, R"({"exams":[{"id":1},{"id":2},{"id":3}]})" };
        (midBody ? stall.stallBody : stall.delay) = std::chrono::seconds(20);
        peer.answer(stall);
        Timings timings;
        // Also shows in the expected message, where 300 milliseconds are written as 0.3 seconds.
        timings.requestBound = std::chrono::milliseconds(300);
        ApiFixture client(peer.baseAddress(), timings);

        QElapsedTimer clock;
        clock.start();
        std::optional<Failure> failure;
        const QString result = outcome(*client.api, QStringLiteral("getExams"), &failure);
        QCOMPARE(result, QStringLiteral("fail Délai dépassé : le serveur n'a pas répondu en 0.3 secondes."));
        // Far above the bound of 0.3 seconds, to allow for a slow machine, and well below the 20
        // seconds that the peer would take.
        QVERIFY2(clock.elapsed() < 10000, "the request must not wait for the peer");
        // The comparison after this one uses mid(5), which takes off the "fail " added by
        // outcome().
        QCOMPARE(failure->kind(), Failure::Kind::TimedOut);
        // The friendly mapping shows a time-out as it is.
        QCOMPARE(friendlyErrorMessage(*failure, FriendlyVariant::General), result.mid(5));
    }

    void closedPortReadsAsNoConnection()
    {
        // The peer lives just long enough to be given a free port. Once it is destroyed nothing
        // listens there, so the connection is refused at once and no time-out is involved.
        QUrl nowhere;
        {
            LoopbackPeer closed;
            nowhere = closed.baseAddress();
        }
        ApiFixture client(nowhere);
        std::optional<Failure> failure;
        const QString result = outcome(*client.api, QStringLiteral("getExams"), &failure);
        // Only the start is compared, since the rest of the text can vary with the system.
        QVERIFY2(result.startsWith(QStringLiteral("fail SocketException: Connection refused")), qPrintable(result));
        QCOMPARE(failure->kind(), Failure::Kind::NoConnection);
        // Here the friendly text replaces the technical one altogether, whereas a time-out is
        // shown as it is.
        QCOMPARE(friendlyErrorMessage(*failure, FriendlyVariant::General),
            QStringLiteral("Impossible de se connecter au serveur.\n\nVérifiez votre connexion internet ou "
                           "réessayez plus tard.\n(Le serveur est peut-être en maintenance)"));
    }

    void untrustedCertificateIsAFailure()
    {
        // A self-signed certificate for 127.0.0.1: no trust store knows it.
        QTemporaryDir dir;
        const QString certificate = dir.filePath(QStringLiteral("peer.crt"));
        const QString key = dir.filePath(QStringLiteral("peer.key"));
        QProcess openssl;
        // Needs the openssl command on the machine. The subjectAltName matches the peer's address,
        // so a host name mismatch cannot be what refuses the connection, and -nodes leaves the key
        // without a passphrase so that the peer can load it.
        openssl.start(QStringLiteral("openssl"),
            { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate });
        // Also false when the command could not be started, in which case there would be no exit
        // code worth reading.
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(openssl.exitCode(), 0);

        const test::TlsIdentity identity { certificate.toStdString(), key.toStdString() };
        // The identity is passed by pointer; declared first, it outlives the peer.
        LoopbackPeer peer(&identity);
        ApiFixture client(peer.baseAddress());
        // A token is stored so that there is something to withhold. The empty request list at the
        // end shows that the handshake failed before the token left the client.
        client.signIn(Json::parse(R"({"id":7})"), QStringLiteral("tok-never-sent"));
        std::optional<Failure> failure;
        const QString result = outcome(*client.api, QStringLiteral("getExamResults"), &failure);
        QVERIFY2(result.startsWith(QStringLiteral("fail SocketException: SSL handshake failed")), qPrintable(result));
        QCOMPARE(failure->kind(), Failure::Kind::Tls);
        QVERIFY(peer.requests().empty());
    }

    void unreadableCachedUser_data()
    {
        QTest::addColumn<QString>("stored");
        // The first text is not JSON at all. The second is well-formed with every bracket closed,
        // and is unreadable only for its 100,000 levels.
        QTest::newRow("not an object") << QStringLiteral("[not an object]");
        QTest::newRow("nested too deep") << QStringLiteral("{\"id\":1,\"x\":") + QString(100000, u'[')
                + QString(100000, u']') + u'}';
    }

    void unreadableCachedUser()
    {
        QFETCH(QString, stored);
        LoopbackPeer peer;
        peer.answer({ 200, R"({"exams":[],"submissionId":"s"})" });
        ApiFixture client(peer.baseAddress());
        // Written straight into the preferences, because saveUser() takes a Json value and could
        // not store a text that does not parse.
        client.preferences->setString(ApiService::userDataKey, stored);

        // The list treats it as no e-mail; an attempt refuses to start before any request.
        QCOMPARE(outcome(*client.api, QStringLiteral("getExams")), QStringLiteral("ok 0 exams"));
        // The target has no e-mail query, which is what the list sends when nobody is known.
        QCOMPARE(peer.lastRequest().target, std::string("/api/exams"));
        QVERIFY(outcome(*client.api, QStringLiteral("startExam")).startsWith(QStringLiteral("fail ")));
        // Still the one request of the exam list: the refused start sent nothing.
        QCOMPARE(peer.requests().size(), size_t(1));
        // The peer would have answered 200, which reads as true. False therefore comes from the
        // unreadable user, and it comes without an exception.
        QCOMPARE(outcome(*client.api, QStringLiteral("syncProgress")), QStringLiteral("ok false"));
    }
};

QTEST_GUILESS_MAIN(ApiResponsesTest)
#include "api_responses_test.moc"
