#pragma once

#include "platform/installer_system.h"
#include "services/update/installer_pipeline.h"
#include "utils/timings.h"

#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace korvane {

class ProcessRunner;

// Turns an update decision into a running installer: downloads it over HTTPS into the
// temporary folder, proves by its SHA-256 digest that it is the announced file, optionally
// proves by the Authenticode check that the expected publisher signed it, and starts it
// silently. Failures throw a Failure whose text is "Exception: " followed by what went wrong,
// except a failure of the connection or transfer, which keeps the network client's own text.
//
// The object holds only its settings; `processes` must outlive every check and start.
class Updater final : public InstallerPipeline {
public:
    // Bytes written so far and the length the server announced, or -1 when it announced none.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    Updater(ProcessRunner& processes, const Timings& timings, QSslConfiguration tls,
        InstallerSystem system = InstallerSystem::current());

    // Downloads the installer to installerTargetPath(), replacing any earlier one, and gives
    // its path once its digest matches `expectedSha256` (any case, surrounding blanks ignored).
    // `onProgress` runs after every piece written. Only https addresses are accepted.
    QCoro::Task<QString> downloadInstaller(QUrl url, QString expectedSha256, Progress onProgress) override;

    // Passes at once when no signer is named (absent or blank); otherwise the file must carry a
    // valid Authenticode signature whose certificate subject contains the signer, or whose
    // thumbprint is the signer, without regard to case. A failed check keeps the file.
    QCoro::Task<> verifyInstallerSignature(QString filePath, std::optional<QString> signerIdentity) override;

    // Starts the installer on its own with the switches of a silent installation, and returns
    // once it runs.
    QCoro::Task<> runInstallerWindows(QString filePath) override;

    // Where every download goes: one installer file at a time.
    [[nodiscard]] QString installerTargetPath() const;

private:
    QCoro::Task<> _verifyWindowsSignature(QString filePath, QString signerIdentity);

    ProcessRunner& _processes;
    Timings _timings;
    QSslConfiguration _tls;
    InstallerSystem _system;
};

} // namespace korvane
