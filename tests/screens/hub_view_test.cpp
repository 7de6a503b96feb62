// The hub and its settings dialog, real views over their controller, offscreen: the hub loads
// from a loopback server, and the student's clicks go through the view to the controller.
#include "platform/app_info.h"
#include "platform/local_only_network.h"
#include "platform/url_opener.h"
#include "screens/hub/student_hub_controller.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"
#include "support/test_main.h"
#include "widgets/contrast_check.h"
#include "widgets/widget_test_support.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

#include "screens/screen_plugins.h"
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::findItem;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::RecordedRequest;
using test::sceneRect;

namespace {

const QByteArray kWindow = R"(
import QtQuick
import Korvane.Screens.Hub

Window {
    required property QtObject hubController
    width: 1200
    height: 800
    StudentHubScreen {
        anchors.fill: parent
        controller: hubController
    }
}
)";

const QColor kLightRed(0xFD, 0xA2, 0x9B);
const QColor kLightGrey(0xD0, 0xD5, 0xDD);
const QString kWelcome
    = QStringLiteral("Bienvenue sur votre espace Korvane - Student Hub By Melvora x Maroc Dastrel Campus");
const QString kSyncing = QStringLiteral("Synchronisation du workspace en cours...");

// What the server answers to the hub's three requests.
struct HubAnswers {
    PeerAnswer profile { 404, "" };
    PeerAnswer exams { 200, R"({"exams":[]})" };
    PeerAnswer policy { 200, R"({"latestVersion":"1.1.1"})" };
};

// The version and the mail opener of the machine, each telling the test when the hub uses it.
class ProbeAppInfo final : public AppInfo {
public:
    std::function<void()> onVersion;

    [[nodiscard]] QString version() const override
    {
        if (onVersion)
            onVersion();
        return QStringLiteral("1.1.1");
    }
    [[nodiscard]] QString buildNumber() const override { return QStringLiteral("7"); }
};

class ProbeUrlOpener final : public UrlOpener {
public:
    std::function<void()> onOpen;
    QList<QUrl> opened;
    bool succeed = true;

    bool open(const QUrl& url) override
    {
        if (onOpen)
            onOpen();
        opened.append(url);
        return succeed;
    }
};

QUrl closedPort()
{
    LoopbackPeer closed;
    return closed.baseAddress();
}

// The hub in a window of the application's size, over its controller. `cachedUser` is the
// signed-in student's stored record, when there is one.
struct HubView {
    explicit HubView(const HubAnswers& answers, std::optional<Json> cachedUser = std::nullopt,
        std::optional<QUrl> server = std::nullopt)
        : screen(server.value_or(peer.baseAddress()))
    {
        peer.answerWith([answers](const RecordedRequest& request) {
            if (request.target.rfind("/api/auth/verify", 0) == 0)
                return answers.profile;
            if (request.target.rfind("/api/app/version", 0) == 0)
                return answers.policy;
            return answers.exams;
        });
        if (cachedUser)
            screen.client.signIn(*cachedUser, QStringLiteral("tok"));
        const ScreenServices services { *screen.client.api, *screen.client.preferences, appInfo, screen.navigator,
            screen.dialogs, screen.messages, opener, QStringLiteral("support@korvane.test"), screen.timings,
            [this](const ForcedUpdateRequest&) {
                ++updateDialogs;
                return true;
            } };
        controller = std::make_unique<StudentHubController>(services);
        controller->start();

        window
            = test::loadControllerWindow(engine, kWindow, QStringLiteral("hubController"), controller.get(), warnings);
        if (window) {
            window->show();
            exposed = QTest::qWaitForWindowExposed(window);
        }
    }

    QQuickItem* item(const QString& name) const { return findItem(window->contentItem(), name); }
    QString text(const QString& name) const { return item(name)->property("text").toString(); }

