// The sign-in and registration screens, real views over their controllers, offscreen: the
// student's keys and clicks go through the fields and the button to a loopback server.
#include "platform/local_only_network.h"
#include "screens/login/login_screen_controller.h"
#include "screens/login/register_screen_controller.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"
#include "support/test_main.h"
#include "widgets/contrast_check.h"
#include "widgets/widget_test_support.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

#include "screens/screen_plugins.h"
// Static QML plugins have to be named in the program, or the linker may leave them out and
// importing their modules fails at run time.
Q_IMPORT_QML_PLUGIN(Korvane_QuestionsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_WidgetsPlugin)

using namespace korvane;
using test::findItem;
using test::LoopbackPeer;
using test::PeerAnswer;
using test::sceneRect;

namespace {

// Expected by both "no server" rows of errorPopupText, down to the accents and line breaks.
const QString kCannotConnect = QStringLiteral(
    "Impossible de se connecter au serveur.\n\nVérifiez votre connexion internet ou réessayez plus tard.\n"
    "(Le serveur est peut-être en maintenance)");

// Returns the QML source of a window with one screen filling it; the screen's type name is spliced
// in between two raw strings. The property formController is required, so the window cannot be
// created unless a value is supplied under exactly that name, as AccountView does.
QByteArray windowFor(bool registration)
{
    return QByteArrayLiteral(R"(
import QtQuick
import Korvane.Screens.Login

Window {
    required property QtObject formController
    width: 1200
    height: 800
    )") + (registration ? "RegisterScreen" : "LoginScreen")
        + R"( {
        anchors.fill: parent
        controller: formController
    }
}
)";
}

// The peer lives just long enough to give its address. Once it is destroyed nothing listens there,
// so a request fails to connect.
QUrl closedPort()
{
    LoopbackPeer closed;
    return closed.baseAddress();
}

// One of the two screens in a window of the application's size, over its controller, which talks
// to `server` (the view's own peer unless a test gives another address).
struct AccountView {
    // The default address comes from the view's own peer, which a caller could not name because it
    // does not exist before the view. Reading it in the initialiser list works because peer is
    // declared above forms and is therefore built first.
    explicit AccountView(bool registration, std::optional<QUrl> server = std::nullopt, Timings timings = {})
        : forms(server.value_or(peer.baseAddress()), timings)
    {
        if (registration)
            controller = std::make_unique<RegisterScreenController>(forms.services());
        else
            controller = std::make_unique<LoginScreenController>(forms.services());
        // The controller is handed over as a bare pointer and stays owned by this struct. If
        // loading yields no window, ready stays false, which is why tests check it before touching
        // an item.
        window = test::loadControllerWindow(
            engine, windowFor(registration), QStringLiteral("formController"), controller.get(), warnings);
        if (window) {
            // Keyboard focus needs an active window, so the constructor waits for activation; keys
            // sent earlier could miss the field.
            window->show();
            window->requestActivate();
            ready = QTest::qWaitForWindowActive(window);
        }
    }

    QQuickItem* item(const QString& name) const { return findItem(window->contentItem(), name); }

    // Sends a real mouse press and release at the item's centre in scene coordinates rather than
    // calling a handler, so a disabled button ignores it as it would a student's click.
    void click(const QString& name) const
    {
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(window, Qt::LeftButton, {}, sceneRect(target).center().toPoint());
    }

    // Clicks into the field and types `text` key by key, as the student would.
    void type(const QString& field, const QString& text) const
    {
        click(field);
        // Focus has to arrive before the first key, or the opening characters would go to
        // whichever item held it.
        QTRY_VERIFY2(item(field)->hasActiveFocus(), qPrintable(field));
        for (const QChar character : text) {
            // Qt's key codes for A to Z and 0 to 9 equal the ASCII codes of the capitals and
            // digits, so "e" becomes "E", which is Key_E. Characters such as "@" or "é" go out as
            // Key_unknown, and the field takes them from the event's text.
            const auto key = character.isLetterOrNumber() && character.unicode() < 0x80
                ? Qt::Key(character.toUpper().unicode())
                : (character == u' ' ? Qt::Key_Space : Qt::Key_unknown);
            // The text argument carries the case, so a capital such as the "S" of "Salma" needs no
            // Shift modifier.
            QTest::sendKeyEvent(QTest::Click, window, key, QString(character), Qt::NoModifier);
        }
    }

