/*
 * Checks how the program's settings come together from command-line flags, environment variables,
 * the administrators' file and the values of the build. The sources are all handed to
 * readConfiguration as arguments: a list of texts, an environment built from scratch and a
 * defaults structure that also holds the reading of the administrators' file. Its outcome either
 * runs with a configuration, or stops with an exit code and a message. Most tests compare a build
 * with developer options to one without, since the accepted sources differ between them. The last
 * argument tells the first reading, false, from the full one, true.
 */
#include "app/configuration.h"

#include <QtTest>

using korvane::ConfigurationDefaults;
using korvane::MachineSettings;
using korvane::MachineSettingsReading;
using korvane::readConfiguration;

namespace {

// Defined before the two defaults below because they copy it: objects in one source file are
// initialized in the order they are written. The tests look for this path in messages.
const QString kMachinePlace = QStringLiteral("/etc/korvane/korvane.conf");

// A build for students: only the build and the administrators choose the server.
const ConfigurationDefaults kRelease { QStringLiteral("https://exams.example.org"),
    QStringLiteral("/home/student/.korvane"), QStringLiteral("help@example.org"), false, { kMachinePlace, {}, {} } };
// Differs from the release defaults only in the flag for developer options. The braces after the
// place leave the administrators' file without settings and without a problem.
const ConfigurationDefaults kDeveloper { QStringLiteral("https://exams.example.org"),
    QStringLiteral("/home/student/.korvane"), QStringLiteral("help@example.org"), true, { kMachinePlace, {}, {} } };

// A certificate authority of a school, trusted through the administrators' ca_file.
const QByteArray kSchoolCa = QByteArrayLiteral("-----BEGIN CERTIFICATE-----\n"
                                               "MIIBmDCCAT+gAwIBAgIUGoCQK5ut6s+SsOlT4528Jsu2DJUwCgYIKoZIzj0EAwIw\n"
                                               "ITEfMB0GA1UEAwwWS29ydmFuZSB0ZXN0IHNjaG9vbCBDQTAgFw0yNzAxMDMwMTA5\n"
                                               "MDhaGA8yMTI2MTIxMDAxMDkwOFowITEfMB0GA1UEAwwWS29ydmFuZSB0ZXN0IHNj\n"
                                               "aG9vbCBDQTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABB2psTzOVx5jNAToGBYx\n"
                                               "DKGkS44ZEAyazfHfvcDnlzoKhcxxcUnkspjDagdfXrtR9QQ/RHSm5BfUkFGcnLbm\n"
                                               "RVujUzBRMB0GA1UdDgQWBBQxbbmJQWDQQf/Jj2LnI4yhiCE8jTAfBgNVHSMEGDAW\n"
                                               "gBQxbbmJQWDQQf/Jj2LnI4yhiCE8jTAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49\n"
                                               "BAMCA0cAMEQCIB2C/7191xRf4cqEWfx2t9mh4oHJwz796lxPA7mEg7t+AiBJ0f+Q\n"
                                               "flwr+qbD6d1bzi8ZxzXjXtb4HKL1aB/ZOhQHTg==\n"
                                               "-----END CERTIFICATE-----\n");

// Starts from an empty environment, so variables set on the machine that runs the tests cannot
// change a result. Each assignment is split at its first equals sign only, which keeps a value
// that ends in one, such as the base64 key further down.
QProcessEnvironment environmentOf(const QStringList& assignments)
{
    QProcessEnvironment environment;
    for (const QString& assignment : assignments)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    return environment;
}

// The build's settings with the administrators' file as a row gives it: no file when both texts
// are empty, a refused file when `problem` is set.
ConfigurationDefaults withMachine(
    bool developer, const QString& apiBase, const QString& supportEmail, const QString& problem = {})
{
    // Works on a copy, so the shared defaults stay as they are for the next row.
    ConfigurationDefaults defaults = developer ? kDeveloper : kRelease;
    // With both texts empty the settings stay unset, which is not the same as settings whose
    // fields are empty.
    if (!apiBase.isEmpty() || !supportEmail.isEmpty())
        defaults.machine.settings = MachineSettings { apiBase, supportEmail, {}, {} };
    defaults.machine.problem = problem;
    return defaults;
}

} // namespace

