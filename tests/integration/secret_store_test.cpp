/*
 * Takes one key through remove, write, overwrite and remove again in a KeychainSecretStore,
 * reading it back after each step, then searches the captured console output for both values.
 */
#include "platform/keychain_secret_store.h"

#include "support/console_capture.h"
#include "support/wait_for.h"
#include <QtTest>

using korvane::KeychainSecretStore;

// Whatever vault this machine has (often none on a build machine), the store keeps
// the token for the run and never prints it.
class SecretStoreTest : public QObject {
    Q_OBJECT

private slots:
    void keepsSecretsWithOrWithoutAVault()
    {
        const QString secret = QStringLiteral("tok-%1-never-printed").arg(QCoreApplication::applicationPid());
        korvane::test::ConsoleCapture console;
        const QStringList& lines = console.lines;

        // The process id in the name keeps runs apart when the machine has a real vault that
        // outlives them.
        KeychainSecretStore store(
            QStringLiteral("Korvane test %1").arg(QCoreApplication::applicationPid()), std::chrono::seconds(3));
        const QString key = QStringLiteral("student_session_token");
        // Removing a key that may not exist must succeed, and the read after it gives nullopt
        // rather than an error.
        korvane::test::waitFor(store.remove(key));
        QCOMPARE(korvane::test::waitFor(store.read(key)), std::nullopt);
        korvane::test::waitFor(store.write(key, secret));
        QCOMPARE(korvane::test::waitFor(store.read(key)), secret);
        korvane::test::waitFor(store.write(key, QStringLiteral("rotated")));
        QCOMPARE(korvane::test::waitFor(store.read(key)), QStringLiteral("rotated"));
        korvane::test::waitFor(store.remove(key));
        QCOMPARE(korvane::test::waitFor(store.read(key)), std::nullopt);

        QVERIFY(!lines.join(QLatin1Char('\n')).contains(secret));
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("rotated")));
        if (store.usesMemory()) {
            // The fallback is announced once for the whole run, not once for each of the eight
            // calls above.
            QCOMPARE(lines.filter(QStringLiteral("No secret vault answered")).size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "secret_store_test.moc"
