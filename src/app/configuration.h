#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace korvane {

struct Configuration {
    QUrl apiBase; // the server's origin, without a trailing slash
    QString profileDir; // the client's local state lives here
    QString supportEmail;
    // Development only (builds with developer options): certificates trusted besides the
    // system's, such as a local server's self-signed one. Trust is widened; certificate errors
    // are still never ignored.
    QList<QSslCertificate> extraCaCertificates;
};

// What the build decided, used when neither a flag nor the environment says otherwise.
struct ConfigurationDefaults {
    QString apiBase;
    QString profileDir;
    QString supportEmail;
    // Whether this build accepts development-only settings (--extra-ca, KORVANE_EXTRA_CA). A
    // build for students does not: no flag or variable may widen whom it trusts.
    bool developerOptions = false;
};

// Either a configuration to run with, or a text to print and an exit code
// (--help, --version, or a refused setting).
struct ConfigurationOutcome {
    bool run = false;
    int exitCode = 0;
    QString message; // for the terminal: standard output when exitCode is 0, errors otherwise
    Configuration configuration;
};

// Reads --api-base, --profile, --support-email and, with developer options, --extra-ca, falling
// back to KORVANE_API_BASE, KORVANE_PROFILE_DIR, KORVANE_SUPPORT_EMAIL and KORVANE_EXTRA_CA, then
// to the defaults. A flag wins over the
// environment. Unknown options are refused only when `rejectUnknownOptions` is set, so a
// first reading can leave the toolkit's own options in place.
ConfigurationOutcome readConfiguration(const QStringList& arguments, const QProcessEnvironment& environment,
    const ConfigurationDefaults& defaults, bool rejectUnknownOptions);

// Plain http is accepted only for a loopback host; anything else must be https.
// Gives an empty text when the address is acceptable, otherwise why it is not.
QString apiBaseProblem(const QUrl& url);

// The TLS settings every client of the process uses: the system's trusted certificates, plus
// the extra ones given. Without extra ones, the system's default settings unchanged.
QSslConfiguration tlsConfiguration(const QList<QSslCertificate>& extraCaCertificates);

} // namespace korvane
