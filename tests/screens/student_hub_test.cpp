/*
 * Exercises the student hub's controller against a loopback HTTP peer, while a screen fixture
 * records the dialogs, routes, messages and opened addresses it causes. A test scripts the peer's
 * answers, builds the fixture on the peer's address, signs a student in where a cached record
 * matters, and only then starts the controller. Answers arrive through the event loop, so a result
 * is awaited with the QTRY macros, and the absence of one with a fixed wait. Replacing the peer's
 * answer function between two steps scripts what a reload will find. The sign-out tests also
 * compare the stored drafts, the stored token and the requests the peer recorded.
 */
#include "screens/hub/hub_values.h"
#include "screens/hub/student_hub_controller.h"
#include "services/exam/local_exam_draft.h"
#include "services/update/update_decision.h"
#include "support/bracketing_translator.h"
#include "support/console_capture.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace korvane;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::RecordedRequest;

// The optional dialog answer is a QTest data column, and addColumn and QFETCH need a type that
// Qt's metatype system knows. The macro belongs at global scope, so it stays outside the unnamed
// namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Takes the peer's address through the inherited constructor. Tests declare the peer, then the
// Hub, then the screen; destruction runs the other way round, so the controller goes while the
// fixture it was built from still exists.
struct Hub : test::ScreenFixture {
    using ScreenFixture::ScreenFixture;

    // Constructs and starts in one step. A sign-in has to come before this call for the cached
    // record to be seen at once, and a signal sent during start() is already past when the caller
    // gets the controller, so tests that count signals build it themselves.
    std::unique_ptr<StudentHubController> open()
    {
        auto hub = std::make_unique<StudentHubController>(services());
        hub->start();
        return hub;
    }
};

// Answers the profile and the exam list; `delay` holds both back.
std::function<PeerAnswer(const RecordedRequest&)> server(PeerAnswer profile, PeerAnswer exams)
{
    // The answers are captured by value, since the peer calls this long after server() has
    // returned. rfind with position 0 is a prefix test, so a target with a query still matches.
    // Anything other than the profile request gets the exam answer.
    return [profile, exams](const RecordedRequest& request) {
        return request.target.rfind("/api/auth/verify", 0) == 0 ? profile : exams;
    };
}

// Reads the line through the model, as a view would. Row 2 is the Evaluations tile, an order that
// moduleTiles() pins down.
QString evaluationsSubtitle(const StudentHubController& hub)
{
    const ModuleTileModel* tiles = hub.modules();
    return tiles->data(tiles->index(2), ModuleTileModel::SubtitleRole).toString();
}

// A server that knows the signed-in student and answers the sign-out with `logout`.
std::function<PeerAnswer(const RecordedRequest&)> signOutServer(PeerAnswer logout)
{
    // Profile and exams succeed whatever `logout` is, so a sign-out test starts from a clean load
    // and only the answer under test varies.
    return [logout](const RecordedRequest& request) {
        if (request.target.rfind("/api/auth/logout", 0) == 0)
            return logout;
        if (request.target.rfind("/api/auth/verify", 0) == 0)
            return PeerAnswer { 200, R"({"user":{"id":1,"name":"Salma"}})" };
        return PeerAnswer { 200, R"({"exams":[]})" };
    };
}

// The peer records the load's requests as well, hence the filter. The result is a new vector of
// copies on each call, so a QTRY macro that evaluates the call again also sees requests that came
// in meanwhile.
std::vector<RecordedRequest> logoutRequests(const LoopbackPeer& peer)
{
    std::vector<RecordedRequest> found;
    for (const auto& request : peer.requests()) {
        if (request.target.rfind("/api/auth/logout", 0) == 0)
            found.push_back(request);
    }
    return found;
}

// Sorted so that comparisons don't depend on the order in which the preferences list their keys.
QStringList storedDrafts(const LocalExamDraftStore& drafts)
{
    QStringList ids = drafts.storedSubmissionIds();
    ids.sort();
    return ids;
}