    // Reads the text property, not what is drawn: for the password field this is the clear text,
    // not the bullets.
    QString text(const QString& name) const { return item(name)->property("text").toString(); }

    // The order of these members matters. The peer comes before forms, which takes its address.
    // The engine comes after the controller and is therefore destroyed first, so the QML goes away
    // while the controller it is bound to still exists.
    LoopbackPeer peer;
    test::ScreenFixture forms;
    std::unique_ptr<AccountFormController> controller;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    bool ready = false;
    QStringList warnings;
};

// The fields a screen shows, top to bottom.
QList<QQuickItem*> shownFields(const AccountView& view)
{
    // Starts from a fixed list of names but returns the fields by their position in the window. A
    // field that is absent or hidden is left out, so the sign-in screen gives two entries and
    // registration three.
    QList<QQuickItem*> fields;
    for (const char* name : { "nameField", "emailField", "passwordField" }) {
        QQuickItem* field = view.item(QLatin1String(name));
        if (field && field->isVisible())
            fields.append(field);
    }
    // Sorting by the top edge lets a swapped layout show up as a wrong order of labels in
    // rowsOfEachScreen.
    std::sort(fields.begin(), fields.end(),
        [](QQuickItem* a, QQuickItem* b) { return sceneRect(a).top() < sceneRect(b).top(); });
    return fields;
}

// The icon drawn inside a field.
QString fieldIcon(QQuickItem* field)
{
    // QML gives its types generated class names that hold the type's name plus a suffix, hence the
    // search for a part of the name. Just the direct children are looked at; a field without an
    // icon gives an empty string, which then fails the comparison of icons.
    for (QQuickItem* child : field->childItems()) {
        if (QString::fromLatin1(child->metaObject()->className()).contains(QLatin1String("AppIcon")))
            return child->property("icon").toString();
    }
    return {};
}

// How wide the light pixels inside `area` spread, from the leftmost to the rightmost.
int lightSpan(const QImage& image, const QRect& area)
{
    // Both bounds start outside the area, so an area without light pixels gives 0. For columns 10
    // to 19 they start at left 20 and right 9. Light pixels at columns 12 and 15 move them to 12
    // and 15, and the result is 15 - 12 + 1 = 4.
    int left = area.right() + 1;
    int right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // qGray runs from 0 to 255, and anything above 120 counts as light. The area is used
            // directly as image coordinates, so callers that pass scene coordinates rely on one
            // image pixel per scene unit.
            if (qGray(image.pixel(x, y)) > 120) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right >= left ? right - left + 1 : 0;
}

// Keeps just the requests to the account endpoints, so other traffic recorded by the peer does not
// disturb the counts. Searching backwards from position 0 can match at the very start alone, which
// makes this a prefix test.
std::vector<test::RecordedRequest> accountRequests(const LoopbackPeer& peer)
{
    std::vector<test::RecordedRequest> found;
    for (const auto& request : peer.requests()) {
        if (request.target.rfind("/api/auth/", 0) == 0)
            found.push_back(request);
    }
    return found;
}

} // namespace

// The tests and their rows each build their own AccountView, with its own peer, controller, engine
// and window, so typed text and recorded calls do not carry over.
class AccountViewsTest : public QObject {
    Q_OBJECT

private slots:
    // Heading, subtitle, the fields in their order with their icons, the button and the link, in
    // one centred column no wider than 400; every control has a name a screen reader can say.
    void rowsOfEachScreen_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("icons");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("screenshot");

