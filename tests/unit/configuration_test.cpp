#include "app/configuration.h"

#include <QtTest>

using korvane::ConfigurationDefaults;
using korvane::readConfiguration;

namespace {

const ConfigurationDefaults kDefaults { QStringLiteral("https://exams.example.org"),
    QStringLiteral("/home/student/.korvane"), QStringLiteral("help@example.org") };

QProcessEnvironment environmentOf(const QStringList& assignments)
{
    QProcessEnvironment environment;
    for (const QString& assignment : assignments)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    return environment;
}

} // namespace

class ConfigurationTest : public QObject {
    Q_OBJECT

private slots:
    void settings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("email");

        QTest::newRow("defaults") << QStringList {} << QStringList {} << "https://exams.example.org"
                                  << "/home/student/.korvane"
                                  << "help@example.org";
        QTest::newRow("environment") << QStringList {}
                                     << QStringList { "KORVANE_API_BASE=https://env.example.org",
                                            "KORVANE_PROFILE_DIR=/tmp/p", "KORVANE_SUPPORT_EMAIL=env@example.org" }
                                     << "https://env.example.org"
                                     << "/tmp/p"
                                     << "env@example.org";
        QTest::newRow("flags over environment")
            << QStringList { "--api-base", "https://flag.example.org", "--profile=/tmp/flag", "--support-email",
                   "flag@example.org" }
            << QStringList { "KORVANE_API_BASE=https://env.example.org", "KORVANE_PROFILE_DIR=/tmp/p",
                   "KORVANE_SUPPORT_EMAIL=env@example.org" }
            << "https://flag.example.org"
            << "/tmp/flag"
            << "flag@example.org";
        QTest::newRow("empty environment value is unset")
            << QStringList {} << QStringList { "KORVANE_API_BASE=" } << "https://exams.example.org"
            << "/home/student/.korvane"
            << "help@example.org";
        QTest::newRow("trailing slash dropped") << QStringList { "--api-base", "https://exams.example.org:8443/" }
                                                << QStringList {} << "https://exams.example.org:8443"
                                                << "/home/student/.korvane"
                                                << "help@example.org";
        QTest::newRow("http on 127.0.0.1")
            << QStringList { "--api-base", "http://127.0.0.1:8787" } << QStringList {} << "http://127.0.0.1:8787"
            << "/home/student/.korvane"
            << "help@example.org";
        QTest::newRow("http on localhost")
            << QStringList { "--api-base", "http://LOCALHOST:8787" } << QStringList {} << "http://localhost:8787"
            << "/home/student/.korvane"
            << "help@example.org";
        QTest::newRow("http on ::1") << QStringList { "--api-base", "http://[::1]:8787" } << QStringList {}
                                     << "http://[::1]:8787"
                                     << "/home/student/.korvane"
                                     << "help@example.org";
        QTest::newRow("http on 127.8.9.10")
            << QStringList { "--api-base", "http://127.8.9.10" } << QStringList {} << "http://127.8.9.10"
            << "/home/student/.korvane"
            << "help@example.org";
    }

    void settings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, apiBase);
        QFETCH(QString, profile);
        QFETCH(QString, email);

        const auto outcome
            = readConfiguration(QStringList { "korvane" } + arguments, environmentOf(environment), kDefaults, true);
        QVERIFY2(outcome.run, qPrintable(outcome.message));
        QCOMPARE(outcome.configuration.apiBase.toString(), apiBase);
        QCOMPARE(outcome.configuration.profileDir, profile);
        QCOMPARE(outcome.configuration.supportEmail, email);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("mentions");

        QTest::newRow("plain http to a remote host")
            << QStringList { "--api-base", "http://exams.example.org" } << QStringList {} << "use https://";
        QTest::newRow("plain http from the environment")
            << QStringList {} << QStringList { "KORVANE_API_BASE=http://10.0.0.5:8080" } << "use https://";
        QTest::newRow("host that only starts like loopback")
            << QStringList { "--api-base", "http://localhost.evil.example" } << QStringList {} << "use https://";
        QTest::newRow("other scheme") << QStringList { "--api-base", "ftp://exams.example.org" } << QStringList {}
                                      << "scheme must be https";
        QTest::newRow("no host") << QStringList { "--api-base", "exams.example.org" } << QStringList {}
                                 << "with a host";
        QTest::newRow("credentials in the address")
            << QStringList { "--api-base", "https://u:p@exams.example.org" } << QStringList {} << "plain origin";
        QTest::newRow("missing value") << QStringList { "--api-base" } << QStringList {} << "Missing value";
        QTest::newRow("unknown option") << QStringList { "--bogus" } << QStringList {} << "bogus";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, mentions);

        const auto outcome
            = readConfiguration(QStringList { "korvane" } + arguments, environmentOf(environment), kDefaults, true);
        QVERIFY(!outcome.run);
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY2(outcome.message.contains(mentions), qPrintable(outcome.message));
    }

    // A build for students has no way to widen whom it trusts: the flag is unknown to it and
    // the variable is not read.
    void extraCaOnlyWithDeveloperOptions()
    {
        const QString file = QStringLiteral(KORVANE_TEST_DATA_DIR "/none.pem");
        const auto flag = readConfiguration({ "korvane", "--extra-ca", file }, {}, kDefaults, true);
        QVERIFY(!flag.run);
        QCOMPARE(flag.exitCode, 2);
        QVERIFY2(flag.message.contains(QLatin1String("extra-ca")), qPrintable(flag.message));

        const auto variable
            = readConfiguration({ "korvane" }, environmentOf({ "KORVANE_EXTRA_CA=" + file }), kDefaults, true);
        QVERIFY2(variable.run, qPrintable(variable.message));
        QVERIFY(variable.configuration.extraCaCertificates.isEmpty());

        ConfigurationDefaults developer = kDefaults;
        developer.developerOptions = true;
        const auto help = readConfiguration({ "korvane", "--help" }, {}, kDefaults, true);
        QVERIFY(!help.message.contains(QLatin1String("--extra-ca")));
        QVERIFY(readConfiguration({ "korvane", "--help" }, {}, developer, true).message.contains("--extra-ca"));
        // With developer options the setting is read: a file without a certificate is refused.
        const auto developerFlag = readConfiguration({ "korvane", "--extra-ca", file }, {}, developer, true);
        QVERIFY(!developerFlag.run);
        QVERIFY2(developerFlag.message.contains(QLatin1String("holds no PEM")), qPrintable(developerFlag.message));
    }

    void toolkitOptionsPassTheFirstReading()
    {
        const QStringList arguments { "korvane", "-platform", "offscreen", "--profile", "/tmp/x" };
        const auto outcome = readConfiguration(arguments, {}, kDefaults, false);
        QVERIFY2(outcome.run, qPrintable(outcome.message));
        QCOMPARE(outcome.configuration.profileDir, QStringLiteral("/tmp/x"));
    }

    void helpAndVersion()
    {
        const auto help = readConfiguration({ "korvane", "--help" }, {}, kDefaults, true);
        QVERIFY(!help.run);
        QCOMPARE(help.exitCode, 0);
        for (const char* option : { "--api-base", "--profile", "--support-email", "KORVANE_API_BASE", "--version" })
            QVERIFY2(help.message.contains(QLatin1String(option)), option);

        const auto version = readConfiguration({ "korvane", "--version" }, {}, kDefaults, true);
        QVERIFY(!version.run);
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^korvane \d+\.\d+\.\d+ \(build \S+\)\n$)"))
                     .match(version.message)
                     .hasMatch(),
            qPrintable(version.message));
    }
};

QTEST_APPLESS_MAIN(ConfigurationTest)
#include "configuration_test.moc"
