// The real client against the real development server, so the two cannot drift apart.
#include "support/api_fixture.h"
#include "support/wait_for.h"
#include "tests/server_process.h"
#include "utils/failure.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;

namespace {

// Sent unchanged by both the sync and the hand-in below, so the server sees one set of answers
// throughout the attempt.
const Json kAnswers = Json::parse(R"json({"101":"O(log n)","103":"Vrai"})json");
const Json kIncidents = Json::parse(
    R"json([{"id":"1","type":"focus_lost","timestamp":"2026-12-15T09:00:00.000Z","details":"Perte de focus"}])json");

} // namespace

// One server process serves the three tests, so what one of them leaves on the server is there for
// the next. On the client side nothing carries over: each test builds its own ApiFixture, and with
// it its own stored user and token.
class ApiContractTest : public QObject {
    Q_OBJECT

private:
    // Declared before _server, hence destroyed after it: the data directory and the log outlive
    // the object that runs the server.
    QTemporaryDir _dir;
    std::unique_ptr<test::ServerProcess> _server;

    // Reads the port from the running server, so it is usable only after initTestCase() has filled
    // _server.
    [[nodiscard]] QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server->port())); }

private slots:
    void initTestCase()
    {
        _server = std::make_unique<test::ServerProcess>(
            _dir.filePath(QStringLiteral("data")), _dir.filePath(QStringLiteral("server.log")));
        // When this check fails, Qt Test runs none of the test functions, so none of them has to
        // ask whether the server is up.
        QVERIFY2(_server->start(), qPrintable(_server->error()));
    }

    // An exit code of 0 is part of the contract: a server that crashed during the tests, or had to
    // be killed, fails the suite here.
    void cleanupTestCase() { QCOMPARE(_server->stop(), 0); }

    void aStudentSitsAnExam()
    {
        test::ApiFixture client(base());

        // The address goes in with a space on either side; the stored user checked below must hold
        // it without them.
        const Json signedIn = test::waitFor(client.api->login(" eleve@korvane.test ", "korvane-demo"));
        QVERIFY(signedIn.contains("sessionToken"));
        const auto user = client.api->getUser();
        QVERIFY(user.has_value());
        QCOMPARE(user->email, QStringLiteral("eleve@korvane.test"));
        QVERIFY(client.storedToken().has_value());

        const std::vector<ExamSummary> exams = test::waitFor(client.api->getExams());
        QVERIFY(!exams.empty());
        // The demo data must offer at least one exam in each of the four states. The state being
        // looked for is also the failure message, so a missing one is named.
        QStringList statuses;
        for (const ExamSummary& exam : exams)
            statuses.append(exam.status);
        for (const char* status : { "new", "ongoing", "completed", "restricted" })
            QVERIFY2(statuses.contains(QLatin1String(status)), status);

        const QString name = user->name.value_or(QString());
        const ExamPayload payload
            = test::waitFor(client.api->startExam(Json("algo-bases"), name, "eleve@korvane.test", Json::object()));
        const QString submissionId = payload.submissionId;
        QVERIFY(payload.usable());
        QVERIFY(payload.remainingSeconds > 0);

        // The answers are saved before the second start. That start must then return the same
        // submission id: starting an exam already under way resumes the attempt and opens no
        // second one.
        QVERIFY(test::waitFor(client.api->syncProgress(submissionId, kAnswers)));
        const ExamPayload resumed
            = test::waitFor(client.api->startExam(Json("algo-bases"), name, "eleve@korvane.test", Json::object()));
        QCOMPARE(resumed.submissionId, submissionId);

        test::waitFor(client.api->logViolation(
            submissionId, "focus_lost", "Perte de focus", Json::parse(R"json({"platform":"windows"})json")));
        QVERIFY(test::waitFor(client.api->submitExam(submissionId, kAnswers, kIncidents)).is_object());
        // No value is compared: a refusal or an unreadable body would throw a Failure out of
        // waitFor and fail the test.
        test::waitFor(client.api->getExamResults(submissionId));

        QCOMPARE(test::waitFor(client.api->verifySession(user->id)), SessionCheck::Accepted);
        const auto profile = test::waitFor(client.api->fetchUserProfile());
        QVERIFY(profile.has_value());
        QCOMPARE(profile->email, QStringLiteral("eleve@korvane.test"));

        const UpdatePolicy policy = test::waitFor(client.api->getUpdatePolicy("1.1.1"));
        QVERIFY(!policy.requireUpdate);
    }

    // Signing out revokes the session on the server: the token, kept by someone who copied it,
    // opens nothing any more.
    void signingOutRevokesTheSession()
    {
        test::ApiFixture client(base());
        test::waitFor(client.api->login("eleve@korvane.test", "korvane-demo"));
        // Taken before the sign-out, because clearUser() removes the stored token. logout() also
        // has to come before clearUser(), since it needs the token to tell the server which
        // session to end.
        const QString token = client.storedToken().value_or(QString());
        QVERIFY(!token.isEmpty());
        test::waitFor(client.api->logout());
        test::waitFor(client.api->clearUser());
        QCOMPARE(client.storedToken(), std::nullopt);

        // A second client with its own storage, signed in by hand with the copied token. The two
        // calls report the refusal differently: the profile reads as absent, while the exam list
        // throws.
        test::ApiFixture copy(base());
        copy.signIn(Json::parse(R"({"id":1})"), token);
        QCOMPARE(test::waitFor(copy.api->fetchUserProfile()), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(Failure, test::waitFor(copy.api->getExams()));
    }

    void refusalsCarryTheServersText()
    {
        test::ApiFixture client(base());
        try {
            test::waitFor(client.api->login("eleve@korvane.test", "wrong"));
            QFAIL("a wrong password was accepted");
        } catch (const Failure& failure) {
            QVERIFY2(failure.text().startsWith(QStringLiteral("Exception: ")), qPrintable(failure.text()));
            // "Login failed" is the text the client falls back on when the answer holds no usable
            // reason, so any other text must have come from the server.
            QVERIFY2(failure.text() != QStringLiteral("Exception: Login failed"), "the server gives its own text");
        }
        // Without a token the server refuses: no session to verify, and no exam list.
        QCOMPARE(test::waitFor(client.api->verifySession("1")), SessionCheck::NoTokenSent);
        QVERIFY_THROWS_EXCEPTION(Failure, test::waitFor(client.api->getExams()));
    }
};

QTEST_GUILESS_MAIN(ApiContractTest)
#include "api_contract_test.moc"