// Counts list requests to show that a reload took place even when it brings the same data and the
// screen looks unchanged.
int examRequests(const LoopbackPeer& peer)
{
    int count = 0;
    for (const auto& request : peer.requests())
        count += request.target.rfind("/api/exams", 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Peer and fixture are locals, so every test and every row starts with
// nothing left over from the one before.
class StudentHubTest : public QObject {
    Q_OBJECT

private slots:
    // With no cached record and a 404 for the profile, name and class fall back to fixed texts.
    void noUserAnywhere()
    {
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        // No event loop has run since open(), so no answer can have been handled yet and the
        // loading state is certain to be visible here.
        QVERIFY(screen->loading());
        QCOMPARE(screen->heroLine(), QStringLiteral("Synchronisation du workspace en cours..."));
        QTRY_VERIFY(!screen->loading());
        QCOMPARE(screen->displayName(), QStringLiteral("Etudiant"));
        QCOMPARE(screen->classLabel(), QStringLiteral("Votre classe"));
        // An unknown profile alone is not an error for the hub, as the exam list did arrive.
        QCOMPARE(screen->error(), QString());
        QCOMPARE(screen->heroLine(),
            QStringLiteral("Bienvenue sur votre espace Korvane - Student Hub By Melvora x Maroc Dastrel Campus"));
        QCOMPARE(evaluationsSubtitle(*screen), QStringLiteral("Salle securisee et acces direct a vos sessions."));
    }

    // Both answers are held back by 300 ms, which separates what comes from the cache from what
    // the server later replaces. The class label drops spaces and uses capitals: "1 bac" becomes
    // "1BAC" and "tc 2 a" becomes "TC2A".
    void cachedUserFirstThenFreshProfileAndExams()
    {
        LoopbackPeer peer;
        const auto slow = std::chrono::milliseconds(300);
        peer.answerWith(
            server({ 200, R"({"user":{"id":1,"name":"Salma B.","className":"tc 2 a"}})", "application/json", {}, slow },
                { 200, R"({"exams":[{"status":"completed","title":"A"},5,{"title":"Algo","status":"ongoing"},{}]})",
                    "application/json", {}, slow }));
        Hub hub(peer.baseAddress());
        // Must precede open(), because the name is expected straight after it, before any answer.
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma","className":"1 bac"})"), QStringLiteral("tok"));

        auto screen = hub.open();
        QCOMPARE(screen->displayName(), QStringLiteral("Salma")); // at once, from the cache
        QCOMPARE(screen->classLabel(), QStringLiteral("1BAC"));
        QVERIFY(screen->loading());

        QTRY_VERIFY(!screen->loading());
        QCOMPARE(screen->displayName(), QStringLiteral("Salma B."));
        QCOMPARE(screen->classLabel(), QStringLiteral("TC2A"));
        QCOMPARE(screen->examCount(), 3); // the entry that is not an object is dropped
        QCOMPARE(screen->activeExamCount(), 1);
        // Pending means not completed, so it includes the active exam: 3 entries kept, less 1
        // completed, leaves the ongoing one and the one without a status.
        QCOMPARE(screen->pendingExamCount(), 2);
        QCOMPARE(screen->completedExamCount(), 1);
        // The line names the ongoing exam, although a completed one stands before it in the list.
        QCOMPARE(evaluationsSubtitle(*screen), QStringLiteral("Acces direct a Algo."));
    }

    void failuresShowTheHubText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("no server") << 0 << "Impossible de charger les donnees.";
        QTest::newRow("fallback message") << 500 << "Service indisponible.";
        QTest::newRow("server text") << 403 << "Accès refusé";
    }

    void failuresShowTheHubText()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        LoopbackPeer peer;
        // The profile fails in every row, so the name checked at the end can only come from the
        // cached record. An empty body offers no text and leads to the fallback message, while the
        // 403 row's "error" field is shown as the server wrote it.
        peer.answerWith(server({ 500, "" }, { status, status == 403 ? R"({"error":"Accès refusé"})" : "" }));
        QUrl address = peer.baseAddress();
        // Status 0 is only the row's mark for "no server". The address is moved to port 1, away
        // from the peer, so the connection fails and the scripted answer isn't used.
        if (status == 0)
            address.setPort(1);
        Hub hub(address);
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma"})"), QStringLiteral("tok"));
        auto screen = hub.open();
        QTRY_VERIFY(!screen->loading());
        QCOMPARE(screen->error(), error);
        // An error takes the place of the welcome text in the hero's line.
        QCOMPARE(screen->heroLine(), error);
        QCOMPARE(screen->displayName(), QStringLiteral("Salma"));
    }

    void evaluationsGetTheListOnlyAfterASuccessfulLoad()
    {
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" }, { 500, "" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        QTRY_VERIFY(!screen->loading());

        screen->openModule(2);
        QCOMPARE(hub.navigator.history, QStringList { "push Home" });
        QCOMPARE(hub.navigator.transitions.constLast(), Transition::None);
        // The route's list is an optional left unset here, which differs from an empty list: the
        // load failed, so it isn't known whether there are exams.
        QVERIFY(!std::get<HomeRoute>(hub.navigator.routes.constLast()).exams);

        // Coming back reloads; this time the list arrives, and the error stays until then.
        peer.answerWith(server({ 404, "" },
            { 200, R"({"exams":[{"id":"e1","status":"new"}]})", "application/json", {},
                std::chrono::milliseconds(200) }));
        // Returning to the hub is what triggers the reload. The 200 ms delay of the new answer
        // leaves room for the next two checks to see the state in between.
        hub.navigator.pop();
        QCOMPARE(screen->error(), QStringLiteral("Service indisponible."));
        // A reload runs quietly: the loading flag stays down, so the screen doesn't fall back to
        // its progress text.
        QVERIFY(!screen->loading());
        QTRY_COMPARE(screen->error(), QString());
        // One request from start() and one from the return to the hub.
        QCOMPARE(examRequests(peer), 2);

        screen->openModule(2);
        // Refers into the navigator's own list of routes, so nothing may be pushed or popped while
        // it is in use.
        const auto& passed = std::get<HomeRoute>(hub.navigator.routes.constLast()).exams;
        QVERIFY(passed);
        QCOMPARE(passed->size(), std::size_t(1));
        QCOMPARE(passed->front().id, QStringLiteral("e1"));
    }

    // Opening such a module gives a message built from the tile's title and leaves the navigator
    // alone. The reply is immediate, so the test needn't wait for the load.
    void otherModulesAreNotReadyYet()
    {
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        screen->openModule(1);
        QCOMPARE(hub.messages.shown.size(), 1);
        QCOMPARE(hub.messages.shown.constFirst().text, QStringLiteral("Projets indisponible pour le moment."));
        QVERIFY(hub.navigator.history.isEmpty());
    }

    // Under a translation the tiles read in it, icons aside, and a module that is not ready is
    // named in it too; the empty badge of the Evaluations tile stays empty.
    void tilesUnderATranslation()
    {
        // The context has to match the class name under which the controller's texts are looked
        // up. Declared first, the translator is in place before the controller exists and is
        // removed after it is gone.
        const test::BracketingTranslator translator("korvane::StudentHubController");
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        const ModuleTileModel* tiles = screen->modules();
        QCOMPARE(tiles->index(0).data(ModuleTileModel::TitleRole).toString(), QStringLiteral("[Cours et Exos]"));
        QCOMPARE(tiles->index(0).data(ModuleTileModel::SubtitleRole).toString(),
            QStringLiteral("[Ressources, revision et exercices de classe.]"));
        QCOMPARE(tiles->index(0).data(ModuleTileModel::BadgeRole).toString(), QStringLiteral("[Bientot]"));
        QCOMPARE(tiles->index(0).data(ModuleTileModel::IconRole).toString(), QStringLiteral("book"));
        QCOMPARE(tiles->index(2).data(ModuleTileModel::BadgeRole).toString(), QString());
        // Still the progress text, since no answer has been handled yet.
        QCOMPARE(screen->heroLine(), QStringLiteral("[Synchronisation du workspace en cours...]"));
        screen->openModule(1);
        // The nested brackets show two lookups: the title is translated first, then put into the
        // translated sentence.
        QCOMPARE(hub.messages.shown.constFirst().text, QStringLiteral("[[Projets] indisponible pour le moment.]"));
    }

    void profileValues_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("details");

        // The tags are class name, class code and campus, each left out when it adds nothing. "TC
        // 2 A" yields the code "TC2A", which differs and so gets a tag and a Code row; "TC2A"
        // yields itself and gets neither; without a class the placeholder is the only tag.
        QTest::newRow("name and code differ")
            << QByteArray(R"({"className":"TC 2 A","campus":"Casa"})") << QStringList { "TC 2 A", "TC2A", "Casa" }
            << QStringList { "Code: TC2A", "Campus: Casa" };
        QTest::newRow("code equals the name")
            << QByteArray(R"({"className":"TC2A"})") << QStringList { "TC2A" } << QStringList {};
        QTest::newRow("no class, no campus")
            << QByteArray(R"({"name":"Sami"})") << QStringList { "Votre classe" } << QStringList {};
    }

    void profileValues()
    {
        QFETCH(QByteArray, user);
        QFETCH(QStringList, tags);
        QFETCH(QStringList, details);

        LoopbackPeer peer;
        // The 404 keeps the server from replacing the signed-in record, so the row's JSON alone
        // decides the tags and details.
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[{"status":"new"},{"status":"completed"}]})" }));
        Hub hub(peer.baseAddress());
        hub.client.signIn(Json::parse(user.toStdString()), QStringLiteral("tok"));
        auto screen = hub.open();
        QTRY_VERIFY(!screen->loading());

        const ProfileSummary profile = screen->profile();
        QCOMPARE(profile.tags, tags);
        // Labels and values are parallel lists. This check ends the test on a mismatch, before the
        // loop below uses one list's size to index the other.
        QCOMPARE(profile.detailLabels.size(), profile.detailValues.size());
        QStringList rows;
        for (qsizetype i = 0; i < profile.detailLabels.size(); ++i)
            rows.append(profile.detailLabels.at(i) + ": " + profile.detailValues.at(i));
        QCOMPARE(rows, details);
        QCOMPARE(profile.examCount, 2);
        // A new exam is pending but not active, which tells the two counts apart: of 2 exams, 1 is
        // pending, 0 are active and 1 is completed.
        QCOMPARE(profile.pendingCount, 1);
        QCOMPARE(profile.activeCount, 0);
        QCOMPARE(profile.completedCount, 1);
        // Version first, then the build number in brackets; versionWithoutBuildNumber() covers the
        // form without it.
        QCOMPARE(profile.versionText, QStringLiteral("1.1.1 (7)"));
        QCOMPARE(profile.classLabel, screen->classLabel());
        QCOMPARE(profile.displayName, screen->displayName());
    }

    // The four tiles and their roles; the Evaluations tile is the highlighted one.
    void moduleTiles()
    {
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        // Built but not started, so the tiles have to exist from construction, before anything is
        // requested.
        StudentHubController screen(hub.services());
        const ModuleTileModel* tiles = screen.modules();
        QCOMPARE(tiles->rowCount(), 4);
        const QHash<int, QByteArray> roles = tiles->roleNames();
        QCOMPARE(roles.value(ModuleTileModel::TitleRole), QByteArray("title"));
        QCOMPARE(roles.value(ModuleTileModel::SubtitleRole), QByteArray("subtitle"));
        QCOMPARE(roles.value(ModuleTileModel::BadgeRole), QByteArray("badge"));
        QCOMPARE(roles.value(ModuleTileModel::IconRole), QByteArray("icon"));
        QCOMPARE(roles.value(ModuleTileModel::HighlightedRole), QByteArray("highlighted"));
        // Joining title, badge, icon and highlight into one text per tile lets a single comparison
        // check content and order. An empty badge shows as two bars side by side.
        QStringList rows;
        for (int row = 0; row < tiles->rowCount(); ++row) {
            const QModelIndex tile = tiles->index(row);
            rows.append(QStringList { tile.data(ModuleTileModel::TitleRole).toString(),
                tile.data(ModuleTileModel::BadgeRole).toString(), tile.data(ModuleTileModel::IconRole).toString(),
                tile.data(ModuleTileModel::HighlightedRole).toBool() ? "highlighted" : "plain" }
                            .join('|'));
        }
        QCOMPARE(rows,
            (QStringList { "Cours et Exos|Bientot|book|plain", "Projets|Bientot|file-check|plain",
                "Evaluations||list-check|highlighted", "Ressources|Bientot|bulb|plain" }));
        QCOMPARE(tiles->index(1).data(ModuleTileModel::SubtitleRole).toString(),
            QStringLiteral("Rendus, consignes et livrables."));
        // Row 4 is one past the last tile, so index() returns an invalid index and data() has to
        // answer it with an empty QVariant.
        QVERIFY(!tiles->data(tiles->index(4), ModuleTileModel::TitleRole).isValid());
    }

    // Each change tells only its own views: the student's texts, the exam counts with the
    // Evaluations tile's line, the loading flag and the hero's line; a reload that brings
    // nothing new tells nothing.
    void eachChangeHasItsSignal()
    {
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" },
            { 200, R"({"exams":[{"title":"Algo","status":"new"}]})", "application/json", {},
                std::chrono::milliseconds(200) }));
        Hub hub(peer.baseAddress());
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma","className":"TC 2 A"})"), QStringLiteral("tok"));
        // Built directly instead of through open(), because the spies must be connected before
        // start() sends its first signal.
        StudentHubController screen(hub.services());
        QSignalSpy student(&screen, &StudentHubController::studentChanged);
        QSignalSpy exams(&screen, &StudentHubController::examsChanged);
        QSignalSpy loading(&screen, &StudentHubController::loadingChanged);
        QSignalSpy error(&screen, &StudentHubController::errorChanged);
        QSignalSpy heroLine(&screen, &StudentHubController::heroLineChanged);
        QSignalSpy tiles(screen.modules(), &QAbstractItemModel::dataChanged);

        screen.start();
        QCOMPARE(student.size(), 1); // the cached record, at once
        QCOMPARE(exams.size(), 0);
        QTRY_VERIFY(!screen.loading());
        QCOMPARE(student.size(), 1); // the server knew no fresher record
        QCOMPARE(exams.size(), 1);
        // The whole load announces one change of the flag, and likewise one of the hero's line.
        // Had start() announced the beginning as well, both counts would be 2.
        QCOMPARE(loading.size(), 1);
        QCOMPARE(error.size(), 0);
        QCOMPARE(heroLine.size(), 1);
        QCOMPARE(tiles.size(), 1);
        // First and last changed row are both 2 and the role list holds the subtitle alone, so a
        // view redraws one text and not the whole grid.
        QCOMPARE(tiles.constFirst().at(0).toModelIndex().row(), 2);
        QCOMPARE(tiles.constFirst().at(1).toModelIndex().row(), 2);
        QCOMPARE(tiles.constFirst().at(2).value<QList<int>>(), QList<int> { ModuleTileModel::SubtitleRole });
        QCOMPARE(evaluationsSubtitle(screen), QStringLiteral("Acces direct a Algo."));

        // The same list again, so the reload has nothing to announce. Leaving for the evaluations
        // and coming back starts it.
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[{"title":"Algo","status":"new"}]})" }));
        screen.openModule(2);
        hub.navigator.pop();
        // Proves that the second request was made. Without it, the unchanged counts below could
        // simply mean that no reload happened.
        QTRY_COMPARE(examRequests(peer), 2);
        QTest::qWait(500); // the answer comes at once; nothing may follow it
        QCOMPARE(student.size(), 1);
        QCOMPARE(exams.size(), 1);
        QCOMPARE(loading.size(), 1);
        QCOMPARE(heroLine.size(), 1);
        QCOMPARE(tiles.size(), 1);

        // A failed reload changes the error and the hero's line only.
        peer.answerWith(server({ 404, "" }, { 500, "" }));
        // The exam and tile counts stay at 1 after this failure, so views keep the list they
        // already show.
        screen.openModule(2);
        hub.navigator.pop();
        QTRY_COMPARE(error.size(), 1);
        QCOMPARE(screen.error(), QStringLiteral("Service indisponible."));
        // Moves together with the error, because the hero's line shows the error text.
        QCOMPARE(heroLine.size(), 2);
        QCOMPARE(loading.size(), 1);
        QCOMPARE(exams.size(), 1);
        QCOMPARE(tiles.size(), 1);
    }

    void versionWithoutBuildNumber()
    {
        FakeAppInfo info;
        // A build text of blanks counts as none, so the brackets are dropped with it and "1.1.1
        // (7)" shrinks to "1.1.1".
        info.buildText = QStringLiteral("   ");
        QCOMPARE(hub::versionText(info), QStringLiteral("1.1.1"));
    }

    void supportMail()
    {
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        screen->contactSupport();
        QCOMPARE(hub.urlOpener.opened, QList<QUrl> { QUrl(QStringLiteral("mailto:support@korvane.test")) });
        QVERIFY(hub.messages.shown.isEmpty());

        // From here the opener reports failure, which the controller has to turn into a message.
        // In the successful case before, it stays silent.
        hub.urlOpener.succeed = false;
        screen->contactSupport();
        QCOMPARE(hub.messages.shown.constLast().text, QStringLiteral("Impossible d ouvrir votre client mail."));
    }

    // The on-demand check: a message on the hub, or the update dialog; a failure says so.
    void checkForUpdates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dialog");
        // 64 hexadecimal digits, the written length of a SHA-256 digest. The content doesn't
        // matter here, only the form.
        const QByteArray digest(64, 'a');
        // Equal to the version the fixture reports for the running application, so there is
        // nothing to offer.
        QTest::newRow("up to date") << 200 << QByteArray("{\"latestVersion\":\"1.1.1\"}")
                                    << QStringLiteral("Application a jour.") << false;
        QTest::newRow("newer with address and digest")
            << 200
            << QByteArray(
                   "{\"latestVersion\":\"2.0.0\",\"downloadUrl\":\"https:\\/\\/u\\/setup.exe\",\"installerSha256\":\"")
                + digest + "\"}"
            << QString() << true;
        // Newer, but without a download address and with a digest far too short. The version is
        // then only announced in a message and no dialog opens.
        QTest::newRow("newer, digest of another form")
            << 200 << QByteArray("{\"latestVersion\":\"2.0.0\",\"installerSha256\":\"abc\"}")
            << QStringLiteral("Version 2.0.0 disponible.") << false;
        QTest::newRow("server error") << 500 << QByteArray("{}")
                                      << QStringLiteral("Verification impossible pour le moment.") << false;
        // A number where text belongs makes the whole policy unreadable. It ends like a server
        // error, even though requireUpdate is true.
        QTest::newRow("message of another kind") << 200 << QByteArray("{\"requireUpdate\":true,\"message\":5}")
                                                 << QStringLiteral("Verification impossible pour le moment.") << false;
    }

    void checkForUpdates()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, policy);
        QFETCH(QString, message);
        QFETCH(bool, dialog);
        const std::string body = policy.toStdString();
        LoopbackPeer peer;
        // Only the version request gets the row's answer. The hub's own load also reaches this
        // function and gets an empty object.
        peer.answerWith([status, body](const RecordedRequest& request) {
            if (request.target.rfind("/api/app/version", 0) == 0)
                return PeerAnswer { status, body };
            return PeerAnswer { 200, "{}" };
        });
        Hub hub(peer.baseAddress());
        QList<ForcedUpdateRequest> opened;
        // Set before open(), since the controller is built from what the fixture's services()
        // hands over.
        hub.openForcedUpdate = [&opened](const ForcedUpdateRequest& request) {
            opened.append(request);
            return true;
        };
        auto screen = hub.open();
        // Messages only accumulate in the fixture, so the count before the check tells a new
        // message from one shown earlier.
        const qsizetype before = hub.messages.shown.size();
        screen->checkForUpdates();
        if (dialog) {
            QTRY_COMPARE(opened.size(), 1);
            QCOMPARE(opened.constFirst().latestVersion, QStringLiteral("2.0.0"));
        } else {
            QTRY_VERIFY(hub.messages.shown.size() > before);
            QCOMPARE(hub.messages.shown.constLast().text, message);
            // A message and the dialog exclude each other: a row that expects the message must not
            // have opened anything.
            QVERIFY(opened.isEmpty());
        }
    }

    // An answer that comes while another screen covers the hub (the evaluations, an exam above
    // them) shows nothing there; a required update opens its dialog once the hub is shown again.
    void updateCheckAnsweredUnderAnotherScreen_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<bool>("dialogOnReturn");
        // Starts with a comma because it is appended inside a JSON object that already has a
        // member. It carries the address and well-formed digest that let a shown hub open the
        // dialog.
        const QByteArray installer = QByteArray(",\"downloadUrl\":\"https:\\/\\/u\\/setup.exe\",\"installerSha256\":\"")
            + QByteArray(64, 'a') + "\"";
        QTest::newRow("required") << 200 << "{\"requireUpdate\":true,\"latestVersion\":\"2.0.0\"" + installer + "}"
                                  << true;
        // On a shown hub this policy opens the dialog at once. Answered under another screen it is
        // dropped, as only a required update is kept for the return.
        QTest::newRow("newer, not required") << 200 << "{\"latestVersion\":\"2.0.0\"" + installer + "}" << false;
        QTest::newRow("newer, no installer") << 200 << QByteArray("{\"latestVersion\":\"2.0.0\"}") << false;
        QTest::newRow("up to date") << 200 << QByteArray("{\"latestVersion\":\"1.1.1\"}") << false;
        QTest::newRow("server error") << 500 << QByteArray("{}") << false;
    }

    void updateCheckAnsweredUnderAnotherScreen()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, policy);
        QFETCH(bool, dialogOnReturn);
        const std::string body = policy.toStdString();
        LoopbackPeer peer;
        peer.answerWith([status, body](const RecordedRequest& request) {
            if (request.target.rfind("/api/app/version", 0) == 0)
                return PeerAnswer { status, body };
            return PeerAnswer { 200, R"({"exams":[]})" };
        });
        Hub hub(peer.baseAddress());
        QList<ForcedUpdateRequest> opened;
        hub.openForcedUpdate = [&opened](const ForcedUpdateRequest& request) {
            opened.append(request);
            return true;
        };
        // Puts the hub at the root of the stack, so that the evaluations and the exam can cover it
        // and popToRoot() leads back to it.
        hub.navigator.replace(HubRoute {});
        auto screen = hub.open();
        hub.navigator.attach(screen.get());
        // The load has to be over before the check, or its requests could arrive after the version
        // request and upset the wait on lastRequest() below.
        QTRY_VERIFY(!screen->loading());
        const qsizetype before = hub.messages.shown.size();

        screen->checkForUpdates();
        screen->openModule(2); // the evaluations cover the hub before the answer can come
        hub.navigator.push(ExamRoute(ExamPayload {}, QString()));
        QCOMPARE(hub.navigator.stack, (QStringList { "StudentHub", "Home", "Exam" }));
        QTRY_VERIFY(!peer.requests().empty() && peer.lastRequest().target.rfind("/api/app/version", 0) == 0);
        // The absence of a dialog can't be awaited, so the answer gets a fixed time to arrive
        // while the hub is covered.
        QTest::qWait(900);
        QVERIFY(opened.isEmpty());
        QCOMPARE(hub.messages.shown.size(), before);

        // Leaving the exam for the hub, as quitting does.
        hub.navigator.popToRoot();
        if (dialogOnReturn) {
            QTRY_COMPARE(opened.size(), 1);
            QCOMPARE(opened.constFirst().latestVersion, QStringLiteral("2.0.0"));
        } else {
            QTest::qWait(300);
            QVERIFY(opened.isEmpty());
        }
        // Still the same count after the return: a message that found the hub covered is dropped,
        // not shown late.
        QCOMPARE(hub.messages.shown.size(), before);
    }

    // Confirmed, the sign-out tells the server with the session's token, removes the drafts the
    // server holds (and a damaged one) with the stored sign-in, and opens the sign-in screen
    // with nothing beneath. A server that refuses, has no such address or cannot be reached
    // costs a console line only.
    void signOutOnceConfirmed_data()
    {
        QTest::addColumn<int>("status"); // 0: no server
        QTest::addColumn<bool>("consoleLine");
        QTest::newRow("server revokes the token") << 200 << false;
        QTest::newRow("server without sign-out") << 404 << true;
        QTest::newRow("no server") << 0 << true;
    }

    void signOutOnceConfirmed()
    {
        QFETCH(int, status);
        QFETCH(bool, consoleLine);
        LoopbackPeer peer;
        // With status 0 the address is changed below, so this answer isn't sent. The error text of
        // the 404 must not reach the student either; it costs a console line at most.
        peer.answerWith(signOutServer({ status, status == 404 ? R"({"error":"Introuvable"})" : "{}" }));
        QUrl address = peer.baseAddress();
        if (status == 0)
            address.setPort(1);
        Hub hub(address);
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma"})"), QStringLiteral("tok"));
        const LocalExamDraftStore drafts(*hub.client.preferences);
        // Two drafts with nothing left to send: one marked as synced, one saved with its dirty
        // flag false. Neither may block the sign-out, and both have to be gone afterwards.
        drafts.markSynced(QStringLiteral("sub-synced"), Json::parse(R"({"1":"A"})"));
        drafts.save(QStringLiteral("sub-saved"), Json::parse(R"({"1":"B"})"), false);
        // Broken JSON is written straight into the preferences, under the key the store would use,
        // to imitate a draft that can't be parsed. It must neither block the sign-out nor survive
        // it.
        hub.client.preferences->setString(LocalExamDraftStore::keyFor(QStringLiteral("sub-damaged")), "{cut");
        // Puts a screen beneath the hub, so that a final stack of "Login" alone proves the whole
        // stack was replaced and not just its top.
        hub.navigator.replace(HomeRoute {});
        hub.navigator.push(HubRoute {});
        auto screen = hub.open();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 10000);
        // The setup's own navigation is dropped, so the exact comparison after the answer sees
        // only what the sign-out does.
        hub.navigator.history.clear();

        // Captured only once the load has ended, which keeps the load's own console output, such
        // as that of an unreachable server, out of the lines examined.
        test::ConsoleCapture console;
        screen->signOut();
        QCOMPARE(hub.dialogs.openCount(), 1);
        // A copy, so its action ids remain usable after the dialog has been answered and closed.
        const DialogRequest question = hub.dialogs.newestOpen();
        QCOMPARE(question.title, QStringLiteral("Se déconnecter ?"));
        QCOMPARE(question.message, QStringLiteral("Vous devrez vous reconnecter pour accéder à vos examens."));
        QCOMPARE(question.look, DialogRequest::Look::DesktopAlert);
        QCOMPARE(question.tone, DialogRequest::Tone::Danger);
        QCOMPARE(question.icon, QStringLiteral("logout"));
        QCOMPARE(question.actions.size(), std::size_t(2));
        QCOMPARE(question.actions.at(0).label, QStringLiteral("Annuler"));
        QCOMPARE(question.actions.at(0).style, DialogAction::Style::Outlined);
        QCOMPARE(question.actions.at(1).label, QStringLiteral("Se déconnecter"));
        QCOMPARE(question.actions.at(1).style, DialogAction::Style::Filled);
        screen->signOut(); // a second click while the question is open asks nothing more
        QCOMPARE(hub.dialogs.openCount(), 1);
        // Asking the question must not tell the server anything; the request waits for the
        // confirmation.
        QVERIFY(logoutRequests(peer).empty());

        hub.dialogs.answer(question.actions.at(1).id);
        QTRY_COMPARE(hub.navigator.history, QStringList { "resetTo Login" });
        QCOMPARE(hub.navigator.stack, QStringList { "Login" });
        QCOMPARE(hub.client.api->getUser(), std::nullopt);
        QCOMPARE(hub.client.storedToken(), std::nullopt);
        QCOMPARE(storedDrafts(drafts), QStringList());
        // Without a server the request went to the other port, so the peer has nothing to show for
        // it.
        if (status != 0) {
            QTRY_COMPARE(logoutRequests(peer).size(), std::size_t(1));
            const RecordedRequest logout = logoutRequests(peer).front();
            QCOMPARE(logout.method, std::string("POST"));
            // The store no longer holds the token at this point, yet the request carries it. The
            // sign-out therefore has to take the token before it removes the stored sign-in.
            QCOMPARE(logout.header("Authorization"), std::string("Bearer tok"));
        }
        if (consoleLine)
            QTRY_COMPARE(console.lines.filter(QStringLiteral("Sign-out not recorded by the server")).size(), 1);
        // The expected line has been seen by now. The extra time would reveal a second one, or a
        // first one in the row that expects none.
        QTest::qWait(200);
        QCOMPARE(
            console.lines.filter(QStringLiteral("Sign-out not recorded by the server")).size(), consoleLine ? 1 : 0);
    }

    // Cancelled or dismissed, nothing changes and the question can be asked again.
    void signOutNotConfirmed_data()
    {
        // Holds the id of the chosen action; an empty optional stands for a dialog closed without
        // a choice.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("Annuler") << std::optional<QString>(QStringLiteral("cancel"));
        QTest::newRow("dismissed") << std::optional<QString>();
    }

    void signOutNotConfirmed()
    {
        QFETCH(std::optional<QString>, answer);
        LoopbackPeer peer;
        peer.answerWith(signOutServer({ 200, "{}" }));
        Hub hub(peer.baseAddress());
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma"})"), QStringLiteral("tok"));
        const LocalExamDraftStore drafts(*hub.client.preferences);
        drafts.markSynced(QStringLiteral("sub-synced"), Json::parse(R"({"1":"A"})"));
        auto screen = hub.open();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 10000);

        screen->signOut();
        QCOMPARE(hub.dialogs.openCount(), 1);
        hub.dialogs.answer(answer);
        // Leaves time for a sign-out that was started by mistake to show itself in the navigator,
        // the drafts or the peer's requests.
        QTest::qWait(300);
        QVERIFY(hub.navigator.history.isEmpty());
        QVERIFY(hub.client.api->getUser().has_value());
        QCOMPARE(hub.client.storedToken(), QStringLiteral("tok"));
        QCOMPARE(storedDrafts(drafts), QStringList { "sub-synced" });
        QVERIFY(logoutRequests(peer).empty());

        screen->signOut();
        QCOMPARE(hub.dialogs.openCount(), 1);
        // openCount() covers dialogs still open, while `shown` keeps the answered one too: 1 open,
        // 2 asked in all.
        QCOMPARE(hub.dialogs.shown.size(), 2);
    }

    // While a draft holds answers the server has not accepted, or an ending it has not heard of,
    // the sign-out is refused with the reason, before any question, and nothing is removed.
    void signOutRefusedWhileWorkIsUnsent_data()
    {
        // One reason per row, so each has to be enough by itself to refuse the sign-out.
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<bool>("ending");
        QTest::newRow("answers not accepted") << true << false;
        QTest::newRow("termination not delivered") << false << true;
    }

    void signOutRefusedWhileWorkIsUnsent()
    {
        QFETCH(bool, dirty);
        QFETCH(bool, ending);
        LoopbackPeer peer;
        peer.answerWith(signOutServer({ 200, "{}" }));
        Hub hub(peer.baseAddress());
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma"})"), QStringLiteral("tok"));
        const LocalExamDraftStore drafts(*hub.client.preferences);
        drafts.markSynced(QStringLiteral("sub-synced"), Json::parse(R"({"1":"A"})"));
        // In the second row the answers aren't dirty and only the filled DraftIntegrity marks an
        // ending still to be delivered. A check of the dirty flag alone would let that draft be
        // deleted.
        drafts.save(QStringLiteral("sub-open"), Json::parse(R"({"1":"B"})"), dirty, std::nullopt, std::nullopt,
            ending ? DraftIntegrity { 2, QStringLiteral("Perte de focus") } : DraftIntegrity {});
        auto screen = hub.open();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 10000);

        screen->signOut();
        QCOMPARE(hub.dialogs.openCount(), 1);
        const DialogRequest refusal = hub.dialogs.newestOpen();
        QCOMPARE(refusal.title, QStringLiteral("Déconnexion impossible"));
        QCOMPARE(refusal.message,
            QStringLiteral("Des réponses d'un examen n'ont pas encore été envoyées au serveur. Reprenez l'examen pour "
                           "les envoyer avant de vous déconnecter."));
        QCOMPARE(refusal.tone, DialogRequest::Tone::Warning);
        // A single action, so the refusal offers no way to sign out regardless.
        QCOMPARE(refusal.actions.size(), std::size_t(1));
        QCOMPARE(refusal.actions.front().label, QStringLiteral("OK"));
        hub.dialogs.answer(refusal.actions.front().id);
        QTest::qWait(300);
        QCOMPARE(hub.dialogs.shown.size(), 1); // no question follows
        QVERIFY(hub.navigator.history.isEmpty());
        QVERIFY(hub.client.api->getUser().has_value());
        QCOMPARE(hub.client.storedToken(), QStringLiteral("tok"));
        // The synced draft is still there as well: a refusal removes nothing, not even what the
        // server already holds.
        QCOMPARE(storedDrafts(drafts), (QStringList { "sub-open", "sub-synced" }));
        QVERIFY(logoutRequests(peer).empty());

        // Once the exam has sent them, the sign-out goes on.
        drafts.markSynced(QStringLiteral("sub-open"), Json::parse(R"({"1":"B"})"));
        // Goes through for both rows, so marking the draft as synced has to settle an undelivered
        // ending as well as unaccepted answers.
        screen->signOut();
        QCOMPARE(hub.dialogs.newestOpen().title, QStringLiteral("Se déconnecter ?"));
    }

    // A vault that fails to remove the token does not keep the student signed in: the console
    // says so, the token is marked for removal at the next start, and the sign-in screen opens.
    void signOutWithAFailingVault()
    {
        LoopbackPeer peer;
        peer.answerWith(signOutServer({ 200, "{}" }));
        Hub hub(peer.baseAddress());
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma"})"), QStringLiteral("tok"));
        auto screen = hub.open();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), 10000);

        test::ConsoleCapture console;
        // Switched on only now, because the sign-in above needs a working vault to store the token
        // that the sign-out will fail to remove.
        hub.client.secrets.failing = true;
        screen->signOut();
        // Answers by the confirming action's id, without reading the dialog first, as
        // signOutOnceConfirmed() already checks its content.
        hub.dialogs.answer(QStringLiteral("signOut"));
        QTRY_COMPARE(hub.navigator.history, QStringList { "resetTo Login" });
        QCOMPARE(hub.client.api->getUser(), std::nullopt);
        // The mark is kept in the preferences, not in the vault, so it can be written while the
        // vault is failing.
        QCOMPARE(hub.client.preferences->getBool(ApiService::tokenRemovalPendingKey), true);
        QCOMPARE(console.lines.filter(QStringLiteral("could not remove the session token")).size(), 1);
        QTRY_COMPARE(logoutRequests(peer).size(), std::size_t(1));
        // The server is still told with the right token, so the failure to remove it locally
        // doesn't stop the request.
        QCOMPARE(logoutRequests(peer).front().header("Authorization"), std::string("Bearer tok"));
    }

    // Destroys the controller while a request is under way. The fixture and peer live on, so the
    // late answer really arrives and must find no callback that still uses the controller.
    void closedDuringTheLoad()
    {
        LoopbackPeer peer;
        peer.answerWith(
            server({ 404, "", "application/json", {}, std::chrono::milliseconds(300) }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        // Waits until a request has reached the peer; closing earlier would only test a load that
        // hadn't begun.
        QTRY_VERIFY(!peer.requests().empty());
        screen.reset();
        // Twice the 300 ms delay, so the held answer is delivered within this wait, after the
        // controller has gone.
        QTest::qWait(600);
        QVERIFY(hub.messages.shown.isEmpty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(StudentHubTest)
#include "student_hub_test.moc"
