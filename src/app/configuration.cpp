#include "app/configuration.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QSslCertificate>

namespace korvane {

namespace {

constexpr int kUsageError = 2;

ConfigurationOutcome stop(int exitCode, QString message)
{
    ConfigurationOutcome outcome;
    outcome.exitCode = exitCode;
    outcome.message = std::move(message);
    return outcome;
}

QString pick(const QCommandLineParser& parser, const QCommandLineOption& option, const QProcessEnvironment& environment,
    const char* variable, const QString& fallback)
{
    if (parser.isSet(option))
        return parser.value(option);
    const QString fromEnvironment = environment.value(QString::fromLatin1(variable));
    return fromEnvironment.isEmpty() ? fallback : fromEnvironment;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString apiBaseProblem(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("it is not an absolute address with a host");
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QStringLiteral("it must be a plain origin, without credentials, query or fragment");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http")) {
        return isLoopbackHost(url.host())
            ? QString()
            : QStringLiteral(
                "plain http is only allowed for a loopback host (localhost, 127.0.0.1, ::1); use https://");
    }
    return QStringLiteral("the scheme must be https");
}

QSslConfiguration tlsConfiguration(const QList<QSslCertificate>& extraCaCertificates)
{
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
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvane - Student Hub: the desktop client for proctored exams."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help."));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Show the version and build number."));
    const QCommandLineOption apiBase(QStringLiteral("api-base"),
        QStringLiteral("Server base address (env KORVANE_API_BASE, default %1).").arg(defaults.apiBase),
        QStringLiteral("url"));
    const QCommandLineOption profile(QStringLiteral("profile"),
        QStringLiteral("Folder of the local state (env KORVANE_PROFILE_DIR, default %1).").arg(defaults.profileDir),
        QStringLiteral("dir"));
    const QCommandLineOption supportEmail(QStringLiteral("support-email"),
        QStringLiteral("Support mail address (env KORVANE_SUPPORT_EMAIL, default %1).").arg(defaults.supportEmail),
        QStringLiteral("address"));
    const QCommandLineOption extraCa(QStringLiteral("extra-ca"),
        QStringLiteral("Development only: also trust the PEM certificates in this file, such as a local "
                       "server's self-signed one (env KORVANE_EXTRA_CA)."),
        QStringLiteral("file"));
    parser.addOptions({ help, version, apiBase, profile, supportEmail });
    if (defaults.developerOptions)
        parser.addOption(extraCa);

    const bool parsed = parser.parse(arguments);
    if (parser.isSet(help))
        return stop(0, parser.helpText());
    if (parser.isSet(version)) {
        return stop(0,
            QStringLiteral("%1 %2 (build %3)\n")
                .arg(QStringLiteral("korvane"), QStringLiteral(KORVANE_VERSION), QStringLiteral(KORVANE_BUILD_NUMBER)));
    }
    if (!parsed && (rejectUnknownOptions || parser.unknownOptionNames().isEmpty()))
        return stop(kUsageError, QStringLiteral("korvane: %1\nTry 'korvane --help'.\n").arg(parser.errorText()));

    Configuration configuration;
    const QString base = pick(parser, apiBase, environment, "KORVANE_API_BASE", defaults.apiBase).trimmed();
    configuration.apiBase = QUrl(base, QUrl::StrictMode);
    if (const QString problem = apiBaseProblem(configuration.apiBase); !problem.isEmpty())
        return stop(
            kUsageError, QStringLiteral("korvane: refusing the server address \"%1\": %2.\n").arg(base, problem));
    QString path = configuration.apiBase.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    configuration.apiBase.setPath(path);

    configuration.profileDir = pick(parser, profile, environment, "KORVANE_PROFILE_DIR", defaults.profileDir);
    configuration.supportEmail
        = pick(parser, supportEmail, environment, "KORVANE_SUPPORT_EMAIL", defaults.supportEmail);

    const QString extraCaFile
        = defaults.developerOptions ? pick(parser, extraCa, environment, "KORVANE_EXTRA_CA", QString()) : QString();
    if (const QString& file = extraCaFile; !file.isEmpty()) {
        configuration.extraCaCertificates = QSslCertificate::fromPath(file, QSsl::Pem);
        if (configuration.extraCaCertificates.isEmpty()) {
            return stop(kUsageError,
                QStringLiteral("korvane: refusing the extra CA file \"%1\": it cannot be read or holds no PEM "
                               "certificate.\n")
                    .arg(file));
        }
    }

    ConfigurationOutcome outcome;
    outcome.run = true;
    outcome.configuration = configuration;
    return outcome;
}

} // namespace korvane
