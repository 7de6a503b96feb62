/*
 * Runs the splash controller over seeded preferences, a fake vault and a loopback server, then
 * checks where it routes, which requests arrived and what is left of the stored sign-in. Each test
 * prepares the server's answers and the stored state first, and only then builds the controller
 * and calls start(). From there the controller either passes through Waiting to Routed, leaving a
 * "replace" entry in the navigator's history, or stops at UpdateRequired. The tests poll for these
 * states with QTRY_COMPARE; where nothing may happen, they wait longer than the pending delays and
 * check that nothing did.
 */
#include "screens/splash/splash_screen_controller.h"
#include "services/exam/local_exam_draft.h"
#include "services/update/update_decision.h"
#include "support/console_capture.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"

#include <QtTest>

using namespace korvane;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::RecordedRequest;

namespace {

// Markers that routes() compares by value. This one stands in the policy column but is never
// served, because its rows point the client at a port other than the peer's.
const QByteArray kNoServer = "no server";
// Stands in the storedUser column; routes() then writes broken JSON under the user key instead of
// parsing this text and signing in.
const QByteArray kCorrupt = "corrupt";
const QByteArray kNoPolicy = R"({"requireUpdate":false})";

// The bounds are tied to the delays used below. requestBound must exceed the slowest delayed
// answer (600 ms), or those tests would meet a timeout instead of a late answer. vaultAnswerBound
// must stay far below the 6 s vault delay. splashWait must last long enough for a polling
// QTRY_COMPARE to catch the Waiting state before the route is taken.
Timings shortTimings()
{
    Timings timings;
    timings.splashWait = std::chrono::milliseconds(150);
    timings.requestBound = std::chrono::milliseconds(2000);
    timings.vaultAnswerBound = std::chrono::milliseconds(300);
    return timings;
}

// One start of the client: a splash over a real preferences file and a loopback server.
struct StartUp : test::ScreenFixture {
    explicit StartUp(const QUrl& server)
        : ScreenFixture(server, shortTimings())
    {
    }

