// The real korvane-devserver binary, on loopback with its own SQLite file, spoken to over HTTP.

#include "server_process.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <set>

using korvane::test::Json;
using korvane::test::Reply;
using korvane::test::ServerProcess;

namespace {

// The demo account of a server started without --demo-password. stateSurvivesRestart starts one
// with another password and expects this one to be refused there.
const std::string demoEmail = "eleve@korvane.test";
const std::string demoPassword = "korvane-demo";
// Sent in place of an answer for a question the client could not display;
// submissionGradesAutomaticTypes expects it to earn no points and to be shown as an empty answer.
const std::string invalidMarker = "__korvane_invalid_question__";

// Turns server text into a QString, so that a failing QCOMPARE prints both sides readably. A Json
// argument converts to std::string on the way in, which throws if the value is not text.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A failing request shows what came back.
QByteArray describe(const Reply& reply)
{
    return QByteArray::number(reply.status) + ' ' + QByteArray::fromStdString(reply.raw);
}

// Holds when the body is an object with a non-empty "error" text; the language itself is not
// examined. contains() comes first because operator[] on a const Json requires the key to exist.
bool isFrenchRefusal(const Reply& reply)
{
    return reply.body.is_object() && reply.body.contains("error") && reply.body["error"].is_string()
        && !reply.body["error"].get<std::string>().empty();
}

// Calendar days are compared in local time, since the UTC date can differ: 00:30 at UTC+1 is still
// 23:30 of the day before in UTC. Malformed text gives an invalid QDateTime.
QDateTime localTime(const Json& iso)
{
    return QDateTime::fromString(q(iso.get<std::string>()), Qt::ISODateWithMs).toLocalTime();
}

// The entry of a list whose key has this text form (ids are numbers in some exams, texts in others).
const Json* findById(const Json& list, const std::string& key, const std::string& id)
{
    // The result points into the list, which must outlive it, and is null when nothing matches. A
    // text id is compared without its JSON quotes and a number by its digits, so both 405 and
    // "405" are found as 405. The first match wins.
    for (const Json& entry : list) {
        if (entry.contains(key) && (entry[key].is_string() ? entry[key].get<std::string>() : entry[key].dump()) == id)
            return &entry;
    }
    return nullptr;
}

// The id and time are constant, so the stored incidents can be compared whole with those that were
// sent.
Json incidentRecord(const char* type, const char* details)
{
    return Json { { "id", "1767225600123456" }, { "type", type }, { "timestamp", "2026-01-01T00:00:00.123456Z" },
        { "details", details } };
}

} // namespace

