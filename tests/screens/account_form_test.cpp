/*
 * Drives the sign-in and registration controllers without their views and checks what reaches the
 * network, the dialogs, the messages and the navigator. A typical test arms a loopback peer with
 * one canned answer, points a screen fixture at the peer's address, builds a controller over the
 * fixture's services, fills the fields and calls submit. Requests run on the event loop, so the
 * outcome is awaited through busy or the dialog count before the rest is compared. Peer and
 * fixture are declared ahead of the controller so that they outlive it.
 */
#include "screens/login/login_screen_controller.h"
#include "screens/login/register_screen_controller.h"
#include "support/loopback_peer.h"
#include "support/screen_fixture.h"
#include "support/test_data.h"

#include <QtTest>

using namespace korvane;
using test::LoopbackPeer;
using test::PeerAnswer;

namespace {

// Compared whole with the popup's message, so the blank line, the accents and the line break
// before the parenthesis all have to match.
const QString kCannotConnect = QStringLiteral(
    "Impossible de se connecter au serveur.\n\nVérifiez votre connexion internet ou réessayez plus tard.\n"
    "(Le serveur est peut-être en maintenance)");

using Forms = test::ScreenFixture;

// The sign-in form, or the registration form with the given name.
std::unique_ptr<AccountFormController> makeForm(Forms& forms, bool registration, const QString& name)
{
    // The name is dropped for sign-in, so callers can pass the same arguments for both forms.
    if (!registration)
        return std::make_unique<LoginScreenController>(forms.services());
    // Held by its concrete type until the name is set; the return then converts it to the base
    // pointer.
    auto form = std::make_unique<RegisterScreenController>(forms.services());
    form->setName(name);
    return form;
}

// The address is taken while the peer still listens, and the peer is destroyed on return. A
// request to it then finds no server, which is how the "no server" case is made.
QUrl closedPort()
{
    LoopbackPeer closed;
    return closed.baseAddress();
}

} // namespace

// QtTest runs the private slots as tests. The object has no fields: peers, fixtures and
// controllers are locals, so recorded requests and dialogs do not leak from one test or row into
// the next.
class AccountFormTest : public QObject {
    Q_OBJECT

private slots:
    void emptyFieldsSendNothing_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");

