#include "screens/hub/hub_values.h"
#include "screens/hub/student_hub_controller.h"
#include "services/update/update_decision.h"
#include "support/bracketing_translator.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace korvane;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::RecordedRequest;

namespace {

struct Hub : test::ScreenFixture {
    using ScreenFixture::ScreenFixture;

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
    return [profile, exams](const RecordedRequest& request) {
        return request.target.rfind("/api/auth/verify", 0) == 0 ? profile : exams;
    };
}

QString evaluationsSubtitle(const StudentHubController& hub)
{
    const ModuleTileModel* tiles = hub.modules();
    return tiles->data(tiles->index(2), ModuleTileModel::SubtitleRole).toString();
}

int examRequests(const LoopbackPeer& peer)
{
    int count = 0;
    for (const auto& request : peer.requests())
        count += request.target.rfind("/api/exams", 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

class StudentHubTest : public QObject {
    Q_OBJECT

private slots:
    void noUserAnywhere()
    {
        LoopbackPeer peer;
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        QVERIFY(screen->loading());
        QCOMPARE(screen->heroLine(), QStringLiteral("Synchronisation du workspace en cours..."));
        QTRY_VERIFY(!screen->loading());
        QCOMPARE(screen->displayName(), QStringLiteral("Etudiant"));
        QCOMPARE(screen->classLabel(), QStringLiteral("Votre classe"));
        QCOMPARE(screen->error(), QString());
        QCOMPARE(screen->heroLine(),
            QStringLiteral("Bienvenue sur votre espace Korvane - Student Hub By Melvora x Maroc Dastrel Campus"));
        QCOMPARE(evaluationsSubtitle(*screen), QStringLiteral("Salle securisee et acces direct a vos sessions."));
    }

    void cachedUserFirstThenFreshProfileAndExams()
    {
        LoopbackPeer peer;
        const auto slow = std::chrono::milliseconds(300);
        peer.answerWith(
            server({ 200, R"({"user":{"id":1,"name":"Salma B.","className":"tc 2 a"}})", "application/json", {}, slow },
                { 200, R"({"exams":[{"status":"completed","title":"A"},5,{"title":"Algo","status":"ongoing"},{}]})",
                    "application/json", {}, slow }));
        Hub hub(peer.baseAddress());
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
        QCOMPARE(screen->pendingExamCount(), 2);
        QCOMPARE(screen->completedExamCount(), 1);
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
        peer.answerWith(server({ 500, "" }, { status, status == 403 ? R"({"error":"Accès refusé"})" : "" }));
        QUrl address = peer.baseAddress();
        if (status == 0)
            address.setPort(1);
        Hub hub(address);
        hub.client.signIn(Json::parse(R"({"id":1,"name":"Salma"})"), QStringLiteral("tok"));
        auto screen = hub.open();
        QTRY_VERIFY(!screen->loading());
        QCOMPARE(screen->error(), error);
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
        QVERIFY(!hub.navigator.routes.constLast().arguments.contains("exams"));

        // Coming back reloads; this time the list arrives, and the error stays until then.
        peer.answerWith(server({ 404, "" },
            { 200, R"({"exams":[{"id":"e1","status":"new"}]})", "application/json", {},
                std::chrono::milliseconds(200) }));
        hub.navigator.pop();
        QCOMPARE(screen->error(), QStringLiteral("Service indisponible."));
        QVERIFY(!screen->loading());
        QTRY_COMPARE(screen->error(), QString());
        QCOMPARE(examRequests(peer), 2);

        screen->openModule(2);
        const auto passed = hub.navigator.routes.constLast().arguments.value("exams").value<std::vector<ExamSummary>>();
        QCOMPARE(passed.size(), std::size_t(1));
        QCOMPARE(passed.front().id, QStringLiteral("e1"));
    }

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
        QCOMPARE(screen->heroLine(), QStringLiteral("[Synchronisation du workspace en cours...]"));
        screen->openModule(1);
        QCOMPARE(hub.messages.shown.constFirst().text, QStringLiteral("[[Projets] indisponible pour le moment.]"));
    }

    void profileValues_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("details");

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
        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[{"status":"new"},{"status":"completed"}]})" }));
        Hub hub(peer.baseAddress());
        hub.client.signIn(Json::parse(user.toStdString()), QStringLiteral("tok"));
        auto screen = hub.open();
        QTRY_VERIFY(!screen->loading());

        const ProfileSummary profile = screen->profile();
        QCOMPARE(profile.tags, tags);
        QCOMPARE(profile.detailLabels.size(), profile.detailValues.size());
        QStringList rows;
        for (qsizetype i = 0; i < profile.detailLabels.size(); ++i)
            rows.append(profile.detailLabels.at(i) + ": " + profile.detailValues.at(i));
        QCOMPARE(rows, details);
        QCOMPARE(profile.examCount, 2);
        QCOMPARE(profile.pendingCount, 1);
        QCOMPARE(profile.activeCount, 0);
        QCOMPARE(profile.completedCount, 1);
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
        StudentHubController screen(hub.services());
        const ModuleTileModel* tiles = screen.modules();
        QCOMPARE(tiles->rowCount(), 4);
        const QHash<int, QByteArray> roles = tiles->roleNames();
        QCOMPARE(roles.value(ModuleTileModel::TitleRole), QByteArray("title"));
        QCOMPARE(roles.value(ModuleTileModel::SubtitleRole), QByteArray("subtitle"));
        QCOMPARE(roles.value(ModuleTileModel::BadgeRole), QByteArray("badge"));
        QCOMPARE(roles.value(ModuleTileModel::IconRole), QByteArray("icon"));
        QCOMPARE(roles.value(ModuleTileModel::HighlightedRole), QByteArray("highlighted"));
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
        QCOMPARE(loading.size(), 1);
        QCOMPARE(error.size(), 0);
        QCOMPARE(heroLine.size(), 1);
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(tiles.constFirst().at(0).toModelIndex().row(), 2);
        QCOMPARE(tiles.constFirst().at(1).toModelIndex().row(), 2);
        QCOMPARE(tiles.constFirst().at(2).value<QList<int>>(), QList<int> { ModuleTileModel::SubtitleRole });
        QCOMPARE(evaluationsSubtitle(screen), QStringLiteral("Acces direct a Algo."));

