/*
 * Checks the text shown for a Failure in two forms: the sentence friendlyErrorMessage picks for a
 * screen variant, and the failure's own text(). A data table pairs each failure with one expected
 * sentence per FriendlyVariant, and mapping() runs once per row. In that table the choice rests on
 * the kind of failure, the kind of request refused, the variant and whether the server gave a
 * reason. The other tests repeat part of this under an installed translator, then check text(),
 * status() and the wrapping of a foreign exception.
 */
#include "support/bracketing_translator.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"

#include <QtTest>

using korvane::Failure;
using korvane::FriendlyVariant;

namespace {

// General and Exam share this sentence, while Hub has a shorter one. The comparison is exact, line
// breaks included, so a change of wording has to be made here too.
const QString kCannotConnect = QStringLiteral(
    "Impossible de se connecter au serveur.\n\nVérifiez votre connexion internet ou réessayez plus tard.\n"
    "(Le serveur est peut-être en maintenance)");
const QString kExamUnavailable
    = QStringLiteral("Service momentanément indisponible.\n\nVos réponses ont été sauvegardées localement.");
const QString kHubCannotConnect = QStringLiteral("Impossible de charger les donnees.");

} // namespace

// addColumn and QFETCH move a Failure through Qt's metatype system. The macro specialises a
// template at global scope, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Failure)

class FriendlyErrorTest : public QObject {
    Q_OBJECT

private slots:
    void mapping_data()
    {
        // The columns after the failure hold the sentence expected for each variant. A row must
        // stream its values in this order and with these types; a plain string literal is read as
        // UTF-8 and fits a QString column.
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("hub");

        const auto load = Failure::Request::Load;
        const auto submit = Failure::Request::Submit;
        const auto other = Failure::Request::Other;
        QTest::newRow("refused connection")
            << Failure::noConnection(QStringLiteral("Connection refused"), QStringLiteral("127.0.0.1"), 8787)
            << kCannotConnect << kCannotConnect << kHubCannotConnect;
        QTest::newRow("windows unreachable network")
            << Failure::noConnection(QStringLiteral("OS Error: errno = 1225"), QStringLiteral("10.0.0.1"), 443)
            << kCannotConnect << kCannotConnect << kHubCannotConnect;
        QTest::newRow("tls handshake")
            << Failure::tls(QStringLiteral("SSL handshake failed"), QStringLiteral("exams.example"), 443)
            << kCannotConnect << kCannotConnect << kHubCannotConnect;
        QTest::newRow("failure inside the http client")
            << Failure::httpClient(QStringLiteral("Insecure redirect"), QStringLiteral("https://x"))
            << kCannotConnect << kCannotConnect << kHubCannotConnect;
        // Without a server reason a refused load gets a different sentence in each variant, and
        // the fallback "Failed to load exams" appears in none of them.
        QTest::newRow("load refused without a reason")
            << Failure::refusal(500, load, std::nullopt, QStringLiteral("Failed to load exams"))
            << "Service momentanément indisponible." << kExamUnavailable << "Service indisponible.";
        // For a refused submit only Exam replaces the fallback, with the sentence saying that the
        // answers were kept; General and Hub show "Failed to submit exam" itself.
        QTest::newRow("submit refused without a reason")
            << Failure::refusal(503, submit, std::nullopt, QStringLiteral("Failed to submit exam"))
            << "Failed to submit exam" << kExamUnavailable << "Failed to submit exam";
        QTest::newRow("other request refused without a reason")
            << Failure::refusal(401, other, std::nullopt, QStringLiteral("Login failed")) << "Login failed"
            << "Login failed"
            << "Login failed";
        // The server's own words are shown as they are, even when they read like a fallback.
        QTest::newRow("server reason shown as it is")
            << Failure::refusal(500, load, QStringLiteral("Failed to load: base en maintenance"),
                   QStringLiteral("Failed to load exams"))
            << "Failed to load: base en maintenance"
            << "Failed to load: base en maintenance"
            << "Failed to load: base en maintenance";
        QTest::newRow("unreadable answer") << Failure::format(QStringLiteral("Réponse invalide du serveur"))
                                           << "Réponse invalide du serveur"
                                           << "Réponse invalide du serveur"
                                           << "Réponse invalide du serveur";
        // The message itself begins with "Exception: " and still comes out whole, so the mapping
        // must not strip such a prefix from the text it was given.
        QTest::newRow("only the first prefix goes") << Failure::client(QStringLiteral("Exception: double"))
                                                    << "Exception: double"
                                                    << "Exception: double"
                                                    << "Exception: double";
        const QString late = QStringLiteral("Délai dépassé : le serveur n'a pas répondu en 15 secondes.");
        QTest::newRow("time-out shown by its own text") << Failure::timedOut(late) << late << late << late;
    }