// Both servers live for the whole run, so accounts and attempts pile up from one test to the next.
// Tests that write therefore mostly register students of their own and filter shared lists by
// submission id. The directory is declared before the servers and so is destroyed after them,
// while they may still use files in it.
class DevServerTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    std::unique_ptr<ServerProcess> _server; // default flags
    std::unique_ptr<ServerProcess> _updateServer; // --require-update --latest-version 2.0.0 --installer ...
    // The bytes of the installer file, kept to check its digest and download. Their 300000 bytes
    // make four full 64 KiB chunks and a shorter one of 37856, so an incomplete last chunk is
    // covered too.
    QByteArray _installer;
    // Session of the seeded student on the default server, set once by initTestCase.
    std::string _demoToken;
    // Numbers the students so that no two share an e-mail, which registration would refuse with
    // 409.
    int _students = 0;

    ServerProcess& server() { return *_server; }

    // A new student of the default server: its token, and its user record in *user.
    std::string newStudent(Json* user = nullptr)
    {
        // The counter is raised first, so the addresses begin with eleve1 and never meet the demo
        // account's, which has no number.
        const std::string email = "eleve" + std::to_string(++_students) + "@korvane.test";
        const Reply reply = server().post("/api/auth/register",
            Json {
                { "name", "Élève " + std::to_string(_students) }, { "email", email }, { "password", "motdepasse" } });
        // The QVERIFY macros leave a function with a plain return, which does not compile where a
        // value is returned. qFatal ends the whole run instead, since no later check makes sense
        // without the student.
        if (reply.status != 200)
            qFatal("registration failed: %s", describe(reply).constData());
        if (user)
            *user = reply.body["user"];
        return reply.body["sessionToken"].get<std::string>();
    }

    // Starts the exam, or resumes it when the student already has an ongoing attempt, and returns
    // the server's answer. Only for starts that must succeed; tests of refused starts post the
    // request themselves.
    Json start(const std::string& token, const std::string& examId, const Json& metadata = Json::object())
    {
        const Reply reply
            = server().post("/api/exam/start", Json { { "examId", examId }, { "clientMetadata", metadata } }, token);
        if (reply.status != 200)
            qFatal("start of %s failed: %s", examId.c_str(), describe(reply).constData());
        return reply.body;
    }

    // Needs no token. Each call fetches a fresh copy of the server's users, exams, attempts and
    // violations, so take a new one after a change.
    Json state() { return server().get("/dev/state").body; }

    // The attempt as the server holds it, or null.
    Json storedAttempt(const std::string& submissionId)
    {
        // findById points into this local copy, so the attempt is returned by value.
        const Json current = state();
        const Json* attempt = findById(current["attempts"], "submissionId", submissionId);
        return attempt ? *attempt : Json();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        // Each server gets its own data directory and log, so the two databases stay apart.
        _server = std::make_unique<ServerProcess>(
            _dir.filePath(QStringLiteral("default")), _dir.filePath(QStringLiteral("default.log")));
        QVERIFY2(_server->start(), qPrintable(_server->error()));

        // A pattern that shifts from one 64 KiB chunk to the next, so a chunk sent twice or out of place shows.
        for (int i = 0; i < 300000; ++i)
            _installer.append(
                static_cast<char>((static_cast<unsigned>(i) * 7919U + static_cast<unsigned>(i) / 251U) & 0xffU));
        // The spaces in the name are deliberate: the download address must carry them
        // percent-encoded, which the update tests check.
        const QString installerPath = _dir.filePath(QStringLiteral("Korvane Setup 2.0.0.exe"));
        QFile file(installerPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(_installer) == _installer.size());
        // Closing flushes the buffered bytes, so the server started next finds the complete file.
        file.close();
        _updateServer = std::make_unique<ServerProcess>(_dir.filePath(QStringLiteral("update")),
            _dir.filePath(QStringLiteral("update.log")),
            QStringList { QStringLiteral("--require-update"), QStringLiteral("--latest-version"),
                QStringLiteral("2.0.0"), QStringLiteral("--installer"), installerPath });
        QVERIFY2(_updateServer->start(), qPrintable(_updateServer->error()));

        // Takes part in the check that a new database accepts the default demo credentials. Each
        // login opens another session, so this token stays valid when other tests sign in.
        const Reply login
            = server().post("/api/auth/login", Json { { "email", demoEmail }, { "password", demoPassword } });
        QVERIFY2(login.status == 200, describe(login));
        _demoToken = login.body["sessionToken"].get<std::string>();
    }

    void cleanupTestCase()
    {
        // A pointer is still null if initTestCase stopped before creating that server. An exit
        // code of 0 is part of the test: the server must end in an orderly way when told to stop.
        if (_server)
            QCOMPARE(_server->stop(), 0);
        if (_updateServer)
            QCOMPARE(_updateServer->stop(), 0);
    }

    // Each row is one request and the status its refusal must have. The token column holds a word,
    // not a token, because the demo token is only looked up when the row runs.
    void refusalsCarryAFrenchError_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("token"); // none, unknown or demo
        QTest::addColumn<int>("status");

        // Ten requests that need a session; an empty body text stands for a request without
        // content.
        const struct {
            const char* method;
            const char* path;
            const char* body;
        } protectedRoutes[] = {
            { "POST", "/api/auth/verify", R"({"userId": 1})" },
            { "POST", "/api/auth/verify", "" },
            { "GET", "/api/exams?email=eleve%40korvane.test", "" },
            { "POST", "/api/exam/start",
                R"({"examId": "algo-bases", "name": "Salma", "email": "eleve@korvane.test"})" },
            { "POST", "/api/exam/sync", R"({"submissionId": "sub_x", "answers": {}})" },
            { "POST", "/api/exam/submit", R"({"submissionId": "sub_x", "answers": {}, "incidents": []})" },
            { "POST", "/api/exam/terminate", R"({"submissionId": "sub_x", "reason": "violation"})" },
            { "POST", "/api/exam/violation", R"({"submissionId": "sub_x", "type": "focus_lost"})" },
            { "GET", "/api/exam/results?submissionId=sub_x", "" },
            { "POST", "/api/auth/logout", "" },
        };
        for (const auto& route : protectedRoutes) {
            // Gives 20 rows, all expecting 401. The submission sub_x does not exist, yet no row
            // expects 404: the session must be checked before the submission is looked up.
            for (const char* token : { "none", "unknown" }) {
                // The "with body" part keeps the names of the two verify requests distinct, which
                // differ in nothing else.
                QTest::addRow("%s %s %s, %s token", route.method, route.path, route.body[0] ? "with body" : "", token)
                    << route.method << route.path << route.body << token << 401;
            }
        }
        // This row and the next expect the same status, so a wrong password and an unknown account
        // cannot be told apart by it.
        QTest::newRow("login, wrong password") << "POST"
                                               << "/api/auth/login"
                                               << R"({"email": "eleve@korvane.test", "password": "faux"})"
                                               << "none" << 401;
        QTest::newRow("login, unknown account") << "POST"
                                                << "/api/auth/login"
                                                << R"({"email": "personne@korvane.test", "password": "korvane-demo"})"
                                                << "none" << 401;
        QTest::newRow("login, body not JSON") << "POST"
                                              << "/api/auth/login"
                                              << "{email"
                                              << "none" << 400;
        // Valid JSON, but not an object, must be refused just like text that does not parse.
        QTest::newRow("login, body an array") << "POST"
                                              << "/api/auth/login"
                                              << "[1, 2]"
                                              << "none" << 400;
        // Nesting past 64 levels is refused before it becomes a value that is copied recursively.
        const QString deep = QString(100000, u'[') + QString(100000, u']');
        // The brackets balance, so the body is well-formed and its depth alone causes the refusal.
        // The second row sends the same nesting through a route that needs a session.
        QTest::newRow("login, body nested too deep")
            << "POST"
            << "/api/auth/login" << QStringLiteral(R"({"email": "eleve@korvane.test", "password": )") + deep + u'}'
            << "none" << 400;
        QTest::newRow("sync, answers nested too deep")
            << "POST"
            << "/api/exam/sync"
            << QStringLiteral(R"({"submissionId": "sub_x", "answers": {"1": )") + deep + QStringLiteral("}}") << "demo"
            << 400;
        // The session is valid but belongs to someone else than the body claims. Here that means
        // 401, while the start and list rows below expect 403 for a foreign id or e-mail.
        QTest::newRow("verify, another account's id") << "POST"
                                                      << "/api/auth/verify"
                                                      << R"({"userId": 999})"
                                                      << "demo" << 401;
        QTest::newRow("start, no exam id") << "POST"
                                           << "/api/exam/start"
                                           << "{}"
                                           << "demo" << 400;
        QTest::newRow("start, unknown exam") << "POST"
                                             << "/api/exam/start"
                                             << R"({"examId": "inconnu"})"
                                             << "demo" << 404;
        // Refused because of the exam itself: the demo student's list shows it as restricted.
        QTest::newRow("start, restricted exam") << "POST"
                                                << "/api/exam/start"
                                                << R"({"examId": "systemes-exploitation"})"
                                                << "demo" << 403;
        // The seeded attempt at this exam has ended, and an exam cannot be taken twice.
        QTest::newRow("start, completed exam") << "POST"
                                               << "/api/exam/start"
                                               << R"({"examId": "bdd-sql"})"
                                               << "demo" << 409;
        // The demo student could start this exam, so only the foreign id can cause the refusal. No
        // attempt may result: seededExamsCoverEveryStatusAndType still expects the exam to be new.
        QTest::newRow("start, another student's id") << "POST"
                                                     << "/api/exam/start"
                                                     << R"({"examId": "algo-bases", "userId": 999})"
                                                     << "demo" << 403;
        QTest::newRow("start, another student's e-mail") << "POST"
                                                         << "/api/exam/start"
                                                         << R"({"examId": "algo-bases", "email": "autre@korvane.test"})"
                                                         << "demo" << 403;
        QTest::newRow("exam list, another e-mail") << "GET"
                                                   << "/api/exams?email=autre%40korvane.test"
                                                   << ""
                                                   << "demo" << 403;
        // The submission does not exist either, yet 400 is expected: the shape of the body is
        // judged before the lookup. The next row sends a proper object and gets to the 404.
        QTest::newRow("sync, answers not an object") << "POST"
                                                     << "/api/exam/sync"
                                                     << R"({"submissionId": "sub_x", "answers": []})"
                                                     << "demo" << 400;
        QTest::newRow("sync, unknown submission") << "POST"
                                                  << "/api/exam/sync"
                                                  << R"({"submissionId": "sub_x", "answers": {}})"
                                                  << "demo" << 404;
        QTest::newRow("results, no submission id") << "GET"
                                                   << "/api/exam/results"
                                                   << ""
                                                   << "demo" << 400;
        QTest::newRow("unknown address") << "GET"
                                         << "/api/nulle-part"
                                         << ""
                                         << "none" << 404;
        // The address exists for POST, so the answer is 405 and not the 404 of an unknown address.
        QTest::newRow("wrong method") << "GET"
                                      << "/api/exam/start"
                                      << ""
                                      << "demo" << 405;
    }

    void refusalsCarryAFrenchError()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, token);
        QFETCH(int, status);
        // The unknown token has 64 lower-case hexadecimal characters like a real one, so it must
        // be refused because no session has it, not because of its form.
        const std::string bearer = token == QLatin1String("demo") ? _demoToken
            : token == QLatin1String("unknown")                   ? std::string(64, 'a')
                                                                  : std::string();
        const Reply reply = server().send(method.toStdString(), path.toStdString(), body.toStdString(), bearer);
        QVERIFY2(reply.status == status, describe(reply));
        QVERIFY2(isFrenchRefusal(reply), describe(reply));
    }

    // Only a request that names the loopback is answered: a web page whose own name resolves to
    // 127.0.0.1 sends that name, and must not read /dev/state (answer keys and all).
    void onlyLoopbackHostsAreAnswered_data()
    {
        // The lines are written out whole, so that rows can also leave the header away or send it
        // twice.
        QTest::addColumn<QByteArray>("hostLines"); // "%1" stands for the server's port
        QTest::addColumn<bool>("answered");

        const auto row = [](const char* name, const char* host, bool answered) {
            QTest::newRow(name) << QByteArray("Host: ") + host + "\r\n" << answered;
        };
        row("localhost", "localhost", true);
        row("localhost with the port", "localhost:%1", true);
        // Host names compare without regard to case.
        row("localhost in capitals", "LocalHost:%1", true);
        row("127.0.0.1", "127.0.0.1", true);
        row("127.0.0.1 with the port", "127.0.0.1:%1", true);
        row("elsewhere in 127/8", "127.42.0.255:%1", true);
        row("IPv6 loopback", "[::1]", true);
        row("IPv6 loopback with the port", "[::1]:%1", true);

        row("another site", "rebind.example", false);
        row("another site with the port", "rebind.example:%1", false);
        // This row and the next two rule out comparing only the beginning or only the end of the
        // name.
        row("a name that begins like localhost", "localhost.rebind.example:%1", false);
        row("a name under localhost", "evil.localhost:%1", false);
        row("a name that begins like the address", "127.0.0.1.rebind.example", false);
        row("localhost with a dot", "localhost.", false);
        row("outside 127/8", "128.0.0.1:%1", false);
        row("any address", "0.0.0.0:%1", false);
        // A part of an IPv4 address goes up to 255, so beginning with 127 is not enough; the rows
        // after it lack a part or leave one empty.
        row("a part past 255", "127.0.0.256", false);
        row("three parts", "127.0.0:%1", false);
        row("empty part", "127..0.1", false);
        row("another IPv6 address", "[::2]:%1", false);
        row("IPv4-mapped", "[::ffff:127.0.0.1]", false);
        // A port may be left out, but after a colon there must be one, and in digits.
        row("an empty port", "localhost:", false);
        row("a port that is no number", "localhost:80x", false);
        row("user part", "localhost@rebind.example", false);
        // Sends a Host header with nothing in it, unlike the row after it, which sends no such
        // header.
        row("empty", "", false);
        QTest::newRow("no Host at all") << QByteArray() << false;
        // Refused although the first of the two would be accepted on its own.
        QTest::newRow("two Hosts") << QByteArray("Host: localhost\r\nHost: rebind.example\r\n") << false;
    }

    void onlyLoopbackHostsAreAnswered()
    {
        QFETCH(QByteArray, hostLines);
        QFETCH(bool, answered);

        const QByteArray port = QByteArray::number(server().port());
        // Sent as raw text, because several rows need Host lines that an ordinary HTTP client
        // would not produce. Rows without %1 pass through replace() unchanged.
        const QByteArray answer = server().exchange(
            "GET /dev/state HTTP/1.1\r\n" + hostLines.replace("%1", port) + "Connection: close\r\n\r\n");
        const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
        QVERIFY2(bodyStart > 0, answer.constData());
        // With exceptions off, a body that is not JSON becomes a discarded value. It holds no key
        // and is no object, so the checks below fail with a message instead of a throw.
        const Json body = Json::parse(answer.mid(bodyStart + 4).toStdString(), nullptr, false);
        if (answered) {
            QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(200).constData());
            QVERIFY(body.contains("attempts"));
        } else {
            // 421 is the HTTP status for a request sent to a server that does not answer for the
            // named host.
            QVERIFY2(answer.startsWith("HTTP/1.1 421 "), answer.left(200).constData());
            // The refusal may hold nothing but its error text; a further key would mean that some
            // other data came along.
            QVERIFY2(body.is_object() && body.size() == 1 && body["error"].is_string(), answer.constData());
            // The state lists the demo student's e-mail, so the absence of this domain shows that
            // none of it was sent.
            QVERIFY(!answer.contains("@korvane.test"));
        }
    }

    // A refused request's body is never read as a next request on the same connection.
    void refusedBodyIsNeverANextRequest()
    {
        // A complete request with an accepted host, which would be answered with the state if it
        // were read on its own.
        const QByteArray smuggled = "GET /dev/state HTTP/1.1\r\nHost: localhost\r\n\r\n";
        // Content-Length covers exactly the inner request, so by the rules of HTTP it is the body
        // of the outer one, which names a host the server refuses.
        const QByteArray answer = server().exchange("POST /api/auth/login HTTP/1.1\r\nHost: rebind.example\r\n"
                                                    "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(smuggled.size()) + "\r\n\r\n" + smuggled);
        QVERIFY2(answer.startsWith("HTTP/1.1 421 "), answer.constData());
        // One status line means one answer: the leftover bytes were not taken for another request.
        QCOMPARE(answer.count("HTTP/1.1 "), 1);
        QVERIFY(!answer.contains("@korvane.test"));
    }

    void accountLifecycle()
    {
        // The spaces and capitals must be gone from the answer: the name is trimmed, and the
        // e-mail trimmed and put in lower case.
        const Reply registered = server().post("/api/auth/register",
            Json { { "name", "  Yassine Amrani " }, { "email", " Yassine.Amrani@Korvane.TEST " },
                { "password", "s3cret-yassine" } });
        QVERIFY2(registered.status == 200, describe(registered));
        const Json user = registered.body["user"];
        QVERIFY(user["id"].is_number_integer());
        QCOMPARE(q(user["name"]), QStringLiteral("Yassine Amrani"));
        QCOMPARE(q(user["email"]), QStringLiteral("yassine.amrani@korvane.test"));
        const std::string firstToken = registered.body["sessionToken"].get<std::string>();
        // 64 lower-case hexadecimal characters, that is 32 bytes. refusalsCarryAFrenchError builds
        // its unknown token to the same pattern.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(q(firstToken)).hasMatch());

        // In order: an address taken already, though written with other capitals; a name that is
        // empty once trimmed; an address without an at sign; a password of five characters; and no
        // name at all. Only the first is a conflict, the others are malformed.
        const struct {
            Json body;
            int status;
        } refusedRegistrations[] = {
            { Json { { "name", "Autre" }, { "email", "YASSINE.amrani@korvane.test" }, { "password", "motdepasse" } },
                409 },
            { Json { { "name", " " }, { "email", "a@korvane.test" }, { "password", "motdepasse" } }, 400 },
            { Json { { "name", "Sans arobase" }, { "email", "korvane.test" }, { "password", "motdepasse" } }, 400 },
            { Json { { "name", "Court" }, { "email", "court@korvane.test" }, { "password", "12345" } }, 400 },
            { Json { { "email", "b@korvane.test" }, { "password", "motdepasse" } }, 400 },
        };
        for (const auto& [body, status] : refusedRegistrations) {
            const Reply reply = server().post("/api/auth/register", body);
            QVERIFY2(reply.status == status && isFrenchRefusal(reply), describe(reply) + " for " + body.dump().c_str());
        }

        // The case of the e-mail does not matter at sign-in either, while the password is sent
        // exactly as registered.
        const Reply login = server().post(
            "/api/auth/login", Json { { "email", "yassine.AMRANI@korvane.test" }, { "password", "s3cret-yassine" } });
        QVERIFY2(login.status == 200, describe(login));
        const std::string secondToken = login.body["sessionToken"].get<std::string>();
        // A sign-in opens a session of its own and leaves the earlier one alone; the loop below
        // uses both tokens to show it.
        QVERIFY(secondToken != firstToken);
        QCOMPARE(login.body["user"], user);

        // Both sessions stay valid; the start-up form names the user, the profile form sends no body.
        for (const std::string& token : { firstToken, secondToken }) {
            // The id is accepted as a number and as text, so for user 7 both 7 and "7" must do.
            for (const Json& userId : { user["id"], Json(std::to_string(user["id"].get<int>())) }) {
                const Reply verified = server().post("/api/auth/verify", Json { { "userId", userId } }, token);
                QVERIFY2(verified.status == 200, describe(verified));
                QCOMPARE(verified.body["user"], user);
            }
            const Reply profile = server().post("/api/auth/verify", std::nullopt, token);
            QVERIFY2(profile.status == 200, describe(profile));
            QCOMPARE(profile.body["user"], user);
        }

        // The profile form may come without any length at all; it has no body then, and no wait.
        const QByteArray bare
            = server().exchange("POST /api/auth/verify HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                + QByteArray::fromStdString(firstToken) + "\r\nConnection: close\r\n\r\n");
        QVERIFY2(bare.startsWith("HTTP/1.1 200") && bare.contains("\"yassine.amrani@korvane.test\""), bare);

        // The demo account carries further profile fields, and they must appear directly in the
        // user object beside the name and the e-mail.
        const Reply demo = server().post("/api/auth/verify", std::nullopt, _demoToken);
        QCOMPARE(q(demo.body["user"]["email"]), q(demoEmail));
        QVERIFY(!demo.body["user"]["name"].get<std::string>().empty());
        QCOMPARE(q(demo.body["user"]["className"]), QStringLiteral("TC 2 A"));
        QVERIFY(demo.body["user"]["campus"].is_string());

        // The state shows the account but none of its secrets.
        const std::string state = server().get("/dev/state").raw;
        // The account must be present first, otherwise the missing secrets below would prove
        // nothing.
        QVERIFY(state.find("yassine.amrani@korvane.test") != std::string::npos);
        // The last entry is the plain word, so a key such as password_hash anywhere in the state
        // fails the test too.
        for (const std::string& secret :
            { std::string("s3cret-yassine"), firstToken, secondToken, std::string("password") })
            QVERIFY2(state.find(secret) == std::string::npos, secret.c_str());
    }

    // A sign-out revokes the session it comes with, and that one only: every later request with
    // its token is refused, as a second sign-out is; the student's other sessions go on.
    void logoutRevokesItsToken()
    {
        Json user;
        const std::string revoked = newStudent(&user);
        // A second sign-in with the password newStudent registers, so that the student has two
        // sessions and only one is revoked.
        const Reply login
            = server().post("/api/auth/login", Json { { "email", user["email"] }, { "password", "motdepasse" } });
        QVERIFY2(login.status == 200, describe(login));
        const std::string other = login.body["sessionToken"].get<std::string>();

        const Reply loggedOut = server().post("/api/auth/logout", std::nullopt, revoked);
        QVERIFY2(loggedOut.status == 200, describe(loggedOut));
        // Covers both forms of verify, a GET route and the repeated sign-out. The list is
        // evaluated in order, after the sign-out above has been answered.
        for (const Reply& refused : { server().post("/api/auth/verify", Json { { "userId", user["id"] } }, revoked),
                 server().post("/api/auth/verify", std::nullopt, revoked), server().get("/api/exams", {}, revoked),
                 server().post("/api/auth/logout", std::nullopt, revoked) }) {
            QVERIFY2(refused.status == 401, describe(refused));
            QVERIFY2(isFrenchRefusal(refused), describe(refused));
        }
        const Reply stillIn = server().post("/api/auth/verify", std::nullopt, other);
        QVERIFY2(stillIn.status == 200, describe(stillIn));
        QCOMPARE(stillIn.body["user"], user);
        // The server's log holds method, address and status of a request; stateSurvivesRestart
        // relies on the same form.
        QVERIFY(server().log().contains(QStringLiteral("POST /api/auth/logout 200")));
    }

    void seededExamsCoverEveryStatusAndType()
    {
        const Reply list = server().get("/api/exams", { { "email", demoEmail } }, _demoToken);
        QVERIFY2(list.status == 200, describe(list));
        // The statuses as the demo student sees them. The list must be read before this test
        // starts quiz-revision further down, which makes that exam ongoing.
        const std::map<std::string, std::string> expected { { "algo-bases", "new" }, { "python-atelier", "new" },
            { "reseaux-ip", "ongoing" }, { "bdd-sql", "completed" }, { "web-html-css", "completed" },
            { "securite-info", "completed" }, { "maths-discretes", "completed" },
            { "systemes-exploitation", "restricted" }, { "quiz-revision", "new" } };
        std::map<std::string, std::string> statuses;
        for (const Json& exam : list.body["exams"]) {
            const std::string id = exam["id"].get<std::string>();
            statuses[id] = exam["status"].get<std::string>();
            QVERIFY2(exam["title"].is_string() && exam["questionCount"].get<int>() > 0
                    && exam["durationMinutes"].get<int>() > 0,
                exam.dump().c_str());
            // An exam carries a submission id exactly when the student has an attempt at it.
            const bool attempted = statuses[id] == "ongoing" || statuses[id] == "completed";
            QVERIFY2(exam.contains("submissionId") == attempted, exam.dump().c_str());
        }
        // Comparing whole maps also catches an exam that is missing or one too many.
        QCOMPARE(statuses, expected);

        const Json& exams = list.body["exams"];
        const Json& sameDay = *findById(exams, "id", "algo-bases");
        QCOMPARE(localTime(sameDay["scheduledStartTime"]).date(), localTime(sameDay["scheduledEndTime"]).date());
        QVERIFY(localTime(sameDay["scheduledStartTime"]) < localTime(sameDay["scheduledEndTime"]));
        const Json& acrossMidnight = *findById(exams, "id", "python-atelier");
        // The start day plus one must be the end day, both in local time; in UTC the two could
        // fall on the same date.
        QCOMPARE(localTime(acrossMidnight["scheduledStartTime"]).date().addDays(1),
            localTime(acrossMidnight["scheduledEndTime"]).date());
        const Json& unscheduled = *findById(exams, "id", "quiz-revision");
        // An exam without a schedule leaves the keys out instead of sending null.
        QVERIFY(!unscheduled.contains("scheduledStartTime") && !unscheduled.contains("scheduledEndTime"));

        // Every question type, in plain text and in markup; and a quiz the client cannot fully show.
        std::set<std::string> types;
        bool plain = false;
        bool markup = false;
        // Wants a letter right after the opening bracket or its slash, and a closing bracket
        // later. A comparison such as "i < n" therefore does not count as markup.
        const QRegularExpression tag(QStringLiteral("</?[a-zA-Z][^>]*>"));
        // Read from the state because it holds the questions of all exams, while a student gets
        // them only by starting one.
        const Json current = state();
        for (const Json& exam : current["exams"]) {
            for (const Json& entry : exam["questions"]) {
                const Json& question = entry["question"];
                // Some questions are malformed on purpose and may lack a type.
                if (question.contains("type"))
                    types.insert(question["type"].get<std::string>());
                (tag.match(q(question["text"])).hasMatch() ? markup : plain) = true;
            }
        }
        for (const char* type : { "mcq", "true_false", "short_answer", "fill_blank", "matching", "coding", "tracing",
                 "debugging", "scenario" })
            QVERIFY2(types.count(type) == 1, type);
        QVERIFY(plain && markup);
        // Starting the quiz is the only way to see the questions as the client receives them. This
        // leaves an ongoing attempt of the demo student behind.
        const Json quiz = start(_demoToken, "quiz-revision");
        const Json& firstQuestion = quiz["questions"][0];
        // A multiple-choice question with fewer than two options leaves nothing to choose from,
        // which is what brings up the client's fallback.
        QVERIFY2(firstQuestion["type"] == "mcq" && firstQuestion["options"].size() < 2, firstQuestion.dump().c_str());

        // The ongoing exam resumes the seeded attempt with its saved answers and the time it has left.
        const Json ongoing = start(_demoToken, "reseaux-ip");
        // The same submission id as in the list shows that the start resumed the attempt instead
        // of making a new one.
        QCOMPARE(ongoing["submissionId"], (*findById(exams, "id", "reseaux-ip"))["submissionId"]);
        // Answers are keyed by the question id as text. The answer to 303 is an object, as a
        // matching question's answer is a set of pairs.
        QCOMPARE(q(ongoing["savedAnswers"]["301"]), QStringLiteral("254"));
        QVERIFY(ongoing["savedAnswers"]["303"].is_object());
        const int remaining = ongoing["remainingSeconds"].get<int>();
        // The bound is 45 minutes less the 12 the seeded attempt has already used, so at most 1980
        // seconds. Time since the seeding lowers it further, hence a range and not one value.
        QVERIFY2(remaining > 0 && remaining <= (45 - 12) * 60, QByteArray::number(remaining));
    }

    // One completed exam of the demo student for each state a result can be in.
    void seededResultsCoverEveryState_data()
    {
        QTest::addColumn<QString>("examId");
        QTest::addColumn<QString>("status");
        QTest::newRow("graded") << "bdd-sql"
                                << "graded";
        QTest::newRow("pending correction") << "web-html-css"
                                            << "pending_correction";
        QTest::newRow("pending release") << "securite-info"
                                         << "pending_release";
        QTest::newRow("correction failed") << "maths-discretes"
                                           << "correction_failed";
    }

    void seededResultsCoverEveryState()
    {
        QFETCH(QString, examId);
        QFETCH(QString, status);
        // Asks without the e-mail parameter, which is optional: the token alone says whose list it
        // is.
        const Reply list = server().get("/api/exams", {}, _demoToken);
        const Json& exam = *findById(list.body["exams"], "id", examId.toStdString());
        const std::string submissionId = exam["submissionId"].get<std::string>();
        const Reply results
            = server().get("/api/exam/results", { { "submissionId", submissionId }, { "userId", "1" } }, _demoToken);
        QVERIFY2(results.status == 200, describe(results));
        QCOMPARE(q(results.body["status"]), status);
        QCOMPARE(q(results.body["exam"]["title"]), q(exam["title"]));
        // Until the results are out the student gets a message and no corrections. The remaining
        // checks hold for the graded exam only.
        if (status != QLatin1String("graded")) {
            QVERIFY(results.body["message"].is_string() && !results.body["message"].get<std::string>().empty());
            QVERIFY(!results.body.contains("corrections"));
            return;
        }
        // 2 (choice) + 0 (true/false) + 2 of 3 and 4 of 4 (teacher) + 2 of 4 (two pairs of four) = 10 of 14.
        QCOMPARE(results.body["submission"]["aiScore"].get<double>(), 71.43);
        const Json& corrections = results.body["corrections"];
        QCOMPARE(corrections.size(), exam["questionCount"].get<std::size_t>());
        const Json& matching = *findById(corrections, "questionId", "405");
        QVERIFY(matching["isPartial"] == true && matching["pointsEarned"] == 2 && matching["maxPoints"] == 4);
        // The answer to a matching question is given as JSON text, with the pairs in the order the
        // client sent. rfind with position 0 tests whether the text begins this way.
        QVERIFY(matching["userAnswer"].get<std::string>().rfind("{\"CREATE TABLE\"", 0) == 0);
        // Points between none and the maximum mark an answer as partial, when a teacher gives them
        // just as for automatic grading.
        const Json& byTeacher = *findById(corrections, "questionId", "403");
        QVERIFY(byTeacher["isPartial"] == true && byTeacher["pointsEarned"] == 2 && byTeacher["feedback"].is_string());
    }

    void startSyncAndResume()
    {
        Json user;
        const std::string token = newStudent(&user);
        const Json metadata
            = Json { { "virtualization", Json { { "isVirtualMachine", true }, { "vendor", "VMware" } } } };
        const Json first = start(token, "algo-bases", metadata);
        const std::string submissionId = first["submissionId"].get<std::string>();
        QVERIFY(!submissionId.empty());
        // A new attempt begins with its full 30 minutes, exactly; only a resumed one may have
        // less.
        QCOMPARE(first["remainingSeconds"].get<int>(), 30 * 60);
        QCOMPARE(first["savedAnswers"], Json::object());
        // The server's clock travels with every start; a sync time only once one was accepted.
        QVERIFY(!first.contains("lastSyncedAt"));
        const QDateTime firstServerTime = localTime(first["serverTime"]);
        // Both clocks are those of this machine, so a minute leaves room for a slow run while a
        // wrong time zone would still show.
        QVERIFY2(qAbs(firstServerTime.secsTo(QDateTime::currentDateTime())) < 60, first.dump().c_str());
        QCOMPARE(q(first["exam"]["title"]), QStringLiteral("Algorithmique : les bases"));
        QCOMPARE(first["questions"].size(), std::size_t { 6 });
        for (const Json& question : first["questions"]) {
            // The permitted keys are listed, not the forbidden ones, so that any new field sent to
            // the student fails here until someone allows it.
            for (const auto& [key, value] : question.items())
                QVERIFY2(
                    key == "id" || key == "type" || key == "text" || key == "options", key.c_str()); // no answer key
        }

        // Key order is the client's own: 106 before 101 must come back that way.
        const Json answers
            = Json::parse(R"json({"106": {"Pile": "empiler / dépiler"}, "101": "O(log n)", "103": ""})json");
        // Names the student's own id along with the token, which must be accepted.
        const Reply synced = server().post("/api/exam/sync",
            Json { { "submissionId", submissionId }, { "answers", answers }, { "userId", user["id"] } }, token);
        QVERIFY2(synced.status == 200, describe(synced));

        const Json again = start(token, "algo-bases");
        QCOMPARE(q(again["submissionId"]), q(submissionId));
        // Compared as text, so the order of the keys counts. That is why Json is ordered_json
        // throughout: the default type would sort them.
        QCOMPARE(q(again["savedAnswers"].dump()), q(answers.dump()));
        // The time reported on resuming must be the one the sync itself returned, not the time of
        // the new start.
        QCOMPARE(q(again["lastSyncedAt"]), q(synced.body["savedAt"]));
        QVERIFY(localTime(again["lastSyncedAt"]).isValid());
        QVERIFY(localTime(again["lastSyncedAt"]) <= localTime(again["serverTime"]));
        const int remaining = again["remainingSeconds"].get<int>();
        // The clock runs on between two starts: the rest must be under the full 1800 seconds, yet
        // by less than a minute.
        QVERIFY2(remaining < 30 * 60 && remaining > 30 * 60 - 60, QByteArray::number(remaining));

        const Reply list = server().get("/api/exams", {}, token);
        const Json& summary = *findById(list.body["exams"], "id", "algo-bases");
        QVERIFY(summary["status"] == "ongoing" && summary["submissionId"] == submissionId);

        // Another student can neither write into this attempt nor read it.
        const std::string intruder = newStudent();
        QCOMPARE(server()
                     .post("/api/exam/sync", Json { { "submissionId", submissionId }, { "answers", Json::object() } },
                         intruder)
                     .status,
            403);
        QCOMPARE(server().get("/api/exam/results", { { "submissionId", submissionId } }, intruder).status, 403);
        // 403 and not 404 shows that the submission was found and refused for its owner. The check
        // of the stored answers below shows that these requests changed nothing.
        QCOMPARE(server().post("/api/exam/submit", Json { { "submissionId", submissionId } }, intruder).status, 403);

        const Json attempt = storedAttempt(submissionId);
        // Both starts are recorded on the one attempt, the first with the metadata sent along; the
        // refused requests added no entry.
        QCOMPARE(attempt["starts"].size(), std::size_t { 2 });
        QCOMPARE(attempt["starts"][0]["clientMetadata"], metadata);
        QCOMPARE(attempt["answers"].dump(), answers.dump());
    }

    void submissionGradesAutomaticTypes()
    {
        const std::string token = newStudent();
        const std::string submissionId = start(token, "algo-bases")["submissionId"].get<std::string>();
        // One answer per question, chosen to cover each outcome: full, partial and no points, and
        // a question the client could not show. The table below holds the points expected for
        // each.
        const Json answers = Json { { "101", "O(log n)" }, { "102", "Arbre binaire" }, { "103", "Vrai" },
            { "104", invalidMarker }, { "105", "3" },
            { "106",
                Json { { "Pile", "empiler / dépiler" }, { "File", "enfiler / défiler" },
                    { "Tableau", "insertion après un nœud" } } } };
        const Json incidents = Json::array({ incidentRecord("focus_lost", "Perte de focus (Switch application)") });
        const Json body = Json { { "submissionId", submissionId }, { "answers", answers }, { "incidents", incidents } };
        const Reply submitted = server().post("/api/exam/submit", body, token);
        QVERIFY2(submitted.status == 200, describe(submitted));
        // Every question here can be graded without a teacher, so the result is final at once.
        QCOMPARE(q(submitted.body["resultStatus"]), QStringLiteral("graded"));
        // The receipt names what was stored: the canonical text's SHA-256, as another JSON writer
        // (sorted keys, no whitespace, UTF-8 left as is) gives it for these answers.
        const Json receipt = Json { { "answers", 6 },
            { "digest", "1ed7e271582d3836b03d2f73049554e5b7c695f5b4bdd74bcd54fc446ab234cc" } };
        QCOMPARE(submitted.body["receipt"], receipt);

        const Reply results = server().get("/api/exam/results", { { "submissionId", submissionId } }, token);
        QVERIFY2(results.status == 200, describe(results));
        QCOMPARE(q(results.body["status"]), QStringLiteral("graded"));
        // 2 + 0 + 1 + 0 + 2 + 2 points make 7, and 7 / 12 is 58.333... percent, rounded to two
        // decimals.
        QCOMPARE(results.body["submission"]["aiScore"].get<double>(), 58.33); // 7 of 12 points
        const struct {
            const char* id;
            double points;
            bool correct;
            bool partial;
        } expected[] = {
            { "101", 2, true, false }, // the right choice
            { "102", 0, false, false }, // a wrong choice
            { "103", 1, true, false }, // true/false
            { "104", 0, false, false }, // the client could not show it
            { "105", 2, true, false }, // tracing
            { "106", 2, false, true }, // two pairs of four
        };
        const Json& corrections = results.body["corrections"];
        QCOMPARE(corrections.size(), std::size_t { 6 });
        for (const auto& row : expected) {
            const Json* correction = findById(corrections, "questionId", row.id);
            QVERIFY2(correction, row.id);
            QVERIFY2((*correction)["pointsEarned"].get<double>() == row.points
                    && (*correction)["isCorrect"] == row.correct && (*correction)["isPartial"] == row.partial
                    && (*correction)["feedback"].is_string(),
                correction->dump().c_str());
        }
        // The marker itself must not reach the student; the answer reads as empty.
        QCOMPARE(q((*findById(corrections, "questionId", "104"))["userAnswer"]), QString());
        // The expected pairs of a matching question are sent as JSON text too, beginning with the
        // exam's first pair.
        QVERIFY((*findById(corrections, "questionId", "106"))["correctAnswer"].get<std::string>().rfind("{\"Pile\"", 0)
            == 0);

        // A repeated submission changes nothing; the ended attempt takes no more answers and cannot restart.
        const Reply repeated = server().post(
            "/api/exam/submit", Json { { "submissionId", submissionId }, { "answers", Json::object() } }, token);
        // Success and not a conflict, so a client that never got the first answer can simply send
        // the submission again.
        QVERIFY2(repeated.status == 200 && repeated.body["resultStatus"] == "graded", describe(repeated));
        // Its receipt is that of the answers the first one stored, not of the empty map it carried.
        QCOMPARE(repeated.body["receipt"], receipt);
        QCOMPARE(server()
                     .post("/api/exam/sync", Json { { "submissionId", submissionId }, { "answers", answers } }, token)
                     .status,
            409);
        QCOMPARE(server().post("/api/exam/start", Json { { "examId", "algo-bases" } }, token).status, 409);
        const Json attempt = storedAttempt(submissionId);
        // The repeated submission carried an empty map, so these are still the answers of the
        // first.
        QCOMPARE(attempt["answers"], answers);
        QCOMPARE(attempt["incidents"], incidents);
        const Reply list = server().get("/api/exams", {}, token);
        QCOMPARE(q((*findById(list.body["exams"], "id", "algo-bases"))["status"]), QStringLiteral("completed"));

        // Text and code wait for a teacher; the choice beside them is graded at once.
        const std::string pendingId = start(token, "python-atelier")["submissionId"].get<std::string>();
        // Five written answers and, in py-6, one choice. The value of the written ones does not
        // matter, as nobody has graded them yet.
        const Json written = Json { { "py-1", "def moyenne(notes):\n    return sum(notes) / len(notes)\n" },
            { "py-2", "def voyelles(mot):\n    return 0\n" }, { "py-3", "Le tuple est immuable." }, { "py-4", "len" },
            { "py-5", "Un dictionnaire pour le stock." }, { "py-6", "def" } };
        const Reply pending = server().post("/api/exam/submit",
            Json { { "submissionId", pendingId }, { "answers", written }, { "incidents", Json::array() } }, token);
        // A single ungraded question is enough to keep the whole result pending.
        QVERIFY2(pending.status == 200 && pending.body["resultStatus"] == "pending_correction", describe(pending));
        const Reply pendingResults = server().get("/api/exam/results", { { "submissionId", pendingId } }, token);
        QCOMPARE(q(pendingResults.body["status"]), QStringLiteral("pending_correction"));
        QVERIFY(pendingResults.body["message"].is_string() && !pendingResults.body.contains("corrections"));
        const Json stored = storedAttempt(pendingId);
        // A percentage needs the points of every question, so there is none yet, although py-6
        // already has its own.
        QVERIFY(stored["score"].is_null());
        for (const Json& correction : stored["corrections"]) {
            // The choice is marked as graded automatically, the rest as pending; correctness and
            // points are looked at for the choice alone.
            const bool choice = correction["questionId"] == "py-6";
            QCOMPARE(q(correction["gradedBy"]), choice ? QStringLiteral("auto") : QStringLiteral("pending"));
            if (choice)
                QVERIFY(correction["isCorrect"] == true && correction["pointsEarned"] == 1);
        }
        // The correction keeps the code the exam gave the student to begin with. The first 16
        // characters reach up to the parameter name.
        QCOMPARE(q((*findById(stored["corrections"], "questionId", "py-2"))["initialCode"]).left(16),
            QStringLiteral("def voyelles(mot"));
    }

    void terminationAndViolationsAreStored()
    {
        const std::string token = newStudent();
        const std::string submissionId = start(token, "web-html-css")["submissionId"].get<std::string>();
        // The null fields matter: the metadata must come back unchanged, with these keys still
        // there and not dropped or filled in.
        const Json snapshot = Json::parse(R"({"platform": "windows", "timestamp": "2026-01-01T10:00:00.000",
            "foreground": {"pid": 4242, "title": "Discord"}, "displays": [{"id": 0, "name": null, "width": 1920,
            "height": 1080, "scaleFactor": null, "visibleX": null, "visibleY": null, "visibleWidth": null,
            "visibleHeight": null}]})");
        const Reply violation = server().post("/api/exam/violation",
            Json { { "submissionId", submissionId }, { "type", "focus_lost" },
                { "details", "Perte de focus (Switch application)" }, { "metadata", snapshot } },
            token);
        QVERIFY2(violation.status == 200, describe(violation));

        const Json incidents = Json::array({ incidentRecord("focus_lost", "Perte de focus (Switch application)") });
        // A termination carries the answers and incidents itself, so what was written since the
        // last sync is not lost.
        const Json body
            = Json { { "submissionId", submissionId }, { "reason", "quit" }, { "details", "Student quit the exam" },
                  { "answers", Json { { "web-1", "<a>" } } }, { "incidents", incidents } };
        const Reply terminated = server().post("/api/exam/terminate", body, token);
        QVERIFY2(terminated.status == 200 && terminated.body["status"] == "terminated", describe(terminated));
        // The parentheses are needed: the preprocessor would otherwise split the macro's arguments
        // at the commas inside the braces. Json(...) does the same job further down.
        QCOMPARE(terminated.body["receipt"],
            (Json {
                { "answers", 1 }, { "digest", "d10938f3ea9d33233e19e3acd6347a0a60e03d73960f0b857e560a948af93c84" } }));
        QCOMPARE(server().post("/api/exam/terminate", body, token).status, 200); // a retry after a lost answer
        // Repeating the termination is fine, but a submission cannot turn a terminated attempt
        // into a submitted one.
        QCOMPARE(server().post("/api/exam/submit", Json { { "submissionId", submissionId } }, token).status, 409);
        // The snapshot of a violation may arrive after the exam has ended.
        QCOMPARE(server()
                     .post("/api/exam/violation",
                         Json { { "submissionId", submissionId }, { "type", "screenshot_attempt" },
                             { "details", "Tentative de capture d'écran" }, { "metadata", Json::object() } },
                         token)
                     .status,
            200);

        const Json current = state();
        const Json& attempt = *findById(current["attempts"], "submissionId", submissionId);
        QCOMPARE(q(attempt["status"]), QStringLiteral("terminated"));
        QCOMPARE(attempt["termination"], Json({ { "reason", "quit" }, { "details", "Student quit the exam" } }));
        QCOMPARE(attempt["answers"], body["answers"]);
        QCOMPARE(attempt["incidents"], incidents);
        // The server is shared, so the state also holds reports from other tests; only those for
        // this attempt are kept.
        std::vector<Json> reports;
        for (const Json& report : current["violations"]) {
            if (report["submissionId"] == submissionId)
                reports.push_back(report);
        }
        QCOMPARE(reports.size(), std::size_t { 2 });
        // Reports come in the order they were received, so the first is the one sent before the
        // exam ended.
        QCOMPARE(reports[0]["metadata"], snapshot);
        QCOMPARE(q(reports[1]["type"]), QStringLiteral("screenshot_attempt"));
        const Reply results = server().get("/api/exam/results", { { "submissionId", submissionId } }, token);
        // A terminated attempt is corrected like a submitted one, and waits for a teacher in the
        // same way.
        QCOMPARE(q(results.body["status"]), QStringLiteral("pending_correction"));
    }

    // The violations already reported come back with a resumed attempt, so that a warning given
    // before a restart still counts; a report of the client being closed is not a violation.
    void resumedAttemptCarriesItsViolationCount()
    {
        const std::string token = newStudent();
        const Json first = start(token, "algo-bases");
        const std::string submissionId = first["submissionId"].get<std::string>();
        QVERIFY2(first["violationCount"].is_number_integer(), first.dump().c_str());
        // A new attempt must report the number 0 rather than leave the field out. The next line
        // resumes without any report and must still get 0.
        QCOMPARE(first["violationCount"].get<int>(), 0);
        QCOMPARE(start(token, "algo-bases")["violationCount"].get<int>(), 0);

        // Another student's reports on the same exam belong to another attempt.
        const std::string other = newStudent();
        const std::string otherId = start(other, "algo-bases")["submissionId"].get<std::string>();
        // The QVERIFY2 inside leaves only the lambda; a failure is recorded, but the test goes on
        // to its next line.
        const auto report = [this](const std::string& who, const std::string& id, const char* type) {
            const Reply reply = server().post("/api/exam/violation",
                Json { { "submissionId", id }, { "type", type }, { "details", "x" }, { "metadata", Json::object() } },
                who);
            QVERIFY2(reply.status == 200, describe(reply));
        };
        report(other, otherId, "focus_lost");
        report(token, submissionId, "fullscreen_exit");
        // Reported like the others and stored, but not counted: two reports so far give a count of
        // 1.
        report(token, submissionId, "session_end");
        const Json resumed = start(token, "algo-bases");
        QVERIFY(resumed["resumed"] == true);
        QCOMPARE(resumed["violationCount"].get<int>(), 1);
        // The state must show the same count as the start request, both for this student and,
        // below, for the other one.
        QCOMPARE(storedAttempt(submissionId)["violationCount"].get<int>(), 1);

        report(token, submissionId, "focus_lost");
        QCOMPARE(start(token, "algo-bases")["violationCount"].get<int>(), 2);
        QCOMPARE(storedAttempt(submissionId)["violationCount"].get<int>(), 2);
        // The other student's single report is still the only one on that attempt, so the counts
        // did not run together.
        QCOMPARE(storedAttempt(otherId)["violationCount"].get<int>(), 1);
    }

    void stateSurvivesRestart()
    {
        // Its own directory guarantees a new database for the first start and keeps the changed
        // demo password away from the other tests.
        const QString dataDir = _dir.filePath(QStringLiteral("restart"));
        const QString logFile = _dir.filePath(QStringLiteral("restart.log"));
        const std::string password = "s3cret-restart";
        std::string token;
        std::string submissionId;
        std::size_t seededAttempts = 0;
        QString firstLog;
        {
            // The block ends the first process before the second opens the same database.
            ServerProcess first(dataDir, logFile);
            QVERIFY2(first.start(), qPrintable(first.error()));
            QVERIFY(first.log().contains(QStringLiteral("(new database, seeded)")));
            const Reply registered = first.post("/api/auth/register",
                Json { { "name", "Nadia" }, { "email", "nadia@korvane.test" }, { "password", password } });
            QVERIFY2(registered.status == 200, describe(registered));
            token = registered.body["sessionToken"].get<std::string>();
            // Counted before the student starts an exam, so the total after the restart must be
            // exactly one higher.
            seededAttempts = first.get("/dev/state").body["attempts"].size();
            const Reply started = first.post("/api/exam/start", Json { { "examId", "algo-bases" } }, token);
            submissionId = started.body["submissionId"].get<std::string>();
            QCOMPARE(
                first
                    .post("/api/exam/sync",
                        Json { { "submissionId", submissionId }, { "answers", Json { { "101", "O(n)" } } } }, token)
                    .status,
                200);
            QCOMPARE(first.stop(), 0);
            // Copied after the stop, when the log is complete, because the second server is given
            // the same log file.
            firstLog = first.log();
        }

        ServerProcess second(dataDir, logFile, { QStringLiteral("--demo-password"), QStringLiteral("nouveau-mdp") });
        QVERIFY2(second.start(), qPrintable(second.error()));
        QVERIFY(second.log().contains(QStringLiteral("(existing database)")));
        // The token was issued by the first process, so sessions must be read from the database
        // and not just held in memory.
        QCOMPARE(second.post("/api/auth/verify", std::nullopt, token).status, 200);
        QCOMPARE(
            second.post("/api/auth/login", Json { { "email", "nadia@korvane.test" }, { "password", password } }).status,
            200);
        const Reply resumed = second.post("/api/exam/start", Json { { "examId", "algo-bases" } }, token);
        // The start finds the attempt from before the restart, with the synced answer in it.
        QCOMPARE(q(resumed.body["submissionId"]), q(submissionId));
        QCOMPARE(resumed.body["savedAnswers"], Json({ { "101", "O(n)" } }));
        const Json current = second.get("/dev/state").body;
        QCOMPARE(current["users"].size(), std::size_t { 2 }); // the demo student, not seeded twice, and Nadia
        // The seeded attempts plus the new student's one: a second seeding would show as more.
        QCOMPARE(current["attempts"].size(), seededAttempts + 1);
        // The demo password given at this start replaces the old one.
        QCOMPARE(
            second.post("/api/auth/login", Json { { "email", demoEmail }, { "password", "nouveau-mdp" } }).status, 200);
        QCOMPARE(
            second.post("/api/auth/login", Json { { "email", demoEmail }, { "password", demoPassword } }).status, 401);
        QCOMPARE(second.stop(), 0);

        // One line per request, and no password or token in any of them.
        const QString log = firstLog + second.log();
        // The line breaks on both sides make this a test of the whole line: nothing may follow the
        // status or come before the method.
        QVERIFY(log.contains(QStringLiteral("\nPOST /api/auth/register 200\n")));
        QVERIFY(log.contains(QStringLiteral("\nPOST /api/exam/sync 200\n")));
        QVERIFY(!log.contains(q(password)));
        QVERIFY(!log.contains(q(token)));
    }

    void updatePolicyFollowsFlags_data()
    {
        QTest::addColumn<bool>("updateServer");
        QTest::addColumn<QString>("currentVersion");
        QTest::addColumn<bool>("requireUpdate");
        QTest::addColumn<QString>("latestVersion");
        // KORVANE_VERSION is set by the build and must be a string literal. It also has to stay
        // below 2.0.0, or the row "required, older version" no longer tests an older one.
        const QString buildVersion = QStringLiteral(KORVANE_VERSION);
        QTest::newRow("defaults, this version") << false << buildVersion << false << buildVersion;
        // Without --require-update even an outdated client may go on; the server only tells it the
        // latest version.
        QTest::newRow("defaults, older version") << false << QStringLiteral("0.9.0") << false << buildVersion;
        QTest::newRow("required, older version") << true << buildVersion << true << QStringLiteral("2.0.0");
        QTest::newRow("required, numbers compared as numbers")
            << true << QStringLiteral("1.10.3") << true << QStringLiteral("2.0.0");
        QTest::newRow("required, the latest version")
            << true << QStringLiteral("2.0.0") << false << QStringLiteral("2.0.0");
        QTest::newRow("required, a newer version")
            << true << QStringLiteral("2.0.1") << false << QStringLiteral("2.0.0");
        // As text "10.0" would sort before "2.0.0"; as numbers 10 is above 2, so no update is
        // required. It also compares two parts with three.
        QTest::newRow("required, a two-digit major")
            << true << QStringLiteral("10.0") << false << QStringLiteral("2.0.0");
    }

    void updatePolicyFollowsFlags()
    {
        QFETCH(bool, updateServer);
        QFETCH(QString, currentVersion);
        QFETCH(bool, requireUpdate);
        QFETCH(QString, latestVersion);
        ServerProcess& target = updateServer ? *_updateServer : server();
        // No token: the check runs before anyone signs in.
        const Reply reply = target.get(
            "/api/app/version", { { "platform", "windows" }, { "currentVersion", currentVersion.toStdString() } });
        QVERIFY2(reply.status == 200, describe(reply));
        QCOMPARE(reply.body["requireUpdate"].get<bool>(), requireUpdate);
        QCOMPARE(q(reply.body["latestVersion"]), latestVersion);
        QVERIFY(reply.body["message"].is_string());
        // The default server was given no installer, so it has neither an address nor a digest to
        // offer.
        if (!updateServer) {
            QVERIFY(!reply.body.contains("downloadUrl") && !reply.body.contains("installerSha256"));
            return;
        }
        QCOMPARE(q(reply.body["installerSha256"]),
            QString::fromLatin1(QCryptographicHash::hash(_installer, QCryptographicHash::Sha256).toHex()));
        // arg() fills only the lowest-numbered marker. So %1 becomes the port, and %20, which Qt
        // would read as marker 20, stays as the encoded space.
        QCOMPARE(q(reply.body["downloadUrl"]),
            QStringLiteral("http://127.0.0.1:%1/downloads/Korvane%20Setup%202.0.0.exe").arg(target.port()));
    }

    void installerDownloadMatchesItsDigest()
    {
        httplib::Client client("127.0.0.1", _updateServer->port());
        // The path is already percent-encoded and must go out exactly as written.
        client.set_url_encode(false);
        const auto download = client.Get("/downloads/Korvane%20Setup%202.0.0.exe");
        // The result is empty when no answer arrived at all, so it is tested before its status is
        // read.
        QVERIFY(download && download->status == 200);
        QCOMPARE(download->get_header_value("Content-Length"), std::to_string(_installer.size()));
        // QVERIFY instead of QCOMPARE, because printing 300000 differing bytes would help nobody.
        QVERIFY(QByteArray::fromStdString(download->body) == _installer);

        // Only the configured file is offered; any other name gets the usual JSON refusal.
        const auto other = client.Get("/downloads/autre.exe");
        QVERIFY(other && other->status == 404);
        QVERIFY(Json::parse(other->body, nullptr, false).contains("error"));
        // The same address on the default server, which has no installer, must not exist.
        const auto none = server().get("/downloads/Korvane%20Setup%202.0.0.exe");
        QCOMPARE(none.status, 404);
    }
};

// Runs on a QCoreApplication, so no display is needed. The include below brings in the meta-object
// code, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(DevServerTest)
#include "devserver_test.moc"