        QTest::newRow("sign-in") << false << "Bienvenue"
                                 << "Connectez-vous pour accéder à vos examens"
                                 << QStringList { "Email", "Mot de passe" } << QStringList { "mail", "circle-key" }
                                 << "Se Connecter"
                                 << "Pas de compte ? Créer un compte"
                                 << "login.png";
        QTest::newRow("registration") << true << "Inscription"
                                      << "Créez votre compte pour accéder aux examens"
                                      << QStringList { "Nom Complet", "Email", "Mot de passe" }
                                      << QStringList { "user", "mail", "circle-key" } << "S'inscrire"
                                      << "Déjà un compte ? Se connecter"
                                      << "register.png";
    }

    void rowsOfEachScreen()
    {
        QFETCH(bool, registration);
        QFETCH(QString, heading);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, icons);
        QFETCH(QString, button);
        QFETCH(QString, link);
        QFETCH(QString, screenshot);

        AccountView view(registration);
        // A QML file that fails to load leaves ready false; the warnings printed here then say
        // why.
        QVERIFY2(view.ready, qPrintable(view.warnings.join('\n')));
        QCOMPARE(view.text("heading"), heading);
        QCOMPARE(view.text("subtitle"), subtitle);
        QCOMPARE(view.text("submitButton"), button);
        QCOMPARE(view.text("linkButton"), link);

        QStringList labels;
        QStringList shownIcons;
        const QList<QQuickItem*> shown = shownFields(view);
        for (QQuickItem* field : shown) {
            labels.append(field->property("placeholderText").toString());
            shownIcons.append(fieldIcon(field));
        }
        QCOMPARE(labels, fields);
        QCOMPARE(shownIcons, icons);

        // Top to bottom: heading, fields, button, link; the fields and the button span the column.
        const QRectF mainButton = sceneRect(view.item("submitButton"));
        // Rows may touch but not overlap, since equal edges pass. The same holds for the two
        // checks below.
        QVERIFY(sceneRect(view.item("subtitle")).bottom() <= sceneRect(shown.constFirst()).top());
        QVERIFY(sceneRect(shown.constLast()).bottom() <= mainButton.top());
        QVERIFY(mainButton.bottom() <= sceneRect(view.item("linkButton")).top());
        QCOMPARE(mainButton.width(), 400.0);
        // The window is 1200 wide, so the centre is at 600 and the 400 wide column runs from 400
        // to 800. The fields are then held to the same left edge and width as the button.
        QCOMPARE(mainButton.center().x(), view.window->width() / 2.0);
        for (QQuickItem* field : shown) {
            QCOMPARE(sceneRect(field).left(), mainButton.left());
            QCOMPARE(sceneRect(field).width(), mainButton.width());
        }

        QCOMPARE(test::unnamedControls(view.window->contentItem()), QStringList());
        QCOMPARE(test::unreadableTexts(view.window), QString());
        test::saveScreenshot(view.window->grabWindow(), screenshot);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join('\n')));
    }

    // What the student types is what the controller holds, blanks and accents included; the
    // password reaches it in clear while the field shows one "•" per character.
    void typingReachesTheController_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::newRow("sign-in") << false;
        QTest::newRow("registration") << true;
    }

    void typingReachesTheController()
    {
        QFETCH(bool, registration);
        AccountView view(registration);
        QVERIFY(view.ready);

        // The outer blanks are deliberate: they must reach the controller untouched, since
        // trimming belongs to sending.
        const QString email = QStringLiteral(" eleve@korvane.test ");
        // The letters, digit and blank go through the different key mappings in type; the "é" of
        // the name covers the remaining one.
        const QString password = QStringLiteral("s3cret mot");
        if (registration)
            view.type(QStringLiteral("nameField"), QStringLiteral("Salma Benali é"));
        view.type(QStringLiteral("emailField"), email);
        view.type(QStringLiteral("passwordField"), password);

        QCOMPARE(view.controller->email(), email);
        QCOMPARE(view.controller->password(), password);
        // Read as a Qt property by name, because the controller is held through the base type that
        // both screens share.
        if (registration)
            QCOMPARE(view.controller->property("name").toString(), QStringLiteral("Salma Benali é"));

        QQuickItem* passwordField = view.item("passwordField");
        // Ten characters give ten bullets, the last one included, so the field must not show the
        // newest character for a moment before hiding it.
        QCOMPARE(passwordField->property("displayText").toString(), QString(password.size(), QChar(u'•')));
        QCOMPARE(view.item("emailField")->property("displayText").toString(), email);
        QVERIFY(!view.controller->busy());
        // Typing by itself must not contact the account endpoints.
        QVERIFY(accountRequests(view.peer).empty());
        test::saveScreenshot(view.window->grabWindow(),
            registration ? QStringLiteral("register-typed.png") : QStringLiteral("login-typed.png"));
    }

    // Enter or the keypad's Enter in any field sends nothing, not even the empty-fields reminder;
    // only the button sends.
    void enterSendsNothing_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        // Return and the keypad's Enter are separate key codes, so both are tried. The column
        // holds them as int, and the test casts them back to Qt::Key.
        QTest::newRow("sign-in, e-mail, Return") << false << "emailField" << int(Qt::Key_Return);
        QTest::newRow("sign-in, password, Return") << false << "passwordField" << int(Qt::Key_Return);
        QTest::newRow("sign-in, password, keypad Enter") << false << "passwordField" << int(Qt::Key_Enter);
        QTest::newRow("registration, name, Return") << true << "nameField" << int(Qt::Key_Return);
        QTest::newRow("registration, password, Return") << true << "passwordField" << int(Qt::Key_Return);
    }

    void enterSendsNothing()
    {
        QFETCH(bool, registration);
        QFETCH(QString, field);
        QFETCH(int, key);
        AccountView view(registration);
        // Meant for the button press at the end, which needs an answer that leads to a visible
        // popup.
        view.peer.answer({ 401, R"({"error":"Identifiants invalides"})" });
        QVERIFY(view.ready);

        // On an empty form first: no reminder either.
        view.click(field);
        QTRY_VERIFY(view.item(field)->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key(key));
        if (registration)
            view.type(QStringLiteral("nameField"), QStringLiteral("Salma"));
        view.type(QStringLiteral("emailField"), QStringLiteral("a@b"));
        view.type(QStringLiteral("passwordField"), QStringLiteral("pw"));
        // Typing leaves the focus in the password field, so the field under test is clicked again
        // before the second key press.
        view.click(field);
        QTRY_VERIFY(view.item(field)->hasActiveFocus());
        QTest::keyClick(view.window, Qt::Key(key));
        // A request or reminder set off by the key needs time to show itself; checking at once
        // could pass too early.
        QTest::qWait(400);
        QVERIFY(accountRequests(view.peer).empty());
        QVERIFY(!view.controller->busy());
        QVERIFY(view.forms.messages.shown.isEmpty());
        QVERIFY(view.forms.dialogs.shown.isEmpty());
        // The key must not change the text either. The expected value depends on which field
        // received it.
        QCOMPARE(view.text(field),
            field == QLatin1String("nameField")        ? QStringLiteral("Salma")
                : field == QLatin1String("emailField") ? QStringLiteral("a@b")
                                                       : QStringLiteral("pw"));

        // The same form goes out by the button.
        view.click(QStringLiteral("submitButton"));
        // Shows that the silence above came from the key and not from a form that could not be
        // sent.
        QTRY_COMPARE(accountRequests(view.peer).size(), size_t(1));
        QTRY_COMPARE(view.forms.dialogs.shown.size(), 1);
    }

    // The button sends the trimmed form once: while the request runs it shows the white ring in
    // place of its label and takes no second press, the fields and the link stay usable; success
    // moves on to the hub.
    void buttonSends_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("navigation");
        // The expected bodies hold trimmed values, while the test types them with blanks around
        // them. They are compared as strings, so the order of the keys counts too.
        QTest::newRow("sign-in") << false << "/api/auth/login"
                                 << R"({"email":"eleve@korvane.test","password":"korvane-demo"})"
                                 << "resetTo StudentHub";
        QTest::newRow("registration")
            << true << "/api/auth/register"
            << R"({"name":"Salma Benali","email":"eleve@korvane.test","password":"korvane-demo"})"
            << "resetTo StudentHub";
    }

    void buttonSends()
    {
        QFETCH(bool, registration);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, navigation);
        AccountView view(registration);
        // The success is held back for 1.5 seconds so that the busy state lasts through the
        // checks, window grabs and second click that follow.
        view.peer.answer(
            { 200, test::testData(u"sign_in").dump(), "application/json", {}, std::chrono::milliseconds(1500) });
        QVERIFY(view.ready);
        if (registration)
            view.type(QStringLiteral("nameField"), QStringLiteral(" Salma Benali "));
        view.type(QStringLiteral("emailField"), QStringLiteral("  eleve@korvane.test"));
        view.type(QStringLiteral("passwordField"), QStringLiteral(" korvane-demo  "));

        // Fetched once and kept, so that the same two items are checked before, during and after
        // the request.
        QQuickItem* button = view.item("submitButton");
        QQuickItem* ring = view.item("busyRing");
        QVERIFY(button->isEnabled());
        QVERIFY(!ring->isVisible());
        view.click(QStringLiteral("submitButton"));
        QTRY_VERIFY(view.controller->busy());
        QVERIFY(!button->isEnabled());
        QVERIFY(ring->isVisible());
        // The label is gone, so whatever is light on the dark button is the ring, which fades in
        // and turns: at some moment its lit dots span most of its 22 pixels.
        const QRect buttonArea = sceneRect(button).toRect().adjusted(12, 12, -12, -12);
        // The area is cut by 12 pixels on each side to keep the button's edges out of the count.
        // The check is retried because a single grab may catch the ring while it is still faint.
        QTRY_VERIFY(lightSpan(view.window->grabWindow(), buttonArea) >= 16);
        // The upper bound allows 2 pixels over the ring's 22; a label still drawn beside or under
        // it would spread wider and fail here.
        QVERIFY(lightSpan(view.window->grabWindow(), buttonArea) <= 24);
        // This press lands on the disabled button; the count of one request further down shows
        // that it had no effect.
        view.click(QStringLiteral("submitButton"));
        QVERIFY(view.item("emailField")->isEnabled());
        QVERIFY(view.item("linkButton")->isEnabled());
        test::saveScreenshot(view.window->grabWindow(),
            registration ? QStringLiteral("register-busy.png") : QStringLiteral("login-busy.png"));

        // The wait has to outlast the 1.5 second delay of the answer; ten seconds leave room for a
        // slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!view.controller->busy(), 10000);
        const auto sent = accountRequests(view.peer);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(QString::fromStdString(sent.front().target), path);
        QCOMPARE(QString::fromStdString(sent.front().body), body);
        QCOMPARE(view.forms.navigator.history, QStringList { navigation });
        // The whole list is compared, so a second navigation would fail here even if it used the
        // same transition.
        QCOMPARE(view.forms.navigator.transitions, QList<Transition> { Transition::Slide });
        QVERIFY(view.forms.dialogs.shown.isEmpty());
        // The form returns to its idle look after a success too, not just after an error.
        QVERIFY(button->isEnabled());
        QVERIFY(!ring->isVisible());
    }

    // A failed request opens the popup with the sentence meant for the student, and leaves the
    // form as it was typed, ready for another try.
    void errorPopupText_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("server"); // "peer" or "closed"
        // A positive value is the HTTP status to answer with. -1 asks for a success that comes too
        // late, and 0 goes with the closed port, where no answer is read.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");

        QTest::newRow("sign-in, no server") << false << "closed" << 0 << QByteArray() << kCannotConnect;
        QTest::newRow("sign-in, refused with the server's text")
            << false << "peer" << 401 << QByteArray(R"({"error":"Email ou mot de passe incorrect"})")
            << "Email ou mot de passe incorrect";
        // The 0.6 in the text is the 600 ms request bound set in errorPopupText, so the two have
        // to be changed together.
        QTest::newRow("sign-in, no answer in time")
            << false << "peer" << -1 << QByteArray()
            << QStringLiteral("Délai dépassé : le serveur n'a pas répondu en 0.6 secondes.");
        // The body has text, but under "message" instead of "error", so it is not shown and the
        // form's own fallback appears.
        QTest::newRow("registration, refused without a text")
            << true << "peer" << 400 << QByteArray(R"({"message":"x"})") << "Registration failed";
        QTest::newRow("registration, no server") << true << "closed" << 0 << QByteArray() << kCannotConnect;
    }

    void errorPopupText()
    {
        QFETCH(bool, registration);
        QFETCH(QString, server);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);

        Timings timings;
        // Shortens the wait for the late answer: the request gives up after 600 ms, well before
        // the 3000 ms at which the peer would reply. The bound applies to the other rows as well.
        timings.requestBound = std::chrono::milliseconds(600);
        // An empty optional lets the view use its own peer. With the closed port that peer still
        // exists and is armed below, but no request reaches it.
        AccountView view(registration,
            server == QLatin1String("closed") ? std::optional<QUrl>(closedPort()) : std::nullopt, timings);
        if (status < 0)
            view.peer.answer(
                { 200, test::testData(u"sign_in").dump(), "application/json", {}, std::chrono::milliseconds(3000) });
        else
            view.peer.answer({ status, answer.toStdString() });
        QVERIFY(view.ready);
        if (registration)
            view.type(QStringLiteral("nameField"), QStringLiteral("Salma"));
        view.type(QStringLiteral("emailField"), QStringLiteral("eleve@korvane.test"));
        view.type(QStringLiteral("passwordField"), QStringLiteral("faux"));
        view.click(QStringLiteral("submitButton"));

        // The popup marks the end of the attempt in all the rows, whether refused, timed out or
        // unable to connect.
        QTRY_COMPARE_WITH_TIMEOUT(view.forms.dialogs.shown.size(), 1, 10000);
        const DialogRequest& popup = view.forms.dialogs.shown.constFirst();
        QCOMPARE(popup.title, QStringLiteral("Erreur de connexion"));
        QCOMPARE(popup.message, message);
        QCOMPARE(popup.tone, DialogRequest::Tone::Danger);
        QCOMPARE(popup.look, DialogRequest::Look::Standard);
        QVERIFY(popup.dismissible);
        QCOMPARE(popup.actions.size(), size_t(1));
        QCOMPARE(popup.actions.front().label, QStringLiteral("OK"));

        // Retried, because the popup may already be recorded while the controller is still busy.
        QTRY_VERIFY(!view.controller->busy());
        QVERIFY(view.item("submitButton")->isEnabled());
        QVERIFY(view.forms.navigator.history.isEmpty());
        // Both screens must keep what was typed, the password included, so that the student can
        // press the button again.
        QCOMPARE(view.text("emailField"), QStringLiteral("eleve@korvane.test"));
        QCOMPARE(view.text("passwordField"), QStringLiteral("faux"));
        if (registration)
            QCOMPARE(view.text("nameField"), QStringLiteral("Salma"));
    }

    // The link under the button moves between the two screens without an animation.
    void linkBetweenTheScreens_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("navigation");
        QTest::newRow("to registration") << false << "push Register";
        QTest::newRow("back to sign-in") << true << "pop";
    }

    void linkBetweenTheScreens()
    {
        QFETCH(bool, registration);
        QFETCH(QString, navigation);
        AccountView view(registration);
        QVERIFY(view.ready);
        // The registration screen sits on the sign-in screen that opened it.
        view.forms.navigator.replace(LoginRoute {});
        // The push returns a task that stands for the registration screen's result. It is kept
        // until the test ends, because that screen stays open until the link pops it; for the
        // sign-in row it remains empty.
        std::optional<QCoro::Task<QVariant>> registrationShown;
        if (registration)
            registrationShown.emplace(view.forms.navigator.push(RegisterRoute {}, Transition::None));
        // The setup has already been recorded: one entry for sign-in, two for registration. The
        // click must add exactly one, giving 2 or 3.
        const qsizetype before = view.forms.navigator.history.size();

        view.click(QStringLiteral("linkButton"));
        QTRY_COMPARE(view.forms.navigator.history.size(), before + 1);
        QCOMPARE(view.forms.navigator.history.constLast(), navigation);
        QCOMPARE(view.forms.navigator.transitions.constLast(), Transition::None);
        // From sign-in the stack grows to Login and Register; from registration it shrinks back to
        // Login.
        QCOMPARE(view.forms.navigator.stack.constLast(),
            registration ? QStringLiteral("Login") : QStringLiteral("Register"));
        // Following the link must not submit the form on the way.
        QVERIFY(accountRequests(view.peer).empty());
    }
};

KORVANE_TEST_MAIN(AccountViewsTest)
#include "account_views_test.moc"