    void mapping()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, general);
        QFETCH(QString, exam);
        QFETCH(QString, hub);
        QCOMPARE(korvane::friendlyErrorMessage(failure, FriendlyVariant::General), general);
        QCOMPARE(korvane::friendlyErrorMessage(failure, FriendlyVariant::Exam), exam);
        QCOMPARE(korvane::friendlyErrorMessage(failure, FriendlyVariant::Hub), hub);
    }

    // The sentences follow a translation installed after start, as the client installs its own;
    // the server's words and the time-out's stay as they came.
    void sentencesFollowTheInstalledTranslation()
    {
        // With this translator in place a translated sentence comes back as [sentence], so text
        // that skips translation shows by its missing brackets. It has to be in place before the
        // first message is asked for.
        const korvane::test::BracketingTranslator translator("FriendlyError");
        const Failure refused = Failure::noConnection(QStringLiteral("refused"), QStringLiteral("127.0.0.1"), 8787);
        QCOMPARE(korvane::friendlyErrorMessage(refused, FriendlyVariant::General),
            QLatin1Char('[') + kCannotConnect + QLatin1Char(']'));
        QCOMPARE(korvane::friendlyErrorMessage(refused, FriendlyVariant::Hub),
            QLatin1Char('[') + kHubCannotConnect + QLatin1Char(']'));
        const Failure submit
            = Failure::refusal(503, Failure::Request::Submit, std::nullopt, QStringLiteral("Failed to submit exam"));
        QCOMPARE(korvane::friendlyErrorMessage(submit, FriendlyVariant::Exam),
            QLatin1Char('[') + kExamUnavailable + QLatin1Char(']'));
        const Failure load
            = Failure::refusal(500, Failure::Request::Load, std::nullopt, QStringLiteral("Failed to load exams"));
        QCOMPARE(korvane::friendlyErrorMessage(load, FriendlyVariant::General),
            QStringLiteral("[Service momentanément indisponible.]"));
        QCOMPARE(korvane::friendlyErrorMessage(load, FriendlyVariant::Hub), QStringLiteral("[Service indisponible.]"));
        // The reason wins over the fallback "x" and carries no brackets, because the server's
        // words are not looked up for translation.
        const Failure reason
            = Failure::refusal(422, Failure::Request::Load, QStringLiteral("Examen clos"), QStringLiteral("x"));
        QCOMPARE(korvane::friendlyErrorMessage(reason, FriendlyVariant::General), QStringLiteral("Examen clos"));
    }

    // The text forms a screen shows where it shows the failure itself.
    void textForms()
    {
        QCOMPARE(Failure::noConnection(QStringLiteral("Connection refused"), QStringLiteral("127.0.0.1"), 8787).text(),
            QStringLiteral("SocketException: Connection refused, address = 127.0.0.1, port = 8787"));
        QCOMPARE(Failure::httpClient(QStringLiteral("Insecure redirect"), QStringLiteral("https://x")).text(),
            QStringLiteral("ClientException: Insecure redirect, uri=https://x"));
        QCOMPARE(Failure::refusal(401, Failure::Request::Other, std::nullopt, QStringLiteral("Login failed")).text(),
            QStringLiteral("Exception: Login failed"));
        const Failure refused
            = Failure::refusal(422, Failure::Request::Other, QStringLiteral("Examen clos"), QStringLiteral("x"));
        QCOMPARE(refused.text(), QStringLiteral("Exception: Examen clos"));
        QCOMPARE(refused.status(), std::optional<int>(422));

        // A foreign exception becomes a Client failure whose text is its what() alone,
        // "type_error", without the "Exception: " that a refusal's text() starts with.
        const Failure foreign = Failure::caught(std::make_exception_ptr(std::runtime_error("type_error")));
        QCOMPARE(foreign.kind(), Failure::Kind::Client);
        QCOMPARE(foreign.text(), QStringLiteral("type_error"));
    }
};

// The tests need no GUI, so a QCoreApplication is enough. The moc include that follows is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(FriendlyErrorTest)
#include "friendly_error_test.moc"