        QTest::newRow("login, no e-mail") << false << ""
                                          << ""
                                          << "secret" << false;
        QTest::newRow("login, no password") << false << ""
                                            << "a@b"
                                            << "" << false;
        // Emptiness is judged on the text as typed, before trimming: two spaces and one space
        // count as filled in, so this row expects a request.
        QTest::newRow("login, blanks are not empty") << false << ""
                                                     << "  "
                                                     << " " << true;
        QTest::newRow("register, no name") << true << ""
                                           << "a@b"
                                           << "pw" << false;
        QTest::newRow("register, no e-mail") << true << "Sami"
                                             << ""
                                             << "pw" << false;
        QTest::newRow("register, blank name is sent") << true << "   "
                                                      << "a@b"
                                                      << "pw" << true;
    }

    void emptyFieldsSendNothing()
    {
        QFETCH(bool, registration);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, sent);

        LoopbackPeer peer;
        // A refusal gives the rows that do send a visible end, one dialog, without moving to
        // another screen.
        peer.answer({ 401, R"({"error":"Identifiants invalides"})" });
        Forms forms(peer.baseAddress());
        const auto form = makeForm(forms, registration, name);
        form->setEmail(email);
        form->setPassword(password);
        form->submit();

        if (sent) {
            QTRY_COMPARE(forms.dialogs.shown.size(), 1);
            QVERIFY(forms.messages.shown.isEmpty());
        } else {
            // The reminder is compared straight after submit with no wait, so it has to be shown
            // before submit returns.
            QCOMPARE(forms.messages.shown.size(), 1);
            QCOMPARE(forms.messages.shown.constFirst().text, QStringLiteral("Veuillez remplir tous les champs"));
            QCOMPARE(forms.messages.shown.constFirst().duration, std::chrono::milliseconds(4000));
            QVERIFY(!form->busy());
            // Gives a request sent by mistake time to reach the peer; without the pause, the count
            // of zero below would prove little.
            QTest::qWait(50);
        }
        QCOMPARE(peer.requests().size(), size_t(sent ? 1 : 0));
    }

    void loginSendsTrimmedValuesOnceAndReplacesItself()
    {
        LoopbackPeer peer;
        // The answer is held back for 200 ms so that the second submit meets a form that is still
        // busy.
        peer.answer({ 200, test::testData(u"sign_in").dump(), "application/json", {}, std::chrono::milliseconds(200) });
        Forms forms(peer.baseAddress());
        LoginScreenController login(forms.services());
        login.setEmail(QStringLiteral("  eleve@ecole.ma "));
        login.setPassword(QStringLiteral(" mot de passe  "));

        login.submit();
        QVERIFY(login.busy());
        login.submit(); // the button is disabled while the request runs
        QTRY_VERIFY(!login.busy());
        QCOMPARE(peer.requests().size(), size_t(1));
        // An exact string comparison, so key order and spacing count. The outer blanks are gone
        // while those inside "mot de passe" stay.
        QCOMPARE(peer.lastRequest().body, std::string(R"({"email":"eleve@ecole.ma","password":"mot de passe"})"));
        QCOMPARE(forms.navigator.history, QStringList { "resetTo StudentHub" });
        QCOMPARE(forms.navigator.transitions.constFirst(), Transition::Slide);
        QVERIFY(forms.dialogs.shown.isEmpty());
        // Trimming applies to what is sent; the field keeps its two leading blanks and the
        // trailing one.
        QCOMPARE(login.email(), QStringLiteral("  eleve@ecole.ma "));
    }

    // The registration link stays usable while signing in. A sign-in that succeeds once the
    // registration screen lies over the sign-in screen leaves neither beneath the hub: leaving an
    // exam for the root lands on the hub.
    void signInWithTheRegistrationOnTop()
    {
        LoopbackPeer peer;
        // The 300 ms leave time to open the registration screen before the success arrives.
        peer.answer({ 200, test::testData(u"sign_in").dump(), "application/json", {}, std::chrono::milliseconds(300) });
        Forms forms(peer.baseAddress());
        forms.navigator.replace(LoginRoute {});
        LoginScreenController login(forms.services());
        login.setEmail(QStringLiteral("eleve@ecole.ma"));
        login.setPassword(QStringLiteral("pw"));
        login.submit();
        QVERIFY(login.busy());
        login.openRegistration();
        // The extra parentheses keep the comma inside the braces from being read as a separator of
        // macro arguments.
        QCOMPARE(forms.navigator.stack, (QStringList { "Login", "Register" }));

        QTRY_COMPARE(forms.navigator.stack, QStringList { "StudentHub" });
        // Two more screens go on top of the hub, then popToRoot drops back to the first entry. Had
        // Login stayed at the bottom, the last comparison would find it there.
        forms.navigator.push(HomeRoute {});
        forms.navigator.push(ExamRoute(ExamPayload {}, QString()));
        forms.navigator.popToRoot();
        QCOMPARE(forms.navigator.stack, QStringList { "StudentHub" });
    }

    void registrationClearsTheHistory()
    {
        LoopbackPeer peer;
        peer.answer({ 200, test::testData(u"sign_in").dump() });
        Forms forms(peer.baseAddress());
        forms.navigator.replace(LoginRoute {});
        LoginScreenController login(forms.services());
        login.openRegistration();

        // Shares the fixture with the sign-in controller, so the calls of both land in one
        // history, in order.
        RegisterScreenController registration(forms.services());
        registration.setName(QStringLiteral(" Sami B. "));
        registration.setEmail(QStringLiteral("sami@ecole.ma"));
        registration.setPassword(QStringLiteral("pw"));
        registration.submit();
        QTRY_VERIFY(!registration.busy());

        QCOMPARE(peer.lastRequest().body, std::string(R"({"name":"Sami B.","email":"sami@ecole.ma","password":"pw"})"));
        QCOMPARE(forms.navigator.history, (QStringList { "replace Login", "push Register", "resetTo StudentHub" }));
        QCOMPARE(forms.navigator.stack, QStringList { "StudentHub" });
        // Entry 1 belongs to "push Register"; entry 0 is the initial replace.
        QCOMPARE(forms.navigator.transitions.at(1), Transition::None);
    }

    void backToLoginWithoutAnimation()
    {
        // No request is made here, so an address without a server will do.
        Forms forms(closedPort());
        forms.navigator.replace(LoginRoute {});
        LoginScreenController(forms.services()).openRegistration();
        RegisterScreenController(forms.services()).backToLogin();
        QCOMPARE(forms.navigator.stack, QStringList { "Login" });
        QCOMPARE(forms.navigator.transitions.constLast(), Transition::None);
    }

    void failuresShowTheFriendlyText_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        // Status 0 is no HTTP status: it makes the test use a closed port in place of the peer.
        QTest::newRow("no server") << false << 0 << QByteArray() << kCannotConnect;
        QTest::newRow("refused with a text")
            << false << 401 << QByteArray(R"({"error":"Identifiants invalides"})") << "Identifiants invalides";
        // With no error text in the body, the message falls back to one that depends on the form:
        // "Login failed" here, "Registration failed" below.
        QTest::newRow("refused without a text") << false << 401 << QByteArray() << "Login failed";
        // A 200 alone is not enough: the body is valid JSON but an array, and it must end in the
        // popup like a refusal.
        QTest::newRow("success that is not an object")
            << false << 200 << QByteArray("[]") << "Réponse invalide du serveur";
        QTest::newRow("registration refused") << true << 500 << QByteArray() << "Registration failed";
        QTest::newRow("address taken") << true << 409 << QByteArray(R"({"error":"Email déjà utilisé"})")
                                       << "Email déjà utilisé";
    }

    void failuresShowTheFriendlyText()
    {
        QFETCH(bool, registration);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);

        LoopbackPeer peer;
        peer.answer({ status, body.toStdString() });
        Forms forms(status == 0 ? closedPort() : peer.baseAddress());
        // The name has to be non-empty, or the registration rows would stop at the empty-fields
        // reminder and send nothing.
        const auto form = makeForm(forms, registration, QStringLiteral("n"));
        form->setEmail(QStringLiteral("a@b"));
        form->setPassword(QStringLiteral("pw"));
        form->submit();

        QTRY_VERIFY(!form->busy());
        QCOMPARE(forms.dialogs.shown.size(), 1);
        const DialogRequest& popup = forms.dialogs.shown.constFirst();
        QCOMPARE(popup.title, QStringLiteral("Erreur de connexion"));
        QCOMPARE(popup.message, message);
        QCOMPARE(popup.look, DialogRequest::Look::Standard);
        QVERIFY(popup.dismissible);
        QCOMPARE(popup.actions.size(), size_t(1));
        QCOMPARE(popup.actions.front().label, QStringLiteral("OK"));
        QVERIFY(forms.navigator.history.isEmpty());
        QCOMPARE(form->email(), QStringLiteral("a@b")); // typed text stays
    }

    void failureAfterTheScreenClosedShowsNothing()
    {
        LoopbackPeer peer;
        peer.answer({ 401, R"({"error":"late"})", "application/json", {}, std::chrono::milliseconds(300) });
        Forms forms(peer.baseAddress());
        // Owned through a pointer so that the controller can be destroyed in the middle of its
        // request.
        auto login = std::make_unique<LoginScreenController>(forms.services());
        login->setEmail(QStringLiteral("a@b"));
        login->setPassword(QStringLiteral("pw"));
        login->submit();
        // Waits until the peer has the request, so that the controller goes away during the
        // exchange and not before it.
        QTRY_COMPARE(peer.requests().size(), size_t(1));
        login.reset();
        // Longer than the 300 ms delay, so the late 401 has had its chance to open a dialog.
        QTest::qWait(700);
        QVERIFY(forms.dialogs.shown.isEmpty());
        QVERIFY(forms.navigator.history.isEmpty());
    }
};

// Runs on a QCoreApplication, which is enough without views. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(AccountFormTest)
#include "account_form_test.moc"