    // The entrance animation has run: the shell is in place and opaque.
    [[nodiscard]] bool settled() const
    {
        return QTest::qWaitFor([this] { return item(QStringLiteral("workspaceShell"))->opacity() == 1.0; }, 10000);
    }

    void click(const QString& name) const
    {
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(target).center().toPoint());
    }

    // A popup of the hub (the settings or the profile dialog) while it exists.
    QObject* popup(const char* name) const { return window->findChild<QObject*>(QLatin1String(name)); }

    [[nodiscard]] bool requested(const std::string& path) const
    {
        for (const RecordedRequest& request : peer.requests()) {
            if (request.target.rfind(path, 0) == 0)
                return true;
        }
        return false;
    }

    // Pixels of the hero's second line drawn in `colour`.
    int heroLinePixels(QColor colour) const
    {
        return test::countPixels(window->grabWindow(), sceneRect(item(QStringLiteral("heroLine"))).toRect(), colour, 6);
    }

    void save(const QString& name) const { test::saveScreenshot(window->grabWindow(), name); }

    LoopbackPeer peer;
    test::ScreenFixture screen;
    ProbeAppInfo appInfo;
    ProbeUrlOpener opener;
    int updateDialogs = 0;
    std::unique_ptr<StudentHubController> controller;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    bool exposed = false;
    QStringList warnings;
};

// The first visual child of `root` of a QML type, in a breadth-first walk.
QQuickItem* findOfType(QQuickItem* root, const char* type)
{
    QList<QQuickItem*> queue { root };
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(type)))
            return item;
        queue.append(item->childItems());
    }
    return nullptr;
}

// Rows of `area` whose mean grey level in `after` is darker than in `before` by at least 3 of 255.
int darkerRows(const QImage& before, const QImage& after, const QRect& area)
{
    int darker = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        qint64 was = 0;
        qint64 is = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            was += qGray(before.pixel(x, y));
            is += qGray(after.pixel(x, y));
        }
        if (was - is >= 3 * qint64(area.width()))
            ++darker;
    }
    return darker;
}

} // namespace

class HubViewTest : public QObject {
    Q_OBJECT

private slots:
    // The cached student greets at once, with "Synchronisation..." under the name; once the load
    // ends, the fresh profile's name and class code, the welcome line in light grey, and the
    // Evaluations tile names the next exam.
    void heroGreetsTheStudent_data()
    {
        QTest::addColumn<QByteArray>("cached");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("exams");
        QTest::addColumn<QStringList>("before"); // greeting and badge while the list is on its way
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("evaluations");
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("cached, then the fresh profile")
            << QByteArray(R"({"id":1,"name":"Salma","className":"1 bac"})")
            << QByteArray(R"({"user":{"id":1,"name":"Salma Benali","className":"tc 2 a"}})")
            << QByteArray(
                   R"({"exams":[{"status":"completed","title":"Physique"},{"title":"Algo","status":"ongoing"}]})")
            << QStringList { "Bonjour, Salma", "1BAC" } << QStringList { "Bonjour, Salma Benali", "TC2A" }
            << "Acces direct a Algo."
            << "hub.png";
        QTest::newRow("nobody known") << QByteArray() << QByteArray() << QByteArray(R"({"exams":[]})")
                                      << QStringList { "Bonjour, Etudiant", "Votre classe" }
                                      << QStringList { "Bonjour, Etudiant", "Votre classe" }
                                      << "Salle securisee et acces direct a vos sessions."
                                      << "hub-nobody.png";
    }

