/*
 * Checks what the client sends, byte for byte, and what it keeps between requests. A LoopbackPeer
 * records the requests that reach it while the ApiFixture exposes the preferences and the secret
 * store behind the client, so a test can compare both sides after a call. A client gets its
 * credentials through signIn(), or through a login whose scripted answer carries them. An answer
 * given to the peer stays in force until the next one replaces it, so several calls can share it.
 * The later tests follow the token through its life: rotation, a failing or slow vault, sign-out,
 * redirects and the console.
 */
#include "support/api_fixture.h"
#include "support/console_capture.h"
#include "support/loopback_peer.h"
#include "support/wait_for.h"
#include "utils/failure.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>

namespace korvane {

using test::ApiFixture;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::RecordedRequest;

namespace {

// The token, the password and the ANSWER-TEXT inside kAnswers are distinctive on purpose:
// secretsNeverReachTheConsole() looks for them in the captured lines.
const QString kToken = QStringLiteral("tok-123-secret");
const QString kPassword = QStringLiteral("p@ss wörd");
// The plus sign in the address matters in a query, where a bare + can be read as a space. The id
// is a number here, while the bodies carry it as text.
const Json kUser = Json::parse(R"({"id":7,"name":"Élodie","email":"eleve+1@ecole.ma","className":"2BAC SM"})");
// The keys are out of alphabetical order at both levels. The bodies are compared as text, so a
// client that sorted them would fail.
const Json kAnswers = Json::parse(R"({"q2":{"b":"ANSWER-TEXT","a":"y"},"q1":"A"})");

using Operation = std::function<QCoro::Task<>(ApiService&)>;

// Every operation of the client, called with the values the expected requests below show.
const std::map<QString, Operation>& operations()
{
    // The results are dropped, because these tests look at the request and not at what the client
    // makes of the answer.
    static const std::map<QString, Operation> table {
        { "getExams", [](ApiService& api) -> QCoro::Task<> { co_await api.getExams(); } },
        { "login", [](ApiService& api) -> QCoro::Task<> { co_await api.login("eleve+1@ecole.ma", kPassword); } },
        { "register",
            [](ApiService& api) -> QCoro::Task<> { co_await api.register_("Élodie", "eleve+1@ecole.ma", "pw"); } },
        { "verifySession", [](ApiService& api) -> QCoro::Task<> { co_await api.verifySession("7"); } },
        { "fetchUserProfile", [](ApiService& api) -> QCoro::Task<> { co_await api.fetchUserProfile(); } },
        { "startExam",
            [](ApiService& api) -> QCoro::Task<> {
                co_await api.startExam(Json(42), "Élodie", "eleve+1@ecole.ma",
                    Json::parse(R"({"virtualization":{"isVirtualMachine":false}})"));
            } },
        { "syncProgress", [](ApiService& api) -> QCoro::Task<> { co_await api.syncProgress("sub-1", kAnswers); } },
        { "submitExam",
            [](ApiService& api) -> QCoro::Task<> {
                co_await api.submitExam("sub-1", kAnswers, Json::parse(R"([{"id":"1","type":"focus_lost"}])"));
            } },
        { "terminateExam",
            [](ApiService& api) -> QCoro::Task<> { co_await api.terminateExam("sub-1", kAnswers, Json::array()); } },
        { "quitExam",
            [](ApiService& api) -> QCoro::Task<> {
                // Not a method of its own: the same terminateExam() as above, with the optional
                // reason and details filled in.
                co_await api.terminateExam(
                    "sub-1", kAnswers, Json::array(), "quit", QStringLiteral("Student quit the exam"));
            } },
        { "logViolation",
            [](ApiService& api) -> QCoro::Task<> {
                co_await api.logViolation(
                    "sub-1", "focus_lost", "Perte de focus", Json::parse(R"({"platform":"windows"})"));
            } },
        { "getExamResults", [](ApiService& api) -> QCoro::Task<> { co_await api.getExamResults("sub 1/é"); } },
        { "getUpdatePolicy", [](ApiService& api) -> QCoro::Task<> { co_await api.getUpdatePolicy("1.1.1"); } },
        { "logout", [](ApiService& api) -> QCoro::Task<> { co_await api.logout(); } },
    };
    return table;
}

} // namespace

// What each operation puts on the wire.
class ApiWireTest : public QObject {
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");