        peer.answerWith(server({ 404, "" }, { 200, R"({"exams":[{"title":"Algo","status":"new"}]})" }));
        screen.openModule(2);
        hub.navigator.pop();
        QTRY_COMPARE(examRequests(peer), 2);
        QTest::qWait(500); // the answer comes at once; nothing may follow it
        QCOMPARE(student.size(), 1);
        QCOMPARE(exams.size(), 1);
        QCOMPARE(loading.size(), 1);
        QCOMPARE(heroLine.size(), 1);
        QCOMPARE(tiles.size(), 1);

        // A failed reload changes the error and the hero's line only.
        peer.answerWith(server({ 404, "" }, { 500, "" }));
        screen.openModule(2);
        hub.navigator.pop();
        QTRY_COMPARE(error.size(), 1);
        QCOMPARE(screen.error(), QStringLiteral("Service indisponible."));
        QCOMPARE(heroLine.size(), 2);
        QCOMPARE(loading.size(), 1);
        QCOMPARE(exams.size(), 1);
        QCOMPARE(tiles.size(), 1);
    }

    void versionWithoutBuildNumber()
    {
        FakeAppInfo info;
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
        const QByteArray digest(64, 'a');
        QTest::newRow("up to date") << 200 << QByteArray("{\"latestVersion\":\"1.1.1\"}")
                                    << QStringLiteral("Application a jour.") << false;
        QTest::newRow("newer with address and digest")
            << 200
            << QByteArray(
                   "{\"latestVersion\":\"2.0.0\",\"downloadUrl\":\"https:\\/\\/u\\/setup.exe\",\"installerSha256\":\"")
                + digest + "\"}"
            << QString() << true;
        QTest::newRow("newer, digest of another form")
            << 200 << QByteArray("{\"latestVersion\":\"2.0.0\",\"installerSha256\":\"abc\"}")
            << QStringLiteral("Version 2.0.0 disponible.") << false;
        QTest::newRow("server error") << 500 << QByteArray("{}")
                                      << QStringLiteral("Verification impossible pour le moment.") << false;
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
        peer.answerWith([status, body](const RecordedRequest& request) {
            if (request.target.rfind("/api/app/version", 0) == 0)
                return PeerAnswer { status, body };
            return PeerAnswer { 200, "{}" };
        });
        Hub hub(peer.baseAddress());
        QList<ForcedUpdateRequest> opened;
        hub.openForcedUpdate = [&opened](const ForcedUpdateRequest& request) {
            opened.append(request);
            return true;
        };
        auto screen = hub.open();
        const qsizetype before = hub.messages.shown.size();
        screen->checkForUpdates();
        if (dialog) {
            QTRY_COMPARE(opened.size(), 1);
            QCOMPARE(opened.constFirst().latestVersion, QStringLiteral("2.0.0"));
        } else {
            QTRY_VERIFY(hub.messages.shown.size() > before);
            QCOMPARE(hub.messages.shown.constLast().text, message);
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
        const QByteArray installer = QByteArray(",\"downloadUrl\":\"https:\\/\\/u\\/setup.exe\",\"installerSha256\":\"")
            + QByteArray(64, 'a') + "\"";
        QTest::newRow("required") << 200 << "{\"requireUpdate\":true,\"latestVersion\":\"2.0.0\"" + installer + "}"
                                  << true;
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
        hub.navigator.replace(Route { QStringLiteral("StudentHub"), {} });
        auto screen = hub.open();
        hub.navigator.attach(screen.get());
        QTRY_VERIFY(!screen->loading());
        const qsizetype before = hub.messages.shown.size();

        screen->checkForUpdates();
        screen->openModule(2); // the evaluations cover the hub before the answer can come
        hub.navigator.push(Route { QStringLiteral("Exam"), {} });
        QCOMPARE(hub.navigator.stack, (QStringList { "StudentHub", "Home", "Exam" }));
        QTRY_VERIFY(!peer.requests().empty() && peer.lastRequest().target.rfind("/api/app/version", 0) == 0);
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
        QCOMPARE(hub.messages.shown.size(), before);
    }

    void closedDuringTheLoad()
    {
        LoopbackPeer peer;
        peer.answerWith(
            server({ 404, "", "application/json", {}, std::chrono::milliseconds(300) }, { 200, R"({"exams":[]})" }));
        Hub hub(peer.baseAddress());
        auto screen = hub.open();
        QTRY_VERIFY(!peer.requests().empty());
        screen.reset();
        QTest::qWait(600);
        QVERIFY(hub.messages.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(StudentHubTest)
#include "student_hub_test.moc"
