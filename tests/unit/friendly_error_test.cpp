#include "utils/friendly_error.h"

#include <QtTest>

using korvane::FriendlyVariant;

namespace {

const QString kCannotConnect = QStringLiteral(
    "Impossible de se connecter au serveur.\n\nVérifiez votre connexion internet ou réessayez plus tard.\n"
    "(Le serveur est peut-être en maintenance)");
const QString kExamUnavailable
    = QStringLiteral("Service momentanément indisponible.\n\nVos réponses ont été sauvegardées localement.");

} // namespace

class FriendlyErrorTest : public QObject {
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QString>("hub");

        const QString refused = QStringLiteral("SocketException: Connection refused, address = 127.0.0.1, port = 8787");
        QTest::newRow("refused connection")
            << refused << kCannotConnect << kCannotConnect << "Impossible de charger les donnees.";
        QTest::newRow("client failure") << "ClientException: Insecure redirect, uri=https://x" << kCannotConnect
                                        << kCannotConnect << "Impossible de charger les donnees.";
        QTest::newRow("windows unreachable network")
            << "OS Error: errno = 1225" << kCannotConnect << kCannotConnect << "Impossible de charger les donnees.";
        QTest::newRow("load fallback") << "Exception: Failed to load exams"
                                       << "Service momentanément indisponible." << kExamUnavailable
                                       << "Service indisponible.";
        QTest::newRow("submit fallback") << "Exception: Failed to submit exam"
                                         << "Failed to submit exam" << kExamUnavailable << "Failed to submit exam";
        QTest::newRow("server text shown as it is") << "Exception: Réponse invalide du serveur"
                                                    << "Réponse invalide du serveur"
                                                    << "Réponse invalide du serveur"
                                                    << "Réponse invalide du serveur";
        QTest::newRow("only the first prefix goes") << "Exception: Exception: double"
                                                    << "Exception: double"
                                                    << "Exception: double"
                                                    << "Exception: double";
        QTest::newRow("time-out has no marker") << "Délai dépassé : le serveur n'a pas répondu en 15 secondes."
                                                << "Délai dépassé : le serveur n'a pas répondu en 15 secondes."
                                                << "Délai dépassé : le serveur n'a pas répondu en 15 secondes."
                                                << "Délai dépassé : le serveur n'a pas répondu en 15 secondes.";
        QTest::newRow("connection before load") << "Exception: Failed to load exams (SocketException)" << kCannotConnect
                                                << kCannotConnect << "Impossible de charger les donnees.";
    }

    void mapping()
    {
        QFETCH(QString, failure);
        QFETCH(QString, general);
        QFETCH(QString, exam);
        QFETCH(QString, hub);
        QCOMPARE(korvane::friendlyErrorMessage(failure, FriendlyVariant::General), general);
        QCOMPARE(korvane::friendlyErrorMessage(failure, FriendlyVariant::Exam), exam);
        QCOMPARE(korvane::friendlyErrorMessage(failure, FriendlyVariant::Hub), hub);
    }
};

QTEST_APPLESS_MAIN(FriendlyErrorTest)
#include "friendly_error_test.moc"