    void heroGreetsTheStudent()
    {
        QFETCH(QByteArray, cached);
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, exams);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, evaluations);
        QFETCH(QString, screenshot);

        HubAnswers answers;
        if (!profile.isEmpty())
            answers.profile = { 200, profile.toStdString() };
        answers.exams = { 200, exams.toStdString(), "application/json", {}, std::chrono::milliseconds(2500) };
        HubView view(answers, cached.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(cached.toStdString())));
        QVERIFY2(view.exposed, qPrintable(view.warnings.join('\n')));

        QCOMPARE(view.text("greeting"), before.at(0));
        QCOMPARE(view.text("classLabel"), before.at(1));
        QCOMPARE(view.text("heroLine"), kSyncing);

        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());
        QCOMPARE(view.text("greeting"), after.at(0));
        QCOMPARE(view.text("classLabel"), after.at(1));
        QCOMPARE(view.text("heroLine"), kWelcome);
        QCOMPARE(view.item("heroLine")->property("color").value<QColor>(), kLightGrey);
        QCOMPARE(view.heroLinePixels(kLightRed), 0);
        QVERIFY(view.heroLinePixels(kLightGrey) > 20);

        const QStringList titles { "Cours et Exos", "Projets", "Evaluations", "Ressources" };
        const QStringList badges { "Bientot", "Bientot", "", "Bientot" };
        for (int i = 0; i < 4; ++i) {
            QQuickItem* tile = view.item(QStringLiteral("moduleTile%1").arg(i));
            QVERIFY(tile && tile->isVisible());
            QCOMPARE(tile->property("title").toString(), titles.at(i));
            QCOMPARE(tile->property("badge").toString(), badges.at(i));
        }
        QCOMPARE(view.item("moduleTile2")->property("subtitle").toString(), evaluations);
        QCOMPARE(test::unnamedControls(view.window->contentItem()), QStringList());
        view.save(screenshot);
        // The banner is rounded at all four corners: the panel shows there.
        const QRectF banner = sceneRect(findOfType(view.window->contentItem(), "WorkspaceHero"));
        QCOMPARE(test::roundedCorners(view.window->grabWindow(), banner, 20), QStringLiteral("1111"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // A failed load writes the hub's friendly text in light red under the greeting; the cached
    // student stays and the tiles still answer.
    void failedLoadShowsALightRedLine_data()
    {
        QTest::addColumn<int>("status"); // 0: no server
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");

        QTest::newRow("no server") << 0 << QByteArray() << "Impossible de charger les donnees.";
        QTest::newRow("refused without a text") << 500 << QByteArray() << "Service indisponible.";
        QTest::newRow("refused with a text")
            << 403 << QByteArray(R"({"error":"Compte suspendu"})") << "Compte suspendu";
        // One line, cut at 660 pixels. (A server's text is kept up to 200 characters.)
        const QString longText = QStringLiteral("Le service des examens est en maintenance ").repeated(4).trimmed();
        QTest::newRow("a long text") << 403 << (R"({"error":")" + longText.toUtf8() + R"("})") << longText;
    }

    void failedLoadShowsALightRedLine()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);

        HubAnswers answers;
        answers.exams = { status, body.toStdString() };
        HubView view(answers, Json::parse(R"({"id":1,"name":"Salma","className":"TC 2 A"})"),
            status == 0 ? std::optional<QUrl>(closedPort()) : std::nullopt);
        QVERIFY(view.exposed);
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());

        QQuickItem* heroLine = view.item("heroLine");
        QCOMPARE(view.text("heroLine"), line);
        QCOMPARE(heroLine->property("color").value<QColor>(), kLightRed);
        QCOMPARE(heroLine->property("lineCount").toInt(), 1);
        QVERIFY(heroLine->width() <= 660);
        QCOMPARE(heroLine->property("truncated").toBool(), line.size() > 100);
        QVERIFY(view.heroLinePixels(kLightRed) > 20);
        QCOMPARE(view.text("greeting"), QStringLiteral("Bonjour, Salma"));
        QCOMPARE(view.text("classLabel"), QStringLiteral("TC2A"));
        if (status == 500)
            view.save(QStringLiteral("hub-error.png"));

        view.click(QStringLiteral("moduleTile1"));
        QTRY_COMPARE(view.screen.messages.shown.size(), 1);
        QCOMPARE(view.screen.messages.shown.constFirst().text, QStringLiteral("Projets indisponible pour le moment."));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The class half of the badge opens the profile as the hub has it now; its close button
    // closes it.
    void classBadgeOpensTheProfile()
    {
        HubAnswers answers;
        answers.exams = { 200, R"({"exams":[{"status":"new"},{"status":"completed"}]})" };
        HubView view(answers, test::testData(u"student"));
        QVERIFY(view.exposed);
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());

        view.click(QStringLiteral("classBadge"));
        QTRY_VERIFY(view.popup("profileDialog") && view.popup("profileDialog")->property("opened").toBool());
        QVERIFY(!view.popup("settingsDialog"));
        const auto profile = view.popup("profileDialog")->property("profile").value<ProfileSummary>();
        QCOMPARE(profile.displayName, QStringLiteral("Salma Benali"));
        QCOMPARE(profile.classLabel, QStringLiteral("TC2A"));
        QCOMPARE(profile.examCount, 2);
        QCOMPARE(profile.versionText, QStringLiteral("1.1.1 (7)"));
        QCOMPARE(profile, view.controller->profile());
        view.save(QStringLiteral("hub-profile.png"));
        // The header is rounded with the dialog at the top and square where the body meets it.
        const QRectF header = sceneRect(
            findOfType(view.popup("profileDialog")->property("contentItem").value<QQuickItem*>(), "DialogHero"));
        QTRY_COMPARE(test::roundedCorners(view.window->grabWindow(), header, 19), QStringLiteral("1100"));

        // A reload while it is open changes the hub, not the dialog: it keeps what it opened with.
        view.peer.answerWith([](const RecordedRequest& request) {
            return request.target.rfind("/api/auth/verify", 0) == 0
                ? PeerAnswer { 404, "" }
                : PeerAnswer { 200, R"({"exams":[{"status":"new"},{"status":"new"},{"status":"ongoing"}]})" };
        });
        view.controller->openModule(2);
        view.screen.navigator.pop();
        QTRY_COMPARE_WITH_TIMEOUT(view.controller->examCount(), 3, 15000);
        QCOMPARE(view.popup("profileDialog")->property("profile").value<ProfileSummary>(), profile);
        QVERIFY(view.popup("profileDialog")->property("opened").toBool());

        view.click(QStringLiteral("dialogCloseButton"));
        QTRY_VERIFY(!view.popup("profileDialog"));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The list half of the badge opens "Preferences" with its two actions; the close button or a
    // click outside closes it without running either.
    void settingsButtonOpensPreferences_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("close button") << false;
        QTest::newRow("click outside") << true;
    }

    void settingsButtonOpensPreferences()
    {
        QFETCH(bool, outside);
        HubView view(HubAnswers {}, test::testData(u"student"));
        QVERIFY(view.exposed);
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());
        QCOMPARE(test::unreadableTexts(view.window), QString());

        view.click(QStringLiteral("settingsButton"));
        QTRY_VERIFY(view.popup("settingsDialog") && view.popup("settingsDialog")->property("opened").toBool());
        QVERIFY(!view.popup("profileDialog"));
        QQuickItem* hero = findOfType(view.window->contentItem(), "DialogHero");
        QVERIFY(hero);
        QCOMPARE(hero->property("eyebrow").toString(), QStringLiteral("Application"));
        QCOMPARE(hero->property("title").toString(), QStringLiteral("Preferences"));
        QCOMPARE(view.item("updatesAction")->property("label").toString(), QStringLiteral("Mises a jour"));
        QCOMPARE(view.item("updatesAction")->property("value").toString(), QStringLiteral("Verifier"));
        QCOMPARE(view.item("supportAction")->property("label").toString(), QStringLiteral("Support"));
        QCOMPARE(view.item("supportAction")->property("value").toString(), QStringLiteral("Contacter"));
        QVERIFY(sceneRect(view.item("updatesAction")).bottom() <= sceneRect(view.item("supportAction")).top());
        // The card stands as far from the header as from the dialog's sides and bottom.
        const QRectF card = sceneRect(view.item("settingsCard"));
        const QRectF frame = sceneRect(view.popup("settingsDialog")->property("background").value<QQuickItem*>());
        QCOMPARE(card.left() - frame.left(), 18.0);
        QCOMPARE(card.top() - sceneRect(hero).bottom(), 18.0);
        QCOMPARE(frame.bottom() - card.bottom(), 18.0);
        if (!outside)
            view.save(QStringLiteral("hub-settings.png"));
        QTest::qWait(300); // the opening transition
        QCOMPARE(test::unreadableTexts(view.window), QString());
        // The header is rounded with the dialog at the top and square where the card's sand meets it.
        QTRY_COMPARE(test::roundedCorners(view.window->grabWindow(), sceneRect(hero), 19), QStringLiteral("1100"));

        if (outside)
            QTest::mouseClick(view.window, Qt::LeftButton, {}, QPoint(40, view.window->height() - 40));
        else
            view.click(QStringLiteral("dialogCloseButton"));
        QTRY_VERIFY(!view.popup("settingsDialog"));
        QTest::qWait(200);
        QVERIFY(!view.requested("/api/app/version"));
        QVERIFY(view.opener.opened.isEmpty());
        QVERIFY(view.screen.messages.shown.isEmpty());
        // A click outside closes the dialog only: the tile beneath does not take it.
        QVERIFY(view.screen.navigator.history.isEmpty());
    }

    // "Se déconnecter" is the last row, drawn in red where the others are ink on sand, and Tab
    // reaches it after the others; Enter runs it as a click does: the dialog closes and the
    // hub asks for confirmation, which signs the student out.
    void signOutIsTheLastRedRow_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("click") << false;
    }

    void signOutIsTheLastRedRow()
    {
        QFETCH(bool, keyboard);
        HubView view(HubAnswers {}, test::testData(u"student"));
        QVERIFY(view.exposed);
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());

        view.click(QStringLiteral("settingsButton"));
        QTRY_VERIFY(view.popup("settingsDialog") && view.popup("settingsDialog")->property("opened").toBool());
        QPointer<QObject> dialog = view.popup("settingsDialog");
        QQuickItem* signOut = view.item("signOutAction");
        QVERIFY(signOut && signOut->isVisible());
        QCOMPARE(signOut->property("label").toString(), QStringLiteral("Se déconnecter"));
        QVERIFY(sceneRect(view.item("supportAction")).bottom() <= sceneRect(signOut).top());
        const QList<QQuickItem*> rows = signOut->parentItem()->childItems();
        qreal lowest = 0;
        for (QQuickItem* row : rows)
            lowest = std::max(lowest, sceneRect(row).bottom());
        QCOMPARE(sceneRect(signOut).bottom(), lowest);

        // Red words and icon on a pale red box in this row; none in the row above.
        const QImage shown = view.window->grabWindow();
        const QColor dangerText(0xB4, 0x23, 0x18);
        const QColor danger(0xD9, 0x2D, 0x20);
        const QColor dangerSoft(0xFE, 0xF3, 0xF2);
        QVERIFY(test::countPixels(shown, sceneRect(signOut).toRect(), dangerText, 24) > 40);
        QVERIFY(test::countPixels(shown, sceneRect(signOut).toRect(), danger, 24) > 10);
        QVERIFY(test::countPixels(shown, sceneRect(signOut).toRect(), dangerSoft, 2) > 300);
        const QRect support = sceneRect(view.item("supportAction")).toRect();
        QCOMPARE(test::countPixels(shown, support, dangerText, 24) + test::countPixels(shown, support, danger, 24), 0);

        if (keyboard) {
            QStringList order;
            for (int i = 0; i < 6 && !signOut->hasActiveFocus(); ++i) {
                QTest::keyClick(view.window, Qt::Key_Tab);
                order.append(view.window->activeFocusItem() ? view.window->activeFocusItem()->objectName() : "");
            }
            QVERIFY2(signOut->hasActiveFocus(), qPrintable(order.join(", ")));
            const qsizetype updates = order.indexOf(QStringLiteral("updatesAction"));
            const qsizetype support = order.indexOf(QStringLiteral("supportAction"));
            QVERIFY2(updates >= 0 && support > updates && order.constLast() == "signOutAction",
                qPrintable(order.join(", ")));
            view.save(QStringLiteral("hub-settings-sign-out-focus.png"));
            QTest::keyClick(view.window, Qt::Key_Return);
        } else {
            view.click(QStringLiteral("signOutAction"));
        }
        QTRY_VERIFY(!dialog);
        QTRY_COMPARE(view.screen.dialogs.openCount(), 1);
        QCOMPARE(view.screen.dialogs.newestOpen().title, QStringLiteral("Se déconnecter ?"));
        view.screen.dialogs.answer(QStringLiteral("signOut"));
        QTRY_COMPARE(view.screen.navigator.history, QStringList { "resetTo Login" });
        QCOMPARE(view.screen.client.api->getUser(), std::nullopt);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // Each action closes the dialog before it runs, so what it shows appears over the hub.
    void settingsActionClosesTheDialogFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("mailOpens");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<bool>("checksForUpdates");

        QTest::newRow("updates") << "updatesAction" << true << "Application a jour." << true;
        QTest::newRow("support") << "supportAction" << true << "" << false;
        QTest::newRow("support without a mail application")
            << "supportAction" << false << "Impossible d ouvrir votre client mail." << false;
    }

    void settingsActionClosesTheDialogFirst()
    {
        QFETCH(QString, action);
        QFETCH(bool, mailOpens);
        QFETCH(QString, message);
        QFETCH(bool, checksForUpdates);

        HubView view(HubAnswers {}, test::testData(u"student"));
        QVERIFY(view.exposed);
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());
        view.opener.succeed = mailOpens;

        view.click(QStringLiteral("settingsButton"));
        QTRY_VERIFY(view.popup("settingsDialog") && view.popup("settingsDialog")->property("opened").toBool());
        QPointer<QObject> dialog = view.popup("settingsDialog");

        // Whether the dialog was still on screen when the hub started the action.
        std::optional<bool> shownAtAction;
        const auto probe = [&shownAtAction, dialog] {
            if (!shownAtAction)
                shownAtAction = dialog && dialog->property("visible").toBool();
        };
        view.appInfo.onVersion = probe;
        view.opener.onOpen = probe;
        view.click(action);

        QTRY_VERIFY(shownAtAction.has_value());
        QCOMPARE(*shownAtAction, false);
        QTRY_VERIFY(!dialog);
        if (checksForUpdates) {
            QTRY_VERIFY_WITH_TIMEOUT(!view.screen.messages.shown.isEmpty(), 15000);
            QVERIFY(view.requested("/api/app/version"));
            QVERIFY(view.opener.opened.isEmpty());
        } else {
            QCOMPARE(view.opener.opened, QList<QUrl> { QUrl(QStringLiteral("mailto:support@korvane.test")) });
            QVERIFY(!view.requested("/api/app/version"));
        }
        QStringList shown;
        for (const auto& entry : view.screen.messages.shown)
            shown.append(entry.text);
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(view.updateDialogs, 0);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The four tiles fill the space under the banner exactly: two columns from 760 wide, one
    // below, rows sharing the height, 16 between neighbours; the margins narrow below 1040 wide.
    void moduleGridFillsTheSpace_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("margin"); // between the shell's edge and the grid
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("wide") << QSize(1200, 800) << 2 << 14.0 << "";
        QTest::newRow("compact, two columns") << QSize(1000, 720) << 2 << 10.0 << "hub-compact.png";
        // 788 wide leaves the grid 788 - 2 * 14 - 2 * 10 = 740: under 760, one column.
        QTest::newRow("compact, one column") << QSize(788, 900) << 1 << 10.0 << "hub-narrow.png";
    }

    void moduleGridFillsTheSpace()
    {
        QFETCH(QSize, size);
        QFETCH(int, columns);
        QFETCH(qreal, margin);
        QFETCH(QString, screenshot);

        HubView view(HubAnswers {});
        QVERIFY(view.exposed);
        view.window->resize(size);
        QTRY_COMPARE(view.window->size(), size);
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());

        const QRectF shell = sceneRect(view.item(QStringLiteral("workspaceShell")));
        QQuickItem* hero = findOfType(view.window->contentItem(), "WorkspaceHero");
        QVERIFY(hero);
        const QRectF area(QPointF(shell.left() + margin, sceneRect(hero).bottom() + 16),
            QPointF(shell.right() - margin, shell.bottom() - margin));
        const int rows = 4 / columns;
        const qreal cellWidth = (area.width() - (columns - 1) * 16) / columns;
        const qreal cellHeight = (area.height() - (rows - 1) * 16) / rows;
        for (int i = 0; i < 4; ++i) {
            const QRectF tile = sceneRect(view.item(QStringLiteral("moduleTile%1").arg(i)));
            const QRectF expected(area.left() + (i % columns) * (cellWidth + 16),
                area.top() + (i / columns) * (cellHeight + 16), cellWidth, cellHeight);
            QCOMPARE(tile, expected);
        }
        if (!screenshot.isEmpty())
            view.save(screenshot);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // The tiles rise under the pointer; the three modules that are not ready say so, the
    // Evaluations tile opens the evaluations screen without an animation.
    void moduleTiles_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("message");
        QTest::newRow("Cours et Exos") << 0 << "Cours et Exos indisponible pour le moment.";
        QTest::newRow("Projets") << 1 << "Projets indisponible pour le moment.";
        QTest::newRow("Evaluations") << 2 << "";
        QTest::newRow("Ressources") << 3 << "Ressources indisponible pour le moment.";
    }

    void moduleTiles()
    {
        QFETCH(int, tile);
        QFETCH(QString, message);

        HubView view(HubAnswers {});
        QVERIFY(view.exposed);
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->loading(), 15000);
        QVERIFY(view.settled());
        const QString name = QStringLiteral("moduleTile%1").arg(tile);
        QQuickItem* target = view.item(name);
        QVERIFY(target);

        QVERIFY(!target->property("_isHovered").toBool());
        // The strip under the resting tile's bottom edge, where the raised tile casts its shadow.
        const QRect tileArea = sceneRect(target).toRect();
        const QRect below(tileArea.left() + 24, tileArea.bottom() + 1, tileArea.width() - 48, 12);
        const QImage before = view.window->grabWindow();
        QTest::mouseMove(view.window, sceneRect(target).center().toPoint());
        QTRY_VERIFY(target->property("_isHovered").toBool());
        QTRY_VERIFY2(darkerRows(before, view.window->grabWindow(), below) >= 8,
            "the hovered tile casts no shadow below it");
        if (tile == 0)
            view.save(QStringLiteral("hub-tile-hovered.png"));
        view.click(name);

        if (message.isEmpty()) {
            QTRY_COMPARE(view.screen.navigator.history, QStringList { "push Home" });
            QCOMPARE(view.screen.navigator.transitions, QList<Transition> { Transition::None });
            QVERIFY(view.screen.messages.shown.isEmpty());
        } else {
            QTRY_COMPARE(view.screen.messages.shown.size(), 1);
            QCOMPARE(view.screen.messages.shown.constFirst().text, message);
            QVERIFY(view.screen.navigator.history.isEmpty());
        }
    }
};

KORVANE_TEST_MAIN(HubViewTest)
#include "hub_view_test.moc"