    // A new controller over the same services, so a test can play two successive starts on one set
    // of preferences, or destroy the splash midway with reset().
    std::unique_ptr<SplashScreenController> splash() { return std::make_unique<SplashScreenController>(services()); }
};

// Both arguments are captured by value because the handler runs after this function has returned.
// The verify body is the same for each status, so the status alone makes the difference between
// rows. A status of 0 is never served: the tests pair it with an unreachable address.
std::function<PeerAnswer(const RecordedRequest&)> server(int verifyStatus, const QByteArray& policy)
{
    return [verifyStatus, policy](const RecordedRequest& request) {
        // rfind with position 0 can only match at the start, so this is a prefix test and a query
        // string after the path does not matter.
        if (request.target.rfind("/api/auth/verify", 0) == 0)
            return PeerAnswer { verifyStatus, R"({"user":{"id":7,"name":"Élodie"}})" };
        if (request.target.rfind("/api/app/version", 0) == 0)
            return PeerAnswer { 200, policy.toStdString() };
        return PeerAnswer { 404, "{}" };
    };
}

// Counts what reached the peer, not what the client tried: an attempt against the unreachable
// address leaves the count at 0.
int countRequests(const LoopbackPeer& peer, const std::string& path)
{
    int count = 0;
    for (const auto& request : peer.requests())
        count += request.target.rfind(path, 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

// QtTest runs each private slot as a test, and a slot named with the suffix _data supplies the
// rows for the slot of the same name. Each run builds its own peer and StartUp.
class SplashScreenTest : public QObject {
    Q_OBJECT

private slots:
    // An empty lastVersion means the key is not written at all. credentialsKept covers the token
    // and the user record together, since here they stay or go as a pair.
    void routes_data()
    {
        QTest::addColumn<QByteArray>("storedUser");
        QTest::addColumn<QString>("lastVersion");
        QTest::addColumn<int>("verifyStatus");
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("verifyRequests");
        QTest::addColumn<bool>("credentialsKept");

        const QByteArray user = R"({"id":7,"name":"Élodie"})";
        QTest::newRow("no user, no server") << QByteArray() << "1.1.1" << 0 << kNoServer << "Login" << 0 << false;
        QTest::newRow("stored user, unreachable server")
            << user << "1.1.1" << 0 << kNoServer << "StudentHub" << 0 << true;
        QTest::newRow("stored user accepted") << user << "1.1.1" << 200 << kNoPolicy << "StudentHub" << 1 << true;
        QTest::newRow("stored user rejected with 401") << user << "1.1.1" << 401 << kNoPolicy << "Login" << 1 << false;
        QTest::newRow("stored user unknown, 404") << user << "1.1.1" << 404 << kNoPolicy << "Login" << 1 << false;
        // In this table only 401 and 404 cost a verified student the sign-in; a 500 is treated
        // like an unreachable server.
        QTest::newRow("server error keeps the sign-in")
            << user << "1.1.1" << 500 << kNoPolicy << "StudentHub" << 1 << true;
        // The id is the four-letter string, not a JSON null. Such a record counts as no user:
        // nothing is sent for verification and the token stored with it goes too.
        QTest::newRow("id is the text null")
            << QByteArray(R"({"id":"null"})") << "1.1.1" << 200 << kNoPolicy << "Login" << 0 << false;
        QTest::newRow("id missing") << QByteArray(R"({"name":"x"})") << "1.1.1" << 200 << kNoPolicy << "Login" << 0
                                    << false;
        // The server would accept this user with 200, but the sign-in is dropped before
        // verification, hence 0 verify requests.
        QTest::newRow("first start of 1.1.1 drops the sign-in")
            << user << "1.1.0" << 200 << kNoPolicy << "Login" << 0 << false;
        // A missing version is handled like an older one, even with a user already stored.
        QTest::newRow("first start after a fresh install") << user << "" << 200 << kNoPolicy << "Login" << 0 << false;
        // The digest consists of two spaces, so a blank value has to count as absent; otherwise
        // the route would stop at UpdateRequired.
        QTest::newRow("required update without digest routes on")
            << user << "1.1.1" << 200
            << QByteArray("{\"requireUpdate\":true,\"downloadUrl\":\"https://x/setup.exe\",\"installerSha256\":\"  \"}")
            << "StudentHub" << 1 << true;
        // downloadUrl is a number where text is expected. requireUpdate being true is not enough
        // to hold the student back.
        QTest::newRow("malformed policy routes on")
            << user << "1.1.1" << 200 << QByteArray(R"({"requireUpdate":true,"downloadUrl":5})") << "StudentHub" << 1
            << true;
        QTest::newRow("corrupt cached user") << kCorrupt << "1.1.1" << 200 << kNoPolicy << "Login" << 0 << false;
    }

    void routes()
    {
        QFETCH(QByteArray, storedUser);
        QFETCH(QString, lastVersion);
        QFETCH(int, verifyStatus);
        QFETCH(QByteArray, policy);
        QFETCH(QString, route);
        QFETCH(int, verifyRequests);
        QFETCH(bool, credentialsKept);

        LoopbackPeer peer;
        peer.answerWith(server(verifyStatus, policy));
        QUrl address = peer.baseAddress();
        if (policy == kNoServer)
            address.setPort(1); // nothing listens there

        StartUp start(address);
        if (!lastVersion.isEmpty())
            start.client.preferences->setString(SplashScreenController::lastVersionKey, lastVersion);
        // Written straight to the preferences, since signIn() takes parsed JSON. No token is
        // stored in this case.
        if (storedUser == kCorrupt)
            start.client.preferences->setString(ApiService::userDataKey, QStringLiteral("{not json"));
        else if (!storedUser.isEmpty())
            start.client.signIn(Json::parse(storedUser.toStdString()), QStringLiteral("tok"));

        auto splash = start.splash();
        splash->start();
        // Waiting has to be seen first: the empty history checked next then shows that the checks
        // alone do not route.
        QTRY_COMPARE(splash->state(), SplashScreenController::State::Waiting);
        QVERIFY2(start.navigator.history.isEmpty(), "routing waits after the checks");
        QTRY_COMPARE(start.navigator.history, QStringList { QStringLiteral("replace ") + route });
        QCOMPARE(start.navigator.transitions.constFirst(), Transition::Fade);
        QCOMPARE(splash->state(), SplashScreenController::State::Routed);

        QCOMPARE(countRequests(peer, "/api/auth/verify"), verifyRequests);
        // Holds for each row, also those that began with 1.1.0 or no version, so the next start
        // does not drop the sign-in again.
        QCOMPARE(start.client.preferences->getString(SplashScreenController::lastVersionKey), QStringLiteral("1.1.1"));
        QCOMPARE(start.client.storedToken().has_value(), credentialsKept);
        if (storedUser != kCorrupt)
            QCOMPARE(start.client.api->getUser().has_value(), credentialsKept);
    }

    // A vault that answers only long after the splash's bound, as behind a locked keyring's
    // prompt: the session is verified without its token, and a refusal of that signs nobody
    // out. The student is asked to sign in, with the stored sign-in left in place; a server that
    // cannot be reached still leads to the hub, as with a token.
    void silentVaultSignsNobodyOut_data()
    {
        // The statuses that erase the sign-in in routes() must leave it in place here, because the
        // refusal answers a request without a token. 0 selects the unreachable address.
        QTest::addColumn<int>("verifyStatus");
        QTest::addColumn<QString>("route");
        QTest::newRow("401") << 401 << "Login";
        QTest::newRow("404") << 404 << "Login";
        QTest::newRow("unreachable server") << 0 << "StudentHub";
    }

    void silentVaultSignsNobodyOut()
    {
        QFETCH(int, verifyStatus);
        QFETCH(QString, route);
        LoopbackPeer peer;
        peer.answerWith(server(verifyStatus, kNoPolicy));
        QUrl address = peer.baseAddress();
        if (verifyStatus == 0)
            address.setPort(1);
        StartUp start(address);
        start.client.preferences->setString(SplashScreenController::lastVersionKey, QStringLiteral("1.1.1"));
        start.client.signIn(Json::parse(R"({"id":7,"name":"Élodie"})"), QStringLiteral("tok"));
        // Six seconds exceed both the 300 ms vault bound and the five seconds QTRY_COMPARE waits
        // by default, so a splash that waited for the vault would fail the test.
        start.client.secrets.readDelay = std::chrono::seconds(6);

        auto splash = start.splash();
        splash->start();
        QTRY_COMPARE(start.navigator.history, QStringList { QStringLiteral("replace ") + route });
        QCOMPARE(start.client.storedToken(), QStringLiteral("tok"));
        QVERIFY(start.client.api->getUser().has_value());
        for (const RecordedRequest& request : peer.requests())
            QVERIFY2(!request.hasHeader("Authorization"), request.target.c_str());
        // The silent vault does not skip verification: the request still goes out once, without
        // its header.
        QCOMPARE(countRequests(peer, "/api/auth/verify"), verifyStatus == 0 ? 0 : 1);
    }

    // A sign-out whose vault kept the token left a mark: the start removes that token before any
    // request, so none carries it, whether the vault works again or fails once more (the mark then
    // stays for the next start). A student who signed in since keeps the record, not the token.
    void tokenKeptBySignOutIsRemovedFirst_data()
    {
        QTest::addColumn<bool>("vaultWorks");
        QTest::addColumn<bool>("nextStudent");
        QTest::newRow("vault works again") << true << false;
        QTest::newRow("vault fails again") << false << false;
        QTest::newRow("another student's record since") << true << true;
    }

    void tokenKeptBySignOutIsRemovedFirst()
    {
        QFETCH(bool, vaultWorks);
        QFETCH(bool, nextStudent);
        LoopbackPeer peer;
        peer.answerWith(server(401, kNoPolicy));
        StartUp start(peer.baseAddress());
        start.client.preferences->setString(SplashScreenController::lastVersionKey, QStringLiteral("1.1.1"));
        // Token and mark are put in place directly, which gives a vault that holds a token while
        // no user record exists.
        start.client.secrets.values.insert(ApiService::sessionTokenKey, QStringLiteral("signed-out-token"));
        start.client.preferences->setBool(ApiService::tokenRemovalPendingKey, true);
        // Saves a record without a token, so this row does send a verify request and is answered
        // 401.
        if (nextStudent)
            start.client.api->saveUser(Json::parse(R"({"id":8,"name":"Sami"})"));
        // Set after the seeding, so that the splash is what meets the failing vault.
        start.client.secrets.failing = !vaultWorks;

        // Must exist before start() to catch the warning, which is expected once when the removal
        // fails and not at all otherwise.
        test::ConsoleCapture console;
        auto splash = start.splash();
        splash->start();
        QTRY_COMPARE(start.navigator.history, QStringList { "replace Login" });
        QCOMPARE(countRequests(peer, "/api/auth/verify"), nextStudent ? 1 : 0);
        QVERIFY(countRequests(peer, "/api/app/version") == 1);
        for (const RecordedRequest& request : peer.requests())
            QVERIFY2(!request.hasHeader("Authorization"), request.target.c_str());
        // After a successful removal the key itself is gone: the expected value is nullopt, not
        // false.
        QCOMPARE(start.client.preferences->getBool(ApiService::tokenRemovalPendingKey),
            vaultWorks ? std::nullopt : std::optional<bool>(true));
        QCOMPARE(console.lines.filter(QStringLiteral("could not remove the session token")).size(), vaultWorks ? 0 : 1);
        // The vault has to answer again before the next line can tell whether the token is still
        // there.
        start.client.secrets.failing = false;
        QCOMPARE(start.client.storedToken().has_value(), !vaultWorks);
        // Refused without a token, the record stays: that student signs in again.
        QCOMPARE(start.client.api->getUser().has_value(), nextStudent);
    }

    // Drafts untouched for 30 days leave at start, unsent answers or not; the others stay.
    void untouchedDraftsLeaveAtStart()
    {
        LoopbackPeer peer;
        peer.answerWith(server(200, kNoPolicy));
        StartUp start(peer.baseAddress());
        // Works on the same preferences as the splash, so it sees what the cleanup removed.
        const LocalExamDraftStore drafts(*start.client.preferences);
        // Microseconds: 24 * 3600 * 1000000 is 86,400,000,000, beyond 32 bits, so the product must
        // start from a qint64.
        const qint64 day = qint64(24) * 3600 * 1000000;
        const qint64 now = nowMicrosSinceEpoch();
        const Json answers = Json::parse(R"({"1":"A"})");
        drafts.save(QStringLiteral("old"), answers, true, now - 31 * day);
        // One minute past the 30-day limit, whereas "last month" below is a day inside it. The
        // false flag, against true for "old", shows that answers already sent make no difference.
        drafts.save(QStringLiteral("old synced"), answers, false, now - 30 * day - 60 * 1000000, now - 40 * day);
        drafts.save(QStringLiteral("last month"), answers, true, now - 29 * day);
        drafts.save(QStringLiteral("today"), answers, true);

        auto splash = start.splash();
        splash->start();
        // Once Waiting is reached the cleanup is done, so the drafts can be read without waiting
        // for the route.
        QTRY_COMPARE(splash->state(), SplashScreenController::State::Waiting);
        QStringList kept = drafts.storedSubmissionIds();
        kept.sort();
        QCOMPARE(kept, (QStringList { "last month", "today" }));
    }

    // The sign-in is dropped once per version: the first start removes "old" and records 1.1.1, so
    // the second finds the current version and keeps "new".
    void signInAfterTheMigrationStays()
    {
        LoopbackPeer peer;
        peer.answerWith(server(200, kNoPolicy));
        StartUp start(peer.baseAddress());
        start.client.preferences->setString(SplashScreenController::lastVersionKey, QStringLiteral("1.1.0"));
        start.client.signIn(Json::parse(R"({"id":7})"), QStringLiteral("old"));

        auto first = start.splash();
        first->start();
        QTRY_COMPARE(start.navigator.history, QStringList { "replace Login" });

        start.client.signIn(Json::parse(R"({"id":7})"), QStringLiteral("new"));
        auto second = start.splash();
        second->start();
        // The history spans both starts, because the two controllers share one navigator.
        QTRY_COMPARE(start.navigator.history, (QStringList { "replace Login", "replace StudentHub" }));
        QCOMPARE(start.client.storedToken(), QStringLiteral("new"));
    }

    // The policy's texts arrive padded and are expected cleaned: " 1.2.0 " becomes "1.2.0", "
    // ABCDEF " becomes "abcdef", and an empty signerIdentity becomes nullopt. The request's first
    // field is the running version.
    void requiredUpdateKeepsTheSplash()
    {
        LoopbackPeer peer;
        // (moc reads "//" inside a raw string as a comment, so this one is escaped.)
        peer.answerWith(server(200,
            "{\"requireUpdate\":true,\"latestVersion\":\" 1.2.0 \",\"downloadUrl\":"
            "\" https://x/setup.exe \",\"installerSha256\":\" ABCDEF \",\"signerIdentity\":\"\"}"));
        StartUp start(peer.baseAddress());
        std::optional<ForcedUpdateRequest> opened;
        start.openForcedUpdate = [&](const ForcedUpdateRequest& request) {
            opened = request;
            return true;
        };

        auto splash = start.splash();
        splash->start();
        QTRY_COMPARE(splash->state(), SplashScreenController::State::UpdateRequired);
        QCOMPARE(opened, (ForcedUpdateRequest { "1.1.1", "1.2.0", "https://x/setup.exe", "abcdef", std::nullopt }));
        // Well beyond the 150 ms splash wait, so a route taken despite the update would show up in
        // the history.
        QTest::qWait(400);
        QVERIFY(start.navigator.history.isEmpty());
    }

    // A required update that arrives after the splash closed opens nothing.
    void closedDuringTheUpdateCheck()
    {
        LoopbackPeer peer;
        // Answers any path alike after 400 ms, which leaves time to close the splash while the
        // reply is pending.
        peer.answerWith([](const RecordedRequest&) {
            return PeerAnswer { 200,
                "{\"requireUpdate\":true,\"latestVersion\":\"1.2.0\",\"downloadUrl\":\"https:\\/\\/x\\/setup.exe\","
                "\"installerSha256\":\"abcdef\"}",
                "application/json", {}, std::chrono::milliseconds(400) };
        });
        StartUp start(peer.baseAddress());
        bool opened = false;
        start.openForcedUpdate = [&opened](const ForcedUpdateRequest&) { return opened = true; };

        auto splash = start.splash();
        splash->start();
        // The request must have reached the server before the reset, or the test would close a
        // splash that had not asked yet.
        QTRY_COMPARE(countRequests(peer, "/api/app/version"), 1);
        splash.reset();
        // Outlasts the 400 ms answer plus the 150 ms splash wait, so a late callback would have
        // had time to act.
        QTest::qWait(800);
        QVERIFY(!opened);
        QVERIFY(start.navigator.history.isEmpty());
    }

    // Destroying the controller while an answer is pending must end the whole chain: the late
    // answer may neither route nor lead to another request.
    void closedDuringTheChecksNeverRoutes()
    {
        LoopbackPeer peer;
        peer.answerWith([](const RecordedRequest&) {
            return PeerAnswer { 200, "{}", "application/json", {}, std::chrono::milliseconds(600) };
        });
        StartUp start(peer.baseAddress());
        start.client.signIn(Json::parse(R"({"id":7})"), QStringLiteral("tok"));

        auto splash = start.splash();
        splash->start();
        QTRY_COMPARE(peer.requests().size(), size_t(1));
        splash.reset();
        // Longer than the 600 ms answer and the 150 ms splash wait together (750 ms), so a route
        // set off by the late answer would be seen.
        QTest::qWait(1200);
        QVERIFY(start.navigator.history.isEmpty());
        QCOMPARE(peer.requests().size(), size_t(1)); // the update check never ran
    }
};

// Guiless: the tests run on a QCoreApplication, so they need no display, and nothing here may
// create a window.
QTEST_GUILESS_MAIN(SplashScreenTest)
#include "splash_screen_test.moc"
