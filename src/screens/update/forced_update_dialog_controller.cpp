/*
 * Drives a forced update from the button press to the end of the process: a coroutine checks the
 * request, downloads the installer, verifies its signature, starts it and then calls the exit
 * callback. Each stage begins only once the one before has succeeded, and a failed stage ends in
 * _updateFailed, which shows the text and lets the user try again. The download callback writes
 * the byte counts from which the progress texts are derived, and one signal refreshes them all.
 */
#include "screens/update/forced_update_dialog_controller.h"

#include "services/update/installer_pipeline.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"
#include "utils/while_alive.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace korvane {

ForcedUpdateDialogController::ForcedUpdateDialogController(
    ForcedUpdateRequest request, InstallerPipeline& pipeline, std::function<void(int)> exitApplication, QObject* parent)
    : QObject(parent)
    , _request(std::move(request))
    , _pipeline(pipeline)
    , _exitApplication(std::move(exitApplication))
{
}

std::optional<double> ForcedUpdateDialogController::progressOf(bool downloading, qint64 received, qint64 total)
{
    // A total of zero or less means the size is unknown; returning here also avoids the division
    // by zero.
    if (!downloading || total <= 0)
        return std::nullopt;
    if (received <= 0)
        return 0.0;
    // If more bytes arrive than were announced, the fraction stays at 1.
    return std::clamp(double(received) / double(total), 0.0, 1.0);
}

QString ForcedUpdateDialogController::formatBytes(qint64 bytes)
{
    // 1572864 / 1048576 gives "1.5 MB".
    return tr("%1 MB").arg(QString::number(double(bytes) / 1048576.0, 'f', 1));
}

QVariant ForcedUpdateDialogController::progress() const
{
    const std::optional<double> fraction = progressOf(_isDownloading, _receivedBytes, _totalBytes);
    return fraction ? QVariant(*fraction) : QVariant();
}

QString ForcedUpdateDialogController::percentText() const
{
    const std::optional<double> fraction = progressOf(_isDownloading, _receivedBytes, _totalBytes);
    // Rounded down, so 99.9% reads "99%" and "100%" appears only when the announced size is
    // reached.
    return fraction ? QString::number(static_cast<int>(std::floor(*fraction * 100))) + QLatin1Char('%') : QString();
}

QString ForcedUpdateDialogController::bytesText() const
{
    // Does not look at _isDownloading, so the counts stay readable after a failure while the
    // percentage disappears.
    if (_totalBytes <= 0)
        return {};
    return formatBytes(_receivedBytes) + QStringLiteral(" / ") + formatBytes(_totalBytes);
}

QString ForcedUpdateDialogController::versionLine() const
{
    return _request.latestVersion ? tr("La version %1 est prête").arg(*_request.latestVersion)
                                  : tr("Une nouvelle version est prête");
}

QString ForcedUpdateDialogController::currentVersionLine() const
{
    return tr("Version actuelle : %1").arg(_request.currentVersion);
}

QCoro::Task<> ForcedUpdateDialogController::_startUpdate()
{
    // The flag stays set through verification and installer start, so a second press in any stage
    // is ignored.
    if (_isDownloading)
        co_return;
    // Refused before the flag is set, so the button still works afterwards.
    if (const std::optional<QString> refusal = updateStartRefusal(_request.downloadUrl, _request.installerSha256)) {
        _error = *refusal;
        emit changed();
        co_return;
    }
    _isDownloading = true;
    _receivedBytes = 0;
    _totalBytes = 0;
    _error.clear();
    emit changed();
    // Named locals: the compiler mishandles temporaries built inside a co_await expression.
    const QString digest = _request.installerSha256.trimmed().toLower();
    const QUrl address(_request.downloadUrl);
    std::function<void(qint64, qint64)> onProgress
        = [dialog = QPointer<ForcedUpdateDialogController>(this)](qint64 received, qint64 total) {
              // Reports after the dialog has gone change nothing.
              if (!dialog)
                  return;
              dialog->_receivedBytes = received;
              dialog->_totalBytes = total;
              emit dialog->changed();
          };
    InstallerPipeline& pipeline = _pipeline;
    const Outcome<QString> file
        = co_await guarded(this, pipeline.downloadInstaller(address, digest, std::move(onProgress)));
    // Tested before the failure: once the dialog is gone no member may be touched, and
    // _updateFailed writes several.
    if (file.gone())
        co_return;
    if (const Failure* failure = file.failure()) {
        _updateFailed(*failure);
        co_return;
    }
    const std::optional<QString> signer = _request.signerIdentity;
    const Outcome<void> verified = co_await guarded(this, pipeline.verifyInstallerSignature(*file, signer));
    if (verified.gone())
        co_return;
    if (const Failure* failure = verified.failure()) {
        _updateFailed(*failure);
        co_return;
    }
    const Outcome<void> started = co_await guarded(this, pipeline.runInstallerWindows(*file));
    if (started.gone())
        co_return;
    if (const Failure* failure = started.failure()) {
        _updateFailed(*failure);
        co_return;
    }
    // The flag is still set here, so no new attempt can begin while the process ends.
    _exitApplication(0);
}

void ForcedUpdateDialogController::_updateFailed(const Failure& failure)
{
    _isDownloading = false;
    _error = withoutExceptionPrefix(failure.text());
    emit changed();
}

} // namespace korvane