class ConfigurationTest : public QObject {
    Q_OBJECT

private slots:
    void settings_data()
    {
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QString>("machineApiBase");
        QTest::addColumn<QString>("machineEmail");
        // Without the program name: the test slot puts it in front.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("email");

        const QString none;
        // All three variables are set at once, so a row shows for each setting separately whether
        // its variable was read.
        const QStringList fromEnvironment { "KORVANE_API_BASE=https://env.example.org", "KORVANE_PROFILE_DIR=/tmp/p",
            "KORVANE_SUPPORT_EMAIL=env@example.org" };
        // Covers both spellings of a flag, the value as the next argument and the value after an
        // equals sign.
        const QStringList fromFlags { "--api-base", "https://flag.example.org", "--profile=/tmp/flag",
            "--support-email", "flag@example.org" };

        // Builds with developer options, the development and demo presets.
        QTest::newRow("dev: defaults") << true << none << none << QStringList {} << QStringList {}
                                       << "https://exams.example.org"
                                       << "/home/student/.korvane"
                                       << "help@example.org";
        QTest::newRow("dev: environment")
            << true << none << none << QStringList {} << fromEnvironment << "https://env.example.org"
            << "/tmp/p"
            << "env@example.org";
        // Flags and variables give different values for all three settings, and the flag wins each
        // time.
        QTest::newRow("dev: flags over environment")
            << true << none << none << fromFlags << fromEnvironment << "https://flag.example.org"
            << "/tmp/flag"
            << "flag@example.org";
        // A variable that is set but empty falls back to the build's server instead of failing as
        // an address without a host.
        QTest::newRow("dev: empty environment value is unset")
            << true << none << none << QStringList {} << QStringList { "KORVANE_API_BASE=" }
            << "https://exams.example.org"
            << "/home/student/.korvane"
            << "help@example.org";
        // The address is kept as an origin: the slash goes, the port stays.
        QTest::newRow("dev: trailing slash dropped")
            << true << none << none << QStringList { "--api-base", "https://exams.example.org:8443/" } << QStringList {}
            << "https://exams.example.org:8443"
            << "/home/student/.korvane"
            << "help@example.org";
        QTest::newRow("dev: http on 127.0.0.1")
            << true << none << none << QStringList { "--api-base", "http://127.0.0.1:8787" } << QStringList {}
            << "http://127.0.0.1:8787"
            << "/home/student/.korvane"
            << "help@example.org";
        // The host is matched without regard to case and comes out in lower case.
        QTest::newRow("dev: http on localhost")
            << true << none << none << QStringList { "--api-base", "http://LOCALHOST:8787" } << QStringList {}
            << "http://localhost:8787"
            << "/home/student/.korvane"
            << "help@example.org";
        QTest::newRow("dev: http on ::1") << true << none << none << QStringList { "--api-base", "http://[::1]:8787" }
                                          << QStringList {} << "http://[::1]:8787"
                                          << "/home/student/.korvane"
                                          << "help@example.org";
        // Loopback is more than the one usual address: another one from the 127 block is accepted
        // for plain http too.
        QTest::newRow("dev: http on 127.8.9.10")
            << true << none << none << QStringList { "--api-base", "http://127.8.9.10" } << QStringList {}
            << "http://127.8.9.10"
            << "/home/student/.korvane"
            << "help@example.org";
        QTest::newRow("dev: administrators over the build")
            << true << "https://school.example.org"
            << "it@school.example.org" << QStringList {} << QStringList {} << "https://school.example.org"
            << "/home/student/.korvane"
            << "it@school.example.org";
        // The administrators' file outranks the build, as the row above shows, but in a developer
        // build a flag outranks the file.
        QTest::newRow("dev: flags over the administrators")
            << true << "https://school.example.org"
            << "it@school.example.org" << fromFlags << QStringList {} << "https://flag.example.org"
            << "/tmp/flag"
            << "flag@example.org";
        // Loopback over plain http is accepted from the file here only because the build has
        // developer options; the refused rows hold the same address for a release build.
        QTest::newRow("dev: http loopback from the administrators")
            << true << "http://127.0.0.1:8787" << none << QStringList {} << QStringList {} << "http://127.0.0.1:8787"
            << "/home/student/.korvane"
            << "help@example.org";

        // Builds for students: flags and variables cannot move the server or the support address.
        QTest::newRow("release: the build's settings")
            << false << none << none << QStringList {} << QStringList {} << "https://exams.example.org"
            << "/home/student/.korvane"
            << "help@example.org";
        // The administrators' address goes through the same clean-up as a flag's: the slash is
        // dropped and the port kept.
        QTest::newRow("release: the administrators' file")
            << false << "https://school.example.org:8443/"
            << "it@school.example.org" << QStringList {} << QStringList {} << "https://school.example.org:8443"
            << "/home/student/.korvane"
            << "it@school.example.org";
        // The sources are combined setting by setting: the server comes from the file, while the
        // support address it leaves empty still comes from the build.
        QTest::newRow("release: the administrators set only the server")
            << false << "https://school.example.org" << none << QStringList {} << QStringList {}
            << "https://school.example.org"
            << "/home/student/.korvane"
            << "help@example.org";
        // Of the three variables only the profile directory is taken, /tmp/p; server and support
        // address stay with the build.
        QTest::newRow("release: the environment is ignored, but for the profile")
            << false << none << none << QStringList {} << fromEnvironment << "https://exams.example.org"
            << "/tmp/p"
            << "help@example.org";
        QTest::newRow("release: the environment is ignored under the administrators' file")
            << false << "https://school.example.org"
            << "it@school.example.org" << QStringList {} << fromEnvironment << "https://school.example.org"
            << "/tmp/p"
            << "it@school.example.org";
        // A plain http loopback address would pass in a developer build, so this row shows that
        // the variable is not read at all, not that its value is refused.
        QTest::newRow("release: a loopback relay in the environment is ignored")
            << false << none << none << QStringList {} << QStringList { "KORVANE_API_BASE=http://127.0.0.1:9000" }
            << "https://exams.example.org"
            << "/home/student/.korvane"
            << "help@example.org";
        // The profile is a user's choice in both kinds of build, so its flag works next to the
        // administrators' server.
        QTest::newRow("release: the profile flag stays")
            << false << "https://school.example.org" << none << QStringList { "--profile", "/tmp/flag" }
            << QStringList {} << "https://school.example.org"
            << "/tmp/flag"
            << "help@example.org";
    }

