#pragma once

#include "platform/installer_system.h"
#include "services/update/installer_pipeline.h"
#include "services/update/signer_identity.h"
#include "utils/timings.h"

#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace korvane {

class AppInfo;
class ProcessRunner;

// The publisher this build requires on every installer (KORVANE_INSTALLER_SIGNER), trimmed;
// empty when the build leaves it to the server's update policy. Either form SignerIdentity reads.
QString builtInInstallerSigner();

// What an installer must pass, and how long each step may take, beyond what the server's
// update policy names. The defaults are the product's; tests shrink the bounds.
struct InstallerRules {
    // Checked on every installer whatever the policy says; a signer the policy names must
    // match as well. Empty: the policy alone decides whether the signature is checked.
    QString requiredSigner = builtInInstallerSigner();
    // The longest silence of the server once the request is out.
    std::chrono::milliseconds transferStall { 30000 };
    // The largest installer accepted; a smaller declared length is the limit instead.
    qint64 sizeCap = qint64 { 2 } << 30;
    // PowerShell's whole signature check, started to ended.
    std::chrono::milliseconds signatureCheck { 60000 };
    // Until the system has the installer running.
    std::chrono::milliseconds installerStart { 60000 };
};

// Turns an update decision into a running installer: downloads it over HTTPS into a folder of
// its own that only this user can open, proves by its SHA-256 digest that it is the announced
// file and by its version resource that it is newer than the running application, proves by the
// Authenticode check that the expected publisher signed it, and starts it silently. Failures throw a Failure whose text
// is "Exception: " followed by what went wrong, except a failure of the connection or transfer, which keeps the network
// client's own text.
//
// The object holds only its settings; `processes` and `app` must outlive every check and start.
class Updater final : public InstallerPipeline {
public:
    // Bytes written so far and the length the server announced, or -1 when it announced none.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // Without `tls`, each download takes the process default when it starts. Even an empty
    // QSslConfiguration loads the TLS backend and OpenSSL: the client makes its Updater with
    // none, so that this happens at the first download, not during start-up.
    // `app` gives the running version that every installer must exceed.
    Updater(ProcessRunner& processes, const AppInfo& app, const Timings& timings, std::optional<QSslConfiguration> tls,
        InstallerSystem system = InstallerSystem::current(), InstallerRules rules = {});

    // Downloads the installer into a new private folder under the temporary folder and gives
    // its path once the digest of the bytes written matches `expectedSha256` (any case,
    // surrounding blanks ignored) and its file version is above the running version and build;
    // the file is then read-only, and the folders of earlier downloads are removed. A failure removes the new folder
    // and keeps the earlier ones. `onProgress` runs after every piece written. Only https addresses are accepted.
    QCoro::Task<QString> downloadInstaller(QUrl url, QString expectedSha256, Progress onProgress) override;

    // Checks the signature against the build's required signer and the one the policy names
    // (absent or blank: none); passes at once only when both are empty. The file must carry a
    // valid Authenticode signature whose certificate each signer matches (SignerIdentity: the
    // same CN and other named attributes, or the same thumbprint); a signer of neither form
    // fails the check before anything runs. A failed check keeps the file.
    QCoro::Task<> verifyInstallerSignature(QString filePath, std::optional<QString> signerIdentity) override;

    // Starts the installer on its own with the switches of a silent installation, and returns
    // once it runs.
    QCoro::Task<> runInstallerWindows(QString filePath) override;

    // The name every download folder begins with, under the temporary folder.
    static const QString downloadFolderPrefix;

private:
    QCoro::Task<> _verifyWindowsSignature(QString filePath, QList<SignerIdentity> signers);

    ProcessRunner& _processes;
    const AppInfo& _app;
    Timings _timings;
    std::optional<QSslConfiguration> _tls;
    InstallerSystem _system;
    InstallerRules _rules;
};

} // namespace korvane
