/*
 * Turns the command line, the environment and the defaults into a configuration to run with, or
 * into a text and an exit code to end with. readConfiguration parses the arguments, answers help
 * and version, then settles one setting after another; the first refusal returns at once, so a
 * later problem goes unreported until the earlier one is solved. pick and fallBack carry each
 * value together with its origin, so a refusal can name where the value came from. Nothing is kept
 * between calls: main reads twice, once before the toolkit exists and once with the arguments the
 * toolkit leaves.
 */
#include "app/configuration.h"

#include "utils/rescue_public_key.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QSslCertificate>

namespace korvane {

namespace {

// Being non-zero, it also makes main print the text to the error stream; help and version stop
// with 0 and go to standard output.
constexpr int kUsageError = 2;

// Leaves run at its default of false, which is what tells the caller to print the message and end.
ConfigurationOutcome stop(int exitCode, QString message)
{
    ConfigurationOutcome outcome;
    outcome.exitCode = exitCode;
    outcome.message = std::move(message);
    return outcome;
}

// A setting and where it came from, for the message that refuses it.
struct Setting {
    QString value;
    QString origin;
};

// An empty machine value counts as not set, so the administrators can replace a build value but
// not blank it. With machine "" and build "A" the result is "A" from "the build".
Setting fallBack(const QString& machine, const QString& machinePlace, const QString& build)
{
    if (!machine.isEmpty())
        return { machine, machinePlace };
    return { build, QStringLiteral("the build") };
}

// With developer options: the flag, else the variable, else the fallback.
Setting pick(const QCommandLineParser& parser, const QCommandLineOption& option, const QProcessEnvironment& environment,
    const char* variable, const Setting& fallback)
{
    // A flag that is present wins even with an empty value: "--profile=" gives an empty text and
    // does not go on to the variable. An empty variable, in contrast, counts as unset.
    if (parser.isSet(option))
        return { parser.value(option), QStringLiteral("--") + option.names().constFirst() };
    const QString name = QString::fromLatin1(variable);
    const QString fromEnvironment = environment.value(name);
    return fromEnvironment.isEmpty() ? fallback : Setting { fromEnvironment, name };
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString apiBaseProblem(const QUrl& url, bool developerOptions)
{
    // A text without a scheme can still be a valid relative URL, so the host is tested as well as
    // the validity.
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("it is not an absolute address with a host");
    // A path is not refused here; readConfiguration only trims its trailing slashes.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QStringLiteral("it must be a plain origin, without credentials, query or fragment");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http")) {
        // A loopback server may be anything the user runs, a relay included: only developers
        // talk to one.
        if (!developerOptions)
            return QStringLiteral("plain http is not accepted; use https://");
        return isLoopbackHost(url.host())
            ? QString()
            : QStringLiteral(
                "plain http is only allowed for a loopback host (localhost, 127.0.0.1, ::1); use https://");
    }
    return QStringLiteral("the scheme must be https");
}

QSslConfiguration tlsConfiguration(const QList<QSslCertificate>& extraCaCertificates)
{
    // This is a copy: the process-wide default stays as it is, and the caller has to apply the
    // result.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!extraCaCertificates.isEmpty()) {
        // The system's list is named explicitly: a configuration whose list was changed may
        // no longer look the system's certificates up by itself.
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraCaCertificates);
    }
    return configuration;
}

