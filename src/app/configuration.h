#pragma once

#include "platform/machine_settings.h"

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
    // Certificates trusted besides the system's: the administrators' ca_file or, in builds with
    // developer options, --extra-ca (such as a local server's self-signed one). Trust is widened;
    // certificate errors are still never ignored.
    QList<QSslCertificate> extraCaCertificates;
    // The school's X25519 public key (32 raw bytes) that seals rescue copies: the administrators'
    // rescue_public_key, else the build's; in builds with developer options KORVANE_RESCUE_PUBLIC_KEY
    // wins. Empty: no rescue copy can be made, none is offered.
    QByteArray rescuePublicKey;
};

// What the build decided and what the machine's administrators set, used when no flag or
// variable says otherwise.
struct ConfigurationDefaults {
    QString apiBase;
    QString profileDir;
    QString supportEmail;
    // Whether this build accepts development-only settings: the server, the support address and
    // extra certificates from flags or the environment, and plain http to a loopback server. A
    // build for students does not: nothing a user starts it with may change whom it talks to or
    // trusts.
    bool developerOptions = false;
    // The administrators' settings; they win over the build's.
    MachineSettingsReading machine;
    // The build's KORVANE_RESCUE_PUBLIC_KEY as 32 raw bytes; empty when the build has none.
    QByteArray rescuePublicKey;
};

// Either a configuration to run with, or a text to print and an exit code
// (--help, --version, or a refused setting).
struct ConfigurationOutcome {
    bool run = false;
    int exitCode = 0;
    QString message; // for the terminal: standard output when exitCode is 0, errors otherwise
    Configuration configuration;
};

// Reads --profile and KORVANE_PROFILE_DIR. With developer options also --api-base,
// --support-email and --extra-ca, falling back to KORVANE_API_BASE, KORVANE_SUPPORT_EMAIL and
// KORVANE_EXTRA_CA; without them those flags are unknown and the variables are not read. Then the
// administrators' settings, then the build's. A flag wins over the environment. Settings of the
// administrators that were refused stop the client. Unknown options are refused only when
// `rejectUnknownOptions` is set, so a first reading can leave the toolkit's own options in place.
ConfigurationOutcome readConfiguration(const QStringList& arguments, const QProcessEnvironment& environment,
    const ConfigurationDefaults& defaults, bool rejectUnknownOptions);

// https is accepted; plain http only for a loopback host, and only when `developerOptions` is set.
// Gives an empty text when the address is acceptable, otherwise why it is not.
QString apiBaseProblem(const QUrl& url, bool developerOptions);

// The TLS settings every client of the process uses: the system's trusted certificates, plus
// the extra ones given. Without extra ones, the system's default settings unchanged.
QSslConfiguration tlsConfiguration(const QList<QSslCertificate>& extraCaCertificates);

} // namespace korvane