    void settings()
    {
        QFETCH(bool, developer);
        QFETCH(QString, machineApiBase);
        QFETCH(QString, machineEmail);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, apiBase);
        QFETCH(QString, profile);
        QFETCH(QString, email);

        // The first list element is the program name, as in a real command line. Flags, variables
        // and file all arrive through the arguments.
        const auto outcome = readConfiguration(QStringList { "korvane" } + arguments, environmentOf(environment),
            withMachine(developer, machineApiBase, machineEmail), true);
        // Checked before the values, so that an unexpected refusal prints its message instead of a
        // difference between addresses.
        QVERIFY2(outcome.run, qPrintable(outcome.message));
        QCOMPARE(outcome.configuration.apiBase.toString(), apiBase);
        QCOMPARE(outcome.configuration.profileDir, profile);
        QCOMPARE(outcome.configuration.supportEmail, email);
        // No row names a certificate source, so none may appear.
        QVERIFY(outcome.configuration.extraCaCertificates.isEmpty());
    }

    void refused_data()
    {
        // Each row gives texts that the message must contain: mostly the reason for the refusal,
        // and in several rows the source of the value, so that the user knows what to change.
        QTest::addColumn<bool>("developer");
        QTest::addColumn<QString>("buildApiBase"); // empty: the usual https one
        QTest::addColumn<QString>("machineApiBase");
        QTest::addColumn<QString>("machineProblem");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("mentions");

        const QString none;
        QTest::newRow("dev: plain http to a remote host")
            << true << none << none << none << QStringList { "--api-base", "http://exams.example.org" }
            << QStringList {} << QStringList { "use https://", "from --api-base" };
        QTest::newRow("dev: plain http from the environment")
            << true << none << none << none << QStringList {} << QStringList { "KORVANE_API_BASE=http://10.0.0.5:8080" }
            << QStringList { "use https://", "from KORVANE_API_BASE" };
        // Comparing only the start of the host would accept this one. The whole host has to be a
        // loopback name.
        QTest::newRow("dev: host that only starts like loopback")
            << true << none << none << none << QStringList { "--api-base", "http://localhost.evil.example" }
            << QStringList {} << QStringList { "use https://" };
        QTest::newRow("dev: other scheme")
            << true << none << none << none << QStringList { "--api-base", "ftp://exams.example.org" } << QStringList {}
            << QStringList { "scheme must be https" };
        // Without a scheme the text parses as a relative path, so it has no host although it looks
        // like one.
        QTest::newRow("dev: no host") << true << none << none << none
                                      << QStringList { "--api-base", "exams.example.org" } << QStringList {}
                                      << QStringList { "with a host" };
        // A user name and password do not belong to an origin, so the address is refused rather
        // than stripped.
        QTest::newRow("dev: credentials in the address")
            << true << none << none << none << QStringList { "--api-base", "https://u:p@exams.example.org" }
            << QStringList {} << QStringList { "plain origin" };
        QTest::newRow("dev: missing value") << true << none << none << none << QStringList { "--api-base" }
                                            << QStringList {} << QStringList { "Missing value" };
        QTest::newRow("dev: unknown option")
            << true << none << none << none << QStringList { "--bogus" } << QStringList {} << QStringList { "bogus" };
        // The flag is valid and would outrank the file, yet the run stops: a refused
        // administrators' file is not skipped because another source could answer.
        QTest::newRow("dev: the administrators' file refused as well")
            << true << none << none << "it is writable by its group or by others (mode 0666)"
            << QStringList { "--api-base", "https://flag.example.org" } << QStringList {}
            << QStringList { "/etc/korvane/korvane.conf", "mode 0666" };

        // The address itself would be acceptable. It is the option that a release build does not
        // know, so the message names the option.
        QTest::newRow("release: --api-base is unknown")
            << false << none << none << none << QStringList { "--api-base", "https://relay.example.org" }
            << QStringList {} << QStringList { "api-base" };
        QTest::newRow("release: --support-email is unknown")
            << false << none << none << none << QStringList { "--support-email", "x@example.org" } << QStringList {}
            << QStringList { "support-email" };
        // The exception for loopback belongs to developer builds. In a release build even the
        // administrators cannot use plain http, and the message names their file as the source.
        QTest::newRow("release: plain http loopback from the administrators")
            << false << none << "http://127.0.0.1:8787" << none << QStringList {} << QStringList {}
            << QStringList { "plain http is not accepted", "from /etc/korvane/korvane.conf" };
        QTest::newRow("release: plain http to a remote host from the administrators")
            << false << none << "http://school.example.org" << none << QStringList {} << QStringList {}
            << QStringList { "use https://" };
        // The refused text is quoted back, as the second expected fragment requires.
        QTest::newRow("release: not an address from the administrators")
            << false << none << "school.example.org" << none << QStringList {} << QStringList {}
            << QStringList { "with a host", "school.example.org" };
        // The build's own address is held to the same rule and is not taken unchecked.
        QTest::newRow("release: plain http loopback from the build")
            << false << "http://127.0.0.1:8787" << none << none << QStringList {} << QStringList {}
            << QStringList { "plain http is not accepted", "from the build" };
        // The problem text is set by the row and must reach the message together with the place of
        // the file.
        QTest::newRow("release: the administrators' file refused")
            << false << none << none << "it is owned by user 1000, not by 0" << QStringList {} << QStringList {}
            << QStringList { "refusing the administrators' settings in /etc/korvane/korvane.conf",
                   "owned by user 1000" };
    }

    void refused()
    {
        QFETCH(bool, developer);
        QFETCH(QString, buildApiBase);
        QFETCH(QString, machineApiBase);
        QFETCH(QString, machineProblem);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, mentions);

        // The support address is left empty, so the file has settings only in rows that give it a
        // server; otherwise it has at most a problem.
        ConfigurationDefaults defaults = withMachine(developer, machineApiBase, QString(), machineProblem);
        if (!buildApiBase.isEmpty())
            defaults.apiBase = buildApiBase;
        const auto outcome
            = readConfiguration(QStringList { "korvane" } + arguments, environmentOf(environment), defaults, true);
        QVERIFY(!outcome.run);
        // A refused configuration ends with code 2, while help and version, which do not run the
        // program either, end with 0.
        QCOMPARE(outcome.exitCode, 2);
        // Every fragment has to appear, in any order; the whole message is printed when one is
        // missing.
        for (const QString& mention : mentions)
            QVERIFY2(outcome.message.contains(mention), qPrintable(outcome.message));
    }

    // The administrators' certificates are trusted in every build; --extra-ca, in developer builds,
    // takes their place.
    void administratorsCertificates()
    {
        for (const bool developer : { false, true }) {
            ConfigurationDefaults defaults = developer ? kDeveloper : kRelease;
            // The path and the content are separate fields. The certificates are expected to come
            // from the bytes given here; the path serves to name the file in a message.
            defaults.machine.settings
                = MachineSettings { {}, {}, QStringLiteral("/etc/korvane/school-ca.pem"), kSchoolCa };
            const auto outcome = readConfiguration({ "korvane" }, {}, defaults, true);
            QVERIFY2(outcome.run, qPrintable(outcome.message));
            // Both sides are parsed from the same PEM bytes, so the lists must hold equal
            // certificates in the same order.
            QCOMPARE(outcome.configuration.extraCaCertificates, QSslCertificate::fromData(kSchoolCa, QSsl::Pem));
            // The file sets no server here, and its empty field does not displace the build's
            // address.
            QCOMPARE(outcome.configuration.apiBase.toString(), QStringLiteral("https://exams.example.org"));

            // Only the content changes. Bytes without a certificate stop the program; it does not
            // run on with the administrators' certificates left out.
            defaults.machine.settings->caCertificates = QByteArrayLiteral("not a certificate");
            const auto garbage = readConfiguration({ "korvane" }, {}, defaults, true);
            QVERIFY(!garbage.run);
            QCOMPARE(garbage.exitCode, 2);
            QVERIFY2(garbage.message.contains(QLatin1String("/etc/korvane/school-ca.pem holds no PEM certificate")),
                qPrintable(garbage.message));
        }

        ConfigurationDefaults release = kRelease;
        release.machine.settings = MachineSettings { {}, {}, QStringLiteral("/etc/korvane/school-ca.pem"), kSchoolCa };
        // The directory is a macro joined to the file name at compile time. The file gives no
        // certificate, so a build that did read the variable would refuse to run.
        const QString missing = QStringLiteral(KORVANE_TEST_DATA_DIR "/none.pem");
        const auto variable
            = readConfiguration({ "korvane" }, environmentOf({ "KORVANE_EXTRA_CA=" + missing }), release, true);
        QVERIFY2(variable.run, qPrintable(variable.message));
        // The one certificate left is the school's: the ignored variable neither adds to the list
        // nor empties it.
        QCOMPARE(variable.configuration.extraCaCertificates.size(), 1);
    }

    // The key that seals rescue copies: the administrators' over the build's, in every build; the
    // variable only in developer builds, where it wins.
    void rescuePublicKey()
    {
        // Keys of one repeated byte are easy to tell apart, which is all the order of the sources
        // needs.
        const QByteArray buildKey(32, 'b');
        const QByteArray schoolKey(32, 's');
        // The developer's key as raw bytes, written in hex. The variable below carries it as
        // base64 text, so this comparison also covers the decoding.
        const QByteArray developerKey
            = QByteArray::fromHex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
        const QProcessEnvironment environment = environmentOf({ QStringLiteral(
            "KORVANE_RESCUE_PUBLIC_KEY=MCowBQYDK2VuAyEAhSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=") });
        // The steps add one source after another to the same defaults, from no key up to the
        // variable. Their order matters, because a later step relies on what the earlier ones set.
        for (const bool developer : { false, true }) {
            ConfigurationDefaults defaults = developer ? kDeveloper : kRelease;
            // Having no key anywhere is allowed: the result is empty.
            QVERIFY(readConfiguration({ "korvane" }, {}, defaults, true).configuration.rescuePublicKey.isEmpty());
            defaults.rescuePublicKey = buildKey;
            QCOMPARE(readConfiguration({ "korvane" }, {}, defaults, true).configuration.rescuePublicKey, buildKey);
            // Settings that exist but hold no key must not hide the build's key.
            MachineSettings machine;
            machine.apiBase = QStringLiteral("https://exams.example.org");
            defaults.machine.settings = machine;
            QCOMPARE(readConfiguration({ "korvane" }, {}, defaults, true).configuration.rescuePublicKey, buildKey);
            defaults.machine.settings->rescuePublicKey = schoolKey;
            QCOMPARE(readConfiguration({ "korvane" }, {}, defaults, true).configuration.rescuePublicKey, schoolKey);
            // The same variable has two outcomes: a developer build takes it over the school's
            // key, a release build keeps the school's.
            QCOMPARE(readConfiguration({ "korvane" }, environment, defaults, true).configuration.rescuePublicKey,
                developer ? developerKey : schoolKey);

            const auto refused = readConfiguration({ "korvane" },
                environmentOf({ QStringLiteral("KORVANE_RESCUE_PUBLIC_KEY=not a key") }), defaults, true);
            // A malformed key is refused only where the variable is read. The release build runs
            // on, although the variable holds nonsense.
            QCOMPARE(refused.run, !developer);
            if (developer) {
                QCOMPARE(refused.exitCode, 2);
                QVERIFY2(
                    refused.message.contains(QLatin1String("KORVANE_RESCUE_PUBLIC_KEY")), qPrintable(refused.message));
            }
        }
    }

    // A build for students has no way to widen whom it trusts: the flag is unknown to it and
    // the variable is not read.
    void extraCaOnlyWithDeveloperOptions()
    {
        const QString file = QStringLiteral(KORVANE_TEST_DATA_DIR "/none.pem");
        // The refusal comes from the option itself, so the message has to name it.
        const auto flag = readConfiguration({ "korvane", "--extra-ca", file }, {}, kRelease, true);
        QVERIFY(!flag.run);
        QCOMPARE(flag.exitCode, 2);
        QVERIFY2(flag.message.contains(QLatin1String("extra-ca")), qPrintable(flag.message));

        const auto variable
            = readConfiguration({ "korvane" }, environmentOf({ "KORVANE_EXTRA_CA=" + file }), kRelease, true);
        // The same file stops a developer build at the end of this slot, so running here shows
        // that the variable was not looked at.
        QVERIFY2(variable.run, qPrintable(variable.message));
        QVERIFY(variable.configuration.extraCaCertificates.isEmpty());

        const ConfigurationDefaults& developer = kDeveloper;
        const auto help = readConfiguration({ "korvane", "--help" }, {}, kRelease, true);
        // The help must not offer a flag which the build would refuse, while the developer's help
        // on the next line must list it.
        QVERIFY(!help.message.contains(QLatin1String("--extra-ca")));
        QVERIFY(readConfiguration({ "korvane", "--help" }, {}, developer, true).message.contains("--extra-ca"));
        // With developer options the setting is read: a file without a certificate is refused.
        const auto developerFlag = readConfiguration({ "korvane", "--extra-ca", file }, {}, developer, true);
        QVERIFY(!developerFlag.run);
        QVERIFY2(developerFlag.message.contains(QLatin1String("holds no PEM")), qPrintable(developerFlag.message));
    }

    // A build for students names a development setting as such, already on the first reading,
    // before any display is needed.
    void developmentSettingsRefusedOnTheFirstReading_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--api-base") << QStringList { "--api-base", "http://127.0.0.1:9000" };
        // The form with an equals sign has to be recognized as well, not only the bare flag. The
        // address is https, so the refusal is due to the option and not to its value.
        QTest::newRow("--api-base=") << QStringList { "--api-base=https://relay.example.org" };
        // Toolkit options in front must not hide the flag that follows them.
        QTest::newRow("--support-email") << QStringList { "-platform", "offscreen", "--support-email",
            "x@example.org" };
        QTest::newRow("--extra-ca") << QStringList { "--extra-ca", "/tmp/relay.pem" };
    }
    void developmentSettingsRefusedOnTheFirstReading()
    {
        QFETCH(QStringList, arguments);
        // The last argument is false: this is the first reading, at which a mistyped or unsuitable
        // option could still be left for later.
        const auto outcome = readConfiguration(QStringList { "korvane" } + arguments, {}, kRelease, false);
        QVERIFY(!outcome.run);
        QCOMPARE(outcome.exitCode, 2);
        // The message explains why the flag is refused, and the next check wants the place where
        // administrators set the server instead.
        QVERIFY2(outcome.message.contains(QLatin1String("accepted only by builds with developer options")),
            qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(kMachinePlace), qPrintable(outcome.message));
    }

    // The first reading lets a single-dash toolkit option and its value pass, yet still picks up
    // the profile that comes after them. Both kinds of build behave alike here.
    void toolkitOptionsPassTheFirstReading()
    {
        const QStringList arguments { "korvane", "-platform", "offscreen", "--profile", "/tmp/x" };
        for (const ConfigurationDefaults& defaults : { kRelease, kDeveloper }) {
            const auto outcome = readConfiguration(arguments, {}, defaults, false);
            QVERIFY2(outcome.run, qPrintable(outcome.message));
            QCOMPARE(outcome.configuration.profileDir, QStringLiteral("/tmp/x"));
        }
    }

    // The help lists what the build accepts: a build for students names its server and where the
    // administrators change it, and offers no flag to change it.
    void helpAndVersion()
    {
        const auto help = readConfiguration({ "korvane", "--help" }, {}, kDeveloper, true);
        // Asking for help stops the program without being a failure, hence run is false and the
        // exit code 0.
        QVERIFY(!help.run);
        QCOMPARE(help.exitCode, 0);
        for (const char* option : { "--api-base", "--profile", "--support-email", "--extra-ca", "KORVANE_API_BASE",
                 "KORVANE_SUPPORT_EMAIL", "--version" })
            QVERIFY2(help.message.contains(QLatin1String(option)), option);

        // The file sets the server and leaves the support address empty, so the help must show the
        // school's server next to the build's support address.
        const auto releaseHelp = readConfiguration(
            { "korvane", "--help" }, {}, withMachine(false, "https://school.example.org", {}), true);
        QVERIFY(!releaseHelp.run);
        QCOMPARE(releaseHelp.exitCode, 0);
        for (const char* shown :
            { "--profile", "--version", "https://school.example.org", "help@example.org", "/etc/korvane/korvane.conf" })
            QVERIFY2(releaseHelp.message.contains(QLatin1String(shown)), shown);
        // The variables that a release build ignores are left out of its help, just like the flags
        // it refuses.
        for (const char* hidden : { "--api-base", "--support-email", "--extra-ca", "KORVANE_API_BASE",
                 "KORVANE_SUPPORT_EMAIL", "KORVANE_EXTRA_CA" })
            QVERIFY2(!releaseHelp.message.contains(QLatin1String(hidden)), hidden);

        // Even with refused administrators' settings: the help says where they are.
        const auto refusedHelp = readConfiguration(
            { "korvane", "--help" }, {}, withMachine(false, {}, {}, QStringLiteral("it is a symbolic link")), true);
        // A file with a problem would end a normal start with code 2. Help is answered all the
        // same, so that a user can still read it.
        QCOMPARE(refusedHelp.exitCode, 0);

        const auto version = readConfiguration({ "korvane", "--version" }, {}, kRelease, true);
        QVERIFY(!version.run);
        QCOMPARE(version.exitCode, 0);
        // The pattern wants the whole message: three numbers, a build name without blanks, and a
        // line feed at the end.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^korvane \d+\.\d+\.\d+ \(build \S+\)\n$)"))
                     .match(version.message)
                     .hasMatch(),
            qPrintable(version.message));
    }
};

// Runs without a graphical application, so no display is needed even where arguments name a
// platform: they are only data for readConfiguration. The moc include below is required because
// the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(ConfigurationTest)
#include "configuration_test.moc"