ConfigurationOutcome readConfiguration(const QStringList& arguments, const QProcessEnvironment& environment,
    const ConfigurationDefaults& defaults, bool rejectUnknownOptions)
{
    const bool developer = defaults.developerOptions;
    // With no machine settings a default set stands in, so the steps below need no separate case
    // for it.
    const MachineSettings machine = defaults.machine.settings.value_or(MachineSettings {});
    const QString& place = defaults.machine.place;
    const Setting machineOrBuildBase = fallBack(machine.apiBase, place, defaults.apiBase);
    const Setting machineOrBuildEmail = fallBack(machine.supportEmail, place, defaults.supportEmail);

    QCommandLineParser parser;
    QString description = QStringLiteral("Korvane - Student Hub: the desktop client for proctored exams.");
    // Without developer options the flags that would show these values are missing from the help,
    // so the description names the values in effect.
    if (!developer) {
        description += QStringLiteral("\n\nServer: %1\nSupport: %2\nBoth are set by the build, or by the machine's "
                                      "administrators in %3.")
                           .arg(machineOrBuildBase.value, machineOrBuildEmail.value, place);
    }
    parser.setApplicationDescription(description);
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help."));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Show the version and build number."));
    const QCommandLineOption apiBase(QStringLiteral("api-base"),
        QStringLiteral("Development only: server base address (env KORVANE_API_BASE, default %1).")
            .arg(machineOrBuildBase.value),
        QStringLiteral("url"));
    const QCommandLineOption profile(QStringLiteral("profile"),
        QStringLiteral("Folder of the local state (env KORVANE_PROFILE_DIR, default %1).").arg(defaults.profileDir),
        QStringLiteral("dir"));
    const QCommandLineOption supportEmail(QStringLiteral("support-email"),
        QStringLiteral("Development only: support mail address (env KORVANE_SUPPORT_EMAIL, default %1).")
            .arg(machineOrBuildEmail.value),
        QStringLiteral("address"));
    const QCommandLineOption extraCa(QStringLiteral("extra-ca"),
        QStringLiteral("Development only: also trust the PEM certificates in this file, such as a local "
                       "server's self-signed one (env KORVANE_EXTRA_CA)."),
        QStringLiteral("file"));
    // The development options exist as objects in both cases but are registered only for
    // developers. Otherwise the parser reports them as unknown, which the refusal below relies on.
    parser.addOptions({ help, version, profile });
    if (developer)
        parser.addOptions({ apiBase, supportEmail, extraCa });

    // Unlike process(), parse() neither prints nor exits. A failure is held back until the more
    // specific answers below have had their turn.
    const bool parsed = parser.parse(arguments);
    if (!developer) {
        // Said at once, on the first reading too: these are not the toolkit's options.
        for (const QCommandLineOption& refused : { apiBase, supportEmail, extraCa }) {
            const QString name = refused.names().constFirst();
            if (parser.unknownOptionNames().contains(name)) {
                return stop(kUsageError,
                    QStringLiteral("korvane: --%1 is accepted only by builds with developer options; this one takes "
                                   "its server, support address and certificates from the build or from %2.\n")
                        .arg(name, place));
            }
        }
    }
    // Tested before the parse result, so "--help --nonsense" still shows the help and ends with 0.
    if (parser.isSet(help))
        return stop(0, parser.helpText());
    if (parser.isSet(version)) {
        return stop(0,
            QStringLiteral("%1 %2 (build %3)\n")
                .arg(QStringLiteral("korvane"), QStringLiteral(KORVANE_VERSION), QStringLiteral(KORVANE_BUILD_NUMBER)));
    }
    // A first reading lets a failure pass only if there are unknown options, which may be the
    // toolkit's. "--profile" without its folder leaves no unknown name and is refused on both
    // readings.
    if (!parsed && (rejectUnknownOptions || parser.unknownOptionNames().isEmpty()))
        return stop(kUsageError, QStringLiteral("korvane: %1\nTry 'korvane --help'.\n").arg(parser.errorText()));
    // Comes after help and version, which therefore still answer on a machine with refused
    // settings. It stops developer builds too, even when flags would override every machine value.
    if (!defaults.machine.problem.isEmpty()) {
        return stop(kUsageError,
            QStringLiteral("korvane: refusing the administrators' settings in %1: %2.\n")
                .arg(place, defaults.machine.problem));
    }

    Configuration configuration;
    const Setting base
        = developer ? pick(parser, apiBase, environment, "KORVANE_API_BASE", machineOrBuildBase) : machineOrBuildBase;
    const QString baseText = base.value.trimmed();
    // Strict parsing makes a malformed address invalid, to be refused below, where the tolerant
    // mode would try to repair it.
    configuration.apiBase = QUrl(baseText, QUrl::StrictMode);
    if (const QString problem = apiBaseProblem(configuration.apiBase, developer); !problem.isEmpty()) {
        return stop(kUsageError,
            QStringLiteral("korvane: refusing the server address \"%1\" (from %2): %3.\n")
                .arg(baseText, base.origin, problem));
    }
    // A path such as "/hub//" becomes "/hub", and a lone "/" becomes empty.
    QString path = configuration.apiBase.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    configuration.apiBase.setPath(path);

    // The flag and the variable count in every build. The origin stays empty because only the
    // value is used.
    configuration.profileDir
        = pick(parser, profile, environment, "KORVANE_PROFILE_DIR", { defaults.profileDir, QString() }).value;
    configuration.supportEmail = developer
        ? pick(parser, supportEmail, environment, "KORVANE_SUPPORT_EMAIL", machineOrBuildEmail).value
        : machineOrBuildEmail.value;

    const QString extraCaFile
        = developer ? pick(parser, extraCa, environment, "KORVANE_EXTRA_CA", {}).value : QString();
    // A developer's file replaces the administrators' certificates; the two are not combined.
    if (const QString& file = extraCaFile; !file.isEmpty()) {
        configuration.extraCaCertificates = QSslCertificate::fromPath(file, QSsl::Pem);
        if (configuration.extraCaCertificates.isEmpty()) {
            return stop(kUsageError,
                QStringLiteral("korvane: refusing the extra CA file \"%1\": it cannot be read or holds no PEM "
                               "certificate.\n")
                    .arg(file));
        }
    } else if (!machine.caFile.isEmpty()) {
        // The branch depends on the file being named, not on its content, so a ca_file without a
        // certificate stops the start instead of being passed over.
        configuration.extraCaCertificates = QSslCertificate::fromData(machine.caCertificates, QSsl::Pem);
        if (configuration.extraCaCertificates.isEmpty()) {
            return stop(kUsageError,
                QStringLiteral("korvane: refusing the administrators' settings in %1: ca_file %2 holds no PEM "
                               "certificate.\n")
                    .arg(place, machine.caFile));
        }
    }

    configuration.rescuePublicKey
        = machine.rescuePublicKey.isEmpty() ? defaults.rescuePublicKey : machine.rescuePublicKey;
    // Like the server, the variable is for developers alone: a test seals copies for the key a
    // local server made. A student's build reads the build and the administrators only.
    if (const QString key = developer ? environment.value(QStringLiteral("KORVANE_RESCUE_PUBLIC_KEY")) : QString();
        !key.isEmpty()) {
        const std::optional<QByteArray> raw = parseRescuePublicKey(key);
        // A malformed key stops the start; falling back would seal copies for a different key than
        // the one asked for.
        if (!raw) {
            return stop(kUsageError,
                QStringLiteral("korvane: refusing the rescue key from KORVANE_RESCUE_PUBLIC_KEY: it is not an X25519 "
                               "public key.\n"));
        }
        configuration.rescuePublicKey = *raw;
    }

    // Reached only when no check has refused, and the one place that sets run.
    ConfigurationOutcome outcome;
    outcome.run = true;
    outcome.configuration = configuration;
    return outcome;
}

} // namespace korvane