        // Has to repeat kAnswers exactly, key order included, as it is spliced into the expected
        // bodies.
        const QByteArray answers = R"({"q2":{"b":"ANSWER-TEXT","a":"y"},"q1":"A"})";
        const auto row = [](const char* name, const char* operation, bool signedIn, const char* method,
                             const char* target, const QByteArray& body) {
            // The order of the values must match the five columns added above.
            QTest::newRow(name) << QString::fromLatin1(operation) << signedIn << QByteArray(method)
                                << QByteArray(target) << body;
        };

        // The plus becomes %2B and the @ becomes %40, so the server decodes the address it was
        // meant to get.
        row("exams, signed in", "getExams", true, "GET", "/api/exams?email=eleve%2B1%40ecole.ma", {});
        // With no user the query is absent altogether; there is no empty "email=".
        row("exams, no user: no query", "getExams", false, "GET", "/api/exams", {});
        row("login", "login", false, "POST", "/api/auth/login",
            R"({"email":"eleve+1@ecole.ma","password":"p@ss wörd"})");
        // The body is the same as without a sign-in. The difference lies in the header: a token
        // still in store goes with the login too.
        row("login carries a stored token", "login", true, "POST", "/api/auth/login",
            R"({"email":"eleve+1@ecole.ma","password":"p@ss wörd"})");
        row("register", "register", false, "POST", "/api/auth/register",
            R"({"name":"Élodie","email":"eleve+1@ecole.ma","password":"pw"})");
        row("verify", "verifySession", true, "POST", "/api/auth/verify", R"({"userId":"7"})");
        // Same address as the session check, told apart by the missing body, and therefore also
        // sent without a Content-Type.
        row("profile: no body", "fetchUserProfile", true, "POST", "/api/auth/verify", {});
        // The exam id keeps its JSON type and stays the number 42, whereas the user id, stored as
        // the number 7, is sent as the text "7".
        row("start", "startExam", true, "POST", "/api/exam/start",
            R"({"examId":42,"name":"Élodie","email":"eleve+1@ecole.ma","userId":"7","clientMetadata":{"virtualization":{"isVirtualMachine":false}}})");
        // An unknown user id leaves its key out; it is not sent as null or as an empty text.
        row("start, no user id", "startExam", false, "POST", "/api/exam/start",
            R"({"examId":42,"name":"Élodie","email":"eleve+1@ecole.ma","clientMetadata":{"virtualization":{"isVirtualMachine":false}}})");
        // In a sync the user id follows the answers, in a submission it precedes them. The
        // comparison is by bytes, so moving a key in the client breaks a row here.
        row("sync: user id after answers", "syncProgress", true, "POST", "/api/exam/sync",
            R"({"submissionId":"sub-1","answers":)" + answers + R"(,"userId":"7"})");
        row("sync, no user id", "syncProgress", false, "POST", "/api/exam/sync",
            R"({"submissionId":"sub-1","answers":)" + answers + "}");
        row("submit", "submitExam", true, "POST", "/api/exam/submit",
            R"({"submissionId":"sub-1","userId":"7","answers":)" + answers
                + R"(,"incidents":[{"id":"1","type":"focus_lost"}]})");
        // Without a reason from the caller "violation" is sent. Missing details drop their key,
        // but an empty incident list is still written as [].
        row("terminate: default reason, no details", "terminateExam", true, "POST", "/api/exam/terminate",
            R"({"submissionId":"sub-1","reason":"violation","userId":"7","answers":)" + answers
                + R"(,"incidents":[]})");
        // The details take their place between the user id and the answers, not at the end.
        row("quit: reason and details", "quitExam", true, "POST", "/api/exam/terminate",
            R"({"submissionId":"sub-1","reason":"quit","userId":"7","details":"Student quit the exam","answers":)"
                + answers + R"(,"incidents":[]})");
        row("violation", "logViolation", true, "POST", "/api/exam/violation",
            R"({"submissionId":"sub-1","type":"focus_lost","userId":"7","details":"Perte de focus","metadata":{"platform":"windows"}})");
        // The submission id is "sub 1/é": the space becomes %20, the slash %2F and the é its two
        // UTF-8 bytes, %C3%A9. Left as it was, the slash or the space could change how the address
        // is read.
        row("results: submission id first, encoded", "getExamResults", true, "GET",
            "/api/exam/results?submissionId=sub%201%2F%C3%A9&userId=7", {});
        row("results, no user id", "getExamResults", false, "GET", "/api/exam/results?submissionId=sub%201%2F%C3%A9",
            {});
        row("update policy", "getUpdatePolicy", false, "GET", "/api/app/version?platform=windows&currentVersion=1.1.1",
            {});
        // The body is empty, so the Authorization header is what identifies the session to end.
        row("sign-out: the token alone", "logout", true, "POST", "/api/auth/logout", {});
    }

    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);

        LoopbackPeer peer;
        // One answer that suits every operation in the table: those that need an object get one,
        // the list finds its "exams" and the login finds its "user".
        peer.answer({ 200, R"({"exams":[],"user":{"id":7}})" });
        ApiFixture client(peer.baseAddress());
        if (signedIn)
            client.signIn(kUser, kToken);

        test::waitFor(operations().at(operation)(*client.api));

        // Exactly one: an operation that sent a second request of its own accord would fail here.
        QCOMPARE(peer.requests().size(), size_t(1));
        const RecordedRequest request = peer.lastRequest();
        QCOMPARE(QByteArray::fromStdString(request.method), method);
        QCOMPARE(QByteArray::fromStdString(request.target), target);
        QCOMPARE(QByteArray::fromStdString(request.body), body);
        // The header goes with a body and is absent without one, so a request that carries nothing
        // does not announce JSON.
        QCOMPARE(request.hasHeader("Content-Type"), !body.isEmpty());
        if (!body.isEmpty())
            QCOMPARE(request.header("Content-Type"), std::string("application/json"));
        // Holds for every row, the login included: a stored token is sent, and without one the
        // header is missing, not empty.
        QCOMPARE(request.hasHeader("Authorization"), signedIn);
        if (signedIn)
            QCOMPARE(QString::fromStdString(request.header("Authorization")), QStringLiteral("Bearer ") + kToken);
    }

    void userIdOnlyWhenKnown_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("body");
        // Six forms of the stored id: a number becomes text and a text is trimmed. The four that
        // follow count as unknown and leave the key out.
        QTest::newRow("number id") << QByteArray(R"({"id":7})")
                                   << QByteArray(R"({"submissionId":"s","answers":{},"userId":"7"})");
        QTest::newRow("text id trimmed") << QByteArray(R"({"id":" u-9 "})")
                                         << QByteArray(R"({"submissionId":"s","answers":{},"userId":"u-9"})");
        QTest::newRow("null id") << QByteArray(R"({"id":null})") << QByteArray(R"({"submissionId":"s","answers":{}})");
        QTest::newRow("blank id") << QByteArray(R"({"id":"  "})") << QByteArray(R"({"submissionId":"s","answers":{}})");
        // The word "null" as text is treated like a real null, so it is not sent as if it were
        // somebody's id.
        QTest::newRow("id text null") << QByteArray(R"({"id":"null"})")
                                      << QByteArray(R"({"submissionId":"s","answers":{}})");
        QTest::newRow("no id") << QByteArray(R"({"name":"x"})") << QByteArray(R"({"submissionId":"s","answers":{}})");
    }

    void userIdOnlyWhenKnown()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, body);
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        // Stores the user alone, without a token: the user id in the body does not depend on being
        // signed in.
        client.api->saveUser(Json::parse(user.toStdString()));
        // No answer was set, so the peer's default one has to be a success for this check to hold.
        QVERIFY(test::waitFor(client.api->syncProgress("s", Json::object())));
        QCOMPARE(QByteArray::fromStdString(peer.lastRequest().body), body);
    }

    void callersOwnAuthorizationWins()
    {
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        client.signIn(kUser, kToken);
        // The client is signed in, so two values compete for the same header; the one passed with
        // the call must be sent and the stored token must not replace it.
        const HttpHeaders mine { { QStringLiteral("Authorization"), QStringLiteral("Basic abc") } };
        test::waitFor(client.api->_post(client.api->endpoint(QStringLiteral("/api/x")), std::nullopt, mine));
        QCOMPARE(peer.lastRequest().header("Authorization"), std::string("Basic abc"));

        // Without a token and without headers of its own, a request carries no extra header.
        ApiFixture signedOut(peer.baseAddress());
        // The result is "no headers" as such, not an empty set of them.
        QCOMPARE(test::waitFor(signedOut.api->_authHeaders()), std::nullopt);
    }

    // Once signed in, the exam's requests keep their token whatever the vault does afterwards.
    void tokenOutlivesAFailingVault_data()
    {
        QTest::addColumn<bool>("vaultFailsOnSave");
        QTest::newRow("vault fails after the save") << false;
        QTest::newRow("vault fails at the save") << true;
    }

    void tokenOutlivesAFailingVault()
    {
        QFETCH(bool, vaultFailsOnSave);
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        // Set before the login for one row and after it for the other. In both cases the client
        // has to work from the token it holds in memory, since by the time of the next requests
        // the vault answers neither reads nor writes.
        client.secrets.failing = vaultFailsOnSave;
        peer.answer({ 200, R"({"user":{"id":7,"email":"e@x"},"sessionToken":"kept-token"})" });
        test::waitFor(client.api->login("e@x", "pw"));
        client.secrets.failing = true;

        peer.answer({ 200, R"({"success":true})" });
        QVERIFY(test::waitFor(client.api->syncProgress("sub-1", kAnswers)));
        test::waitFor(client.api->submitExam("sub-1", kAnswers, Json::array()));
        test::waitFor(client.api->logViolation("sub-1", "focus_lost", "d", Json::object()));
        // Four in all: the login, the sync, the submission and the violation report. The loop
        // starts at 1 because the login went out before there was a token.
        const auto requests = peer.requests();
        QCOMPARE(requests.size(), size_t(4));
        for (size_t i = 1; i < requests.size(); ++i) {
            // The target is part of both sides of the comparison, so a mismatch shows which
            // request lost its token.
            QCOMPARE(QString::fromStdString(requests.at(i).target + ' ' + requests.at(i).header("Authorization")),
                QString::fromStdString(requests.at(i).target + " Bearer kept-token"));
        }
    }

    // A refused session check is the stored session's refusal only when its token went with the
    // request: with none stored, or a vault that has not answered within its bound, the refusal
    // says nothing of it. A vault that answers late still gives its token to the requests after.
    void sessionCheckKnowsTheTokenSent()
    {
        LoopbackPeer peer;
        // This refusal serves the three clients that follow; what differs between them is whether
        // a token went out with the check.
        peer.answer({ 401, R"({"error":"Session expiree"})" });

        ApiFixture signedIn(peer.baseAddress());
        signedIn.signIn(kUser, kToken);
        QCOMPARE(test::waitFor(signedIn.api->verifySession("7")), SessionCheck::Refused);
        QCOMPARE(peer.lastRequest().header("Authorization"), ("Bearer " + kToken).toStdString());

        ApiFixture noToken(peer.baseAddress());
        // A user without a token: being known is not enough for the refusal to count against a
        // session.
        noToken.api->saveUser(kUser);
        QCOMPARE(test::waitFor(noToken.api->verifySession("7")), SessionCheck::NoTokenSent);
        QVERIFY(!peer.lastRequest().hasHeader("Authorization"));

        Timings timings;
        // The vault takes 1000 ms to answer and the client waits 200 ms, so the check leaves
        // without the token.
        timings.vaultAnswerBound = std::chrono::milliseconds(200);
        ApiFixture slowVault(peer.baseAddress(), timings);
        slowVault.signIn(kUser, kToken);
        slowVault.secrets.readDelay = std::chrono::milliseconds(1000);
        QCOMPARE(test::waitFor(slowVault.api->verifySession("7")), SessionCheck::NoTokenSent);
        QVERIFY(!peer.lastRequest().hasHeader("Authorization"));
        // The token must still be in the vault: a refusal of a request that did not carry it is no
        // reason to remove it.
        QCOMPARE(slowVault.storedToken(), kToken);

        // Longer than the 1000 ms the vault takes. qWait() keeps the event loop running, which the
        // late answer needs in order to be delivered; a plain sleep would hold it back.
        QTest::qWait(2500); // the vault answers meanwhile
        peer.answer({ 200, R"({"exams":[]})" });
        test::waitFor(slowVault.api->getExams());
        QCOMPARE(peer.lastRequest().header("Authorization"), ("Bearer " + kToken).toStdString());
    }

    void cachedUserHoldsNoSecret()
    {
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        // The secrets are spread over several spellings, with an underscore, a capital first
        // letter and one level down inside "profile", so neither an exact list of names nor a look
        // at the top level alone would find them all.
        peer.answer({ 200,
            R"({"user":{"id":7,"token":"t1","sessionToken":"t2","access_token":"t3","RefreshToken":"t4",)"
            R"("password":"pw","profile":{"accessToken":"t5","className":"TC 2 A"},"name":"Sami"},)"
            R"("sessionToken":"session"})" });
        test::waitFor(client.api->login("e@x", "pw"));
        // What is not secret survives, the class name inside "profile" included: the nested object
        // is filtered and not dropped.
        QCOMPARE(client.api->storedUser(), Json::parse(R"({"id":7,"profile":{"className":"TC 2 A"},"name":"Sami"})"));
        // The raw stored text is searched as well, in case something stayed in it that reading it
        // back hides. The secrets are looked for with their quotes, so that a short one such as
        // "pw" cannot match part of another word.
        const QString stored = client.preferences->getString(ApiService::userDataKey).value_or(QString());
        for (const char* secret : { "t1", "t2", "t3", "t4", "t5", "pw", "session" })
            QVERIFY2(!stored.contains(QLatin1String("\"") + QLatin1String(secret) + QLatin1String("\"")), secret);
        // The token comes from the top level of the answer. The "t2" inside the user is thrown
        // away, not used.
        QCOMPARE(client.storedToken(), QStringLiteral("session"));
    }

    void tokenIsStoredTrimmedAndRotated()
    {
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        peer.answer({ 200, R"({"user":{"id":7,"email":"e@x"},"sessionToken":"  first-token  "})" });
        const Json body = test::waitFor(client.api->login("e@x", "pw"));
        // The caller gets the answer as the server wrote it, spaces included; the trimming applies
        // to the stored copy alone.
        QCOMPARE(body["sessionToken"], Json("  first-token  "));
        QCOMPARE(client.storedToken(), QStringLiteral("first-token"));
        QCOMPARE(client.api->storedUser(), Json::parse(R"({"id":7,"email":"e@x"})"));

        // A start may hand out a new token; blank, numeric or missing ones never clear it.
        peer.answer({ 200, R"({"submissionId":"s1","sessionToken":"second-token"})" });
        test::waitFor(client.api->startExam(Json("e1"), "n", "e@x", Json::object()));
        QCOMPARE(client.storedToken(), QStringLiteral("second-token"));
        // Empty, blank, a number, null and missing: none of the five is a usable token, and the
        // one in store has to survive each of them.
        for (const char* answer : { R"({"sessionToken":""})", R"({"sessionToken":"   "})", R"({"sessionToken":12})",
                 R"({"sessionToken":null})", R"({})" }) {
            peer.answer({ 200, answer });
            test::waitFor(client.api->verifySession("7"));
            QCOMPARE(client.storedToken(), QStringLiteral("second-token"));
        }
        // The new token is not just stored: the requests after the start are signed with it.
        QCOMPARE(peer.lastRequest().header("Authorization"), std::string("Bearer second-token"));
    }

    void loginWithoutCredentialsKeepsWhatWasStored()
    {
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        client.signIn(kUser, kToken);
        // A successful status with neither a usable user nor a token. Both stored values must
        // stay, since there is nothing to put in their place.
        peer.answer({ 200, R"({"ok":true,"user":"not an object"})" });
        test::waitFor(client.api->login("e@x", "pw"));
        QCOMPARE(client.api->storedUser(), kUser);
        QCOMPARE(client.storedToken(), kToken);
    }

    void verifyCachesTheUserOrTheWholeBody()
    {
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        // The body has no "user" key, so the whole object is taken as the user.
        peer.answer({ 200, R"({"id":9,"name":"Sami"})" });
        QCOMPARE(test::waitFor(client.api->verifySession("9")), SessionCheck::Accepted);
        QCOMPARE(client.api->storedUser(), Json::parse(R"({"id":9,"name":"Sami"})"));

        // The session is accepted on its status, and the user cached a moment ago is left alone
        // because the body offers nothing to replace it.
        peer.answer({ 200, "not json at all", "text/plain" });
        QCOMPARE(test::waitFor(client.api->verifySession("9")), SessionCheck::Accepted);
        QCOMPARE(client.api->storedUser(), Json::parse(R"({"id":9,"name":"Sami"})"));

        // With a "user" key, that object alone is cached; "extra" stays out of the store.
        peer.answer({ 200, R"({"user":{"id":9,"name":"Sami B."},"extra":1})" });
        const auto profile = test::waitFor(client.api->fetchUserProfile());
        QCOMPARE(profile->displayName, QStringLiteral("Sami B."));
        QCOMPARE(client.api->storedUser(), Json::parse(R"({"id":9,"name":"Sami B."})"));
    }

    void clearUserRemovesEveryCopyOfTheCredentials()
    {
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        client.signIn(kUser, kToken);
        // A token can also lie in the preferences, outside the vault. Clearing the user and the
        // vault alone would leave this copy behind, so it is planted here and checked at the end.
        client.preferences->setString(ApiService::sessionTokenKey, QStringLiteral("left by an older version"));
        test::waitFor(client.api->clearUser());
        QCOMPARE(client.api->storedUser(), std::nullopt);
        QCOMPARE(client.storedToken(), std::nullopt);
        QCOMPARE(client.preferences->getString(ApiService::sessionTokenKey), std::nullopt);
    }

    // Telling the server of a sign-out never fails: a refusal, an address it does not know or no
    // server at all is one console line. Without a token there is nothing to revoke and nothing
    // is sent.
    void logoutIsBestEffort_data()
    {
        QTest::addColumn<int>("status"); // 0: no server
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("line"); // empty: none
        QTest::newRow("revoked") << 200 << true << "";
        QTest::newRow("revoked, no content") << 204 << true << "";
        // The refused statuses and the missing server lead to the same outcome for the caller.
        // They differ only in the end of the console line.
        QTest::newRow("server without sign-out") << 404 << true << "Sign-out not recorded by the server: status 404";
        QTest::newRow("refused") << 401 << true << "Sign-out not recorded by the server: status 401";
        QTest::newRow("no server") << 0 << true << "Sign-out not recorded by the server: SocketException";
        QTest::newRow("no token") << 200 << false << "";
    }

    void logoutIsBestEffort()
    {
        QFETCH(int, status);
        QFETCH(bool, signedIn);
        QFETCH(QString, line);
        LoopbackPeer peer;
        peer.answer({ status, status == 404 ? R"({"error":"Adresse inconnue."})" : "" });
        // For status 0 the client is sent to port 1, where no server is expected. The peer stays
        // up all the same, so that its request list can be checked for being empty.
        QUrl address = peer.baseAddress();
        if (status == 0)
            address.setPort(1);
        ApiFixture client(address);
        if (signedIn)
            client.signIn(kUser, kToken);
        test::ConsoleCapture console;
        test::waitFor(client.api->logout());
        // One request when there is a token and a server to reach, otherwise none: without a token
        // the client does not even connect.
        QCOMPARE(peer.requests().size(), size_t(signedIn && status != 0 ? 1 : 0));
        const QStringList lines = console.lines.filter(QStringLiteral("Sign-out"));
        if (line.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            // The size is checked before constFirst(), which needs a list that is not empty. The
            // start of the line is enough, because after "SocketException" the text may depend on
            // the system.
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.constFirst().startsWith(line), qPrintable(lines.constFirst()));
        }
        // The stored sign-in is clearUser's to remove.
        QCOMPARE(client.storedToken().has_value(), signedIn);
    }

    // A vault that fails to remove the token: the sign-out says so and leaves a mark; until the
    // token is gone, no request goes out with it, and the next start removes it. A new sign-in
    // replaces it and lifts the mark.
    void tokenTheVaultKeptIsRemovedLater()
    {
        LoopbackPeer peer;
        peer.answer({ 200, R"({"exams":[]})" });
        ApiFixture client(peer.baseAddress());
        client.signIn(kUser, kToken);
        test::waitFor(client.api->getExams()); // the token is known to the run
        // From here on the vault refuses, so clearUser() can clear the preferences but not the
        // token.
        client.secrets.failing = true;
        {
            test::ConsoleCapture console;
            test::waitFor(client.api->clearUser());
            // The failure is reported once, and the loop below makes sure that none of the lines
            // quotes the token itself.
            QCOMPARE(console.lines.filter(QStringLiteral("could not remove the session token")).size(), 1);
            for (const QString& line : console.lines)
                QVERIFY2(!line.contains(kToken), qPrintable(line));
        }
        QCOMPARE(client.api->storedUser(), std::nullopt);
        // The mark lies in the preferences, not in the vault that just failed, so it survives
        // until the next start.
        QCOMPARE(client.preferences->getBool(ApiService::tokenRemovalPendingKey), true);
        client.secrets.failing = false;
        // The token is indeed still readable. The unsigned request that follows is therefore the
        // work of the mark, together with the forgotten copy in memory, and not of an empty vault.
        QCOMPARE(client.storedToken(), kToken);
        test::waitFor(client.api->getExams());
        QVERIFY(!peer.lastRequest().hasHeader("Authorization"));

        // The next start, before the vault works again, then once it does.
        client.api = std::make_unique<ApiService>(peer.baseAddress(), *client.preferences, client.secrets);
        // The ApiService is new but the preferences and the vault are the same, as after a
        // restart. Nothing is left in memory, so the mark alone keeps the token from being sent.
        test::waitFor(client.api->getExams());
        QVERIFY(!peer.lastRequest().hasHeader("Authorization"));
        client.secrets.failing = true;
        // An attempt that fails must leave the mark up, or the token would be used again as soon
        // as the vault recovers.
        test::waitFor(client.api->finishPendingTokenRemoval());
        QCOMPARE(client.preferences->getBool(ApiService::tokenRemovalPendingKey), true);
        client.secrets.failing = false;
        test::waitFor(client.api->finishPendingTokenRemoval());
        QCOMPARE(client.storedToken(), std::nullopt);
        // The mark is removed, not set to false, once the token is really gone.
        QCOMPARE(client.preferences->getBool(ApiService::tokenRemovalPendingKey), std::nullopt);

        // A sign-in while the mark is up.
        client.signIn(kUser, kToken);
        // Brings back the state after a failed removal: an old token in the vault and the mark up.
        // The service is built anew so that it has no token in memory.
        client.preferences->setBool(ApiService::tokenRemovalPendingKey, true);
        client.api = std::make_unique<ApiService>(peer.baseAddress(), *client.preferences, client.secrets);
        peer.answer({ 200, R"({"user":{"id":7},"sessionToken":"new-token"})" });
        test::waitFor(client.api->login("e@x", "pw"));
        // A login normally carries a stored token; while the mark is up it must not.
        QVERIFY(!peer.lastRequest().hasHeader("Authorization"));
        // Storing the new token overwrote the old one, so there is nothing left to remove. With
        // the mark still up, the next start would delete the new token.
        QCOMPARE(client.preferences->getBool(ApiService::tokenRemovalPendingKey), std::nullopt);
        test::waitFor(client.api->getExams());
        QCOMPARE(peer.lastRequest().header("Authorization"), std::string("Bearer new-token"));

        // A new token the vault refuses replaces nothing there: the mark stays.
        client.preferences->setBool(ApiService::tokenRemovalPendingKey, true);
        // The login itself succeeds, but the vault still holds what it held before, so the removal
        // remains to be done.
        client.secrets.failing = true;
        test::waitFor(client.api->login("e@x", "pw"));
        QCOMPARE(client.preferences->getBool(ApiService::tokenRemovalPendingKey), true);
    }

    void redirectsStayOnTheSameOrigin()
    {
        // A second peer on the same host has another port, and that alone makes it another origin.
        LoopbackPeer elsewhere;
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        client.signIn(kUser, kToken);

        // Only the first target is redirected. "/moved" gets the list, so the client cannot go
        // round in circles.
        peer.answerWith([](const RecordedRequest& request) {
            if (request.target == "/api/exams?email=eleve%2B1%40ecole.ma")
                return PeerAnswer { 302, "", "", { { "Location", "/moved" } } };
            return PeerAnswer { 200, R"({"exams":[{"id":1}]})" };
        });
        QCOMPARE(test::waitFor(client.api->getExams()).size(), std::size_t(1));
        // The network stack may send a request again on a fresh connection, so the order of the
        // recorded requests is not the point: the followed one went out, signed.
        const std::vector<RecordedRequest> sent = peer.requests();
        const auto followed = std::find_if(
            sent.begin(), sent.end(), [](const RecordedRequest& request) { return request.target == "/moved"; });
        // Has to pass before the iterator is read on the next line.
        QVERIFY(followed != sent.end());
        QCOMPARE(QString::fromStdString(followed->header("Authorization")), QStringLiteral("Bearer ") + kToken);

        // An absolute address, unlike the relative "/moved" above, so following it would lead to
        // the other peer.
        const std::string away = elsewhere.baseAddress().toString().toStdString() + "/steal";
        peer.answer({ 307, "", "", { { "Location", away } } });
        QVERIFY_THROWS_EXCEPTION(Failure, test::waitFor(client.api->getExams()));
        // The Failure alone would not prove enough: the empty list shows that the other origin got
        // no request at all, and so no token.
        QVERIFY(elsewhere.requests().empty());
    }

    // A refused violation report quotes the server's body in its console line: one plain line,
    // 200 characters of the body at most.
    void violationLineQuotesTheBodyCut_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");

        QTest::newRow("short") << QByteArray(R"({"error":"boom"})")
                               << QStringLiteral(R"(Violation log failed: 500 {"error":"boom"})");
        // Each control character becomes one space: CR and LF leave two, the escape before [2J
        // leaves one, and the NUL leaves one beside the space already there. The forged text thus
        // stays on the line of the report that it came with.
        QTest::newRow("forged lines and escapes")
            << QByteArrayLiteral("refus\r\nINCIDENT LOGGED: faux\x1b[2J\0 fin")
            << QStringLiteral("Violation log failed: 500 refus  INCIDENT LOGGED: faux [2J  fin");
        // The 6 characters of the tag and 194 of the filler make 200; the ellipsis marks the cut.
        QTest::newRow("an error page") << QByteArray("<html>") + QByteArray(100000, 'y') + QByteArray("</html>")
                                       << QStringLiteral("Violation log failed: 500 <html>") + QString(194, u'y')
                + QStringLiteral("…");
    }

    void violationLineQuotesTheBodyCut()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, line);

        test::ConsoleCapture console;
        LoopbackPeer peer;
        ApiFixture client(peer.baseAddress());
        peer.answer({ 500, body.toStdString(), "text/plain; charset=utf-8" });
        test::waitFor(client.api->logViolation("sub-1", "focus_lost", "d", Json::object()));
        // Compared as a whole list, so a body that broke the report into several matching lines,
        // or produced none, would fail.
        QCOMPARE(console.lines.filter(QStringLiteral("Violation log failed")), QStringList { line });
    }

    void secretsNeverReachTheConsole()
    {
        // Opened before the first client exists, so it takes in the lines of every step, those of
        // the closed port included.
        test::ConsoleCapture console;
        {
            LoopbackPeer peer;
            ApiFixture client(peer.baseAddress());
            client.signIn(kUser, kToken);
            // A 500 with a reason leads to three different ends: the sync returns false, the
            // report writes a console line, and the login throws.
            peer.answer({ 500, R"({"error":"boom"})" });
            QVERIFY(!test::waitFor(client.api->syncProgress("sub-1", kAnswers)));
            test::waitFor(client.api->logViolation("sub-1", "focus_lost", "d", Json::object()));
            QVERIFY_THROWS_EXCEPTION(Failure, test::waitFor(client.api->login("e@x", kPassword)));
        }
        QUrl nowhere;
        {
            LoopbackPeer closed;
            nowhere = closed.baseAddress();
        }
        ApiFixture client(nowhere);
        client.signIn(kUser, kToken);
        // The second way for a sync to fail, with no server at all, is the one that writes a line.
        QVERIFY(!test::waitFor(client.api->syncProgress("sub-1", kAnswers)));

        QCOMPARE(console.lines.filter(QStringLiteral("Violation log failed: 500 {\"error\":\"boom\"}")).size(), 1);
        const QStringList syncLines = console.lines.filter(QStringLiteral("Sync failed silently: "));
        // Two syncs failed but one line is expected: the 500 gave a plain false without any
        // report, the lost connection gave this line.
        QCOMPARE(syncLines.size(), 1);
        QVERIFY2(syncLines.constFirst().startsWith(QStringLiteral("Sync failed silently: SocketException")),
            qPrintable(syncLines.constFirst()));
        // Every captured line is searched, not just the two kinds counted above, so a secret in an
        // unexpected message is found too.
        for (const QString& line : console.lines) {
            QVERIFY2(
                !line.contains(kToken) && !line.contains(kPassword) && !line.contains(QStringLiteral("ANSWER-TEXT")),
                qPrintable(line));
        }
    }
};

} // namespace korvane

// The macro defines main() and so stands outside the namespace, which is why the class is named in
// full.
QTEST_GUILESS_MAIN(korvane::ApiWireTest)
#include "api_wire_test.moc"
