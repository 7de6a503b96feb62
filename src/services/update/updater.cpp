#include "services/update/updater.h"

#include "platform/process_runner.h"
#include "services/update/download_client.h"
#include "services/update/file_digest.h"
#include "utils/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace korvane {

namespace {

const QString kInstallerName = QStringLiteral("KorvaneSetup.exe");
const QString kSignatureFailed = QStringLiteral("Windows installer signature verification failed: ");

// Inside a single-quoted PowerShell string a quote is written twice.
QString singleQuoted(QString text)
{
    return text.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString signatureScript(const QString& path, const QString& signer)
{
    return QStringLiteral("$ErrorActionPreference = 'Stop'\n"
                          "$sig = Get-AuthenticodeSignature -LiteralPath '%1'\n"
                          "if ($sig.Status -ne 'Valid') {\n"
                          "  throw \"Invalid Authenticode signature status\"\n"
                          "}\n"
                          "if ('%2' -ne '') {\n"
                          "  $subject = [string]($sig.SignerCertificate.Subject)\n"
                          "  $thumb = [string]($sig.SignerCertificate.Thumbprint)\n"
                          "  if (($subject.ToUpper().Contains('%2') -eq $false) -and ($thumb.ToUpper() -ne '%2')) {\n"
                          "    throw \"Unexpected signer identity\"\n"
                          "  }\n"
                          "}\n")
        .arg(path, signer);
}

// PowerShell writes to a pipe in the console's code page unless told otherwise: take UTF-8
// when the bytes are valid UTF-8, the system's 8-bit encoding otherwise.
QString decodedOutput(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLocal8Bit(bytes) : text;
}

bool isTextMediaType(const QByteArray& contentType)
{
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType.startsWith("text/");
}

} // namespace

Updater::Updater(ProcessRunner& processes, const Timings& timings, QSslConfiguration tls, InstallerSystem system)
    : _processes(processes)
    , _timings(timings)
    , _tls(std::move(tls))
    , _system(std::move(system))
{
}

QString Updater::installerTargetPath() const
{
    return QDir::toNativeSeparators(QDir(_system.temporaryFolder).filePath(kInstallerName));
}

QCoro::Task<QString> Updater::downloadInstaller(QUrl url, QString expectedSha256, Progress onProgress)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw Failure::withMessage(QStringLiteral("Only HTTPS download URLs are allowed"));
    const QString expected = expectedSha256.trimmed().toLower();
    static const QRegularExpression digestForm(QStringLiteral("^[a-f0-9]{64}$"));
    if (!digestForm.match(expected).hasMatch())
        throw Failure::withMessage(QStringLiteral("Invalid SHA-256 hash format"));

    // Everything needed after the first wait is taken now: the download does not depend on
    // this object staying alive.
    const QString path = installerTargetPath();
    // Closed, with any connection still open, whichever way this ends.
    DownloadClient client(_timings.downloadConnectBound, _tls);
    const DownloadHead head = co_await client.open(std::move(url));
    if (head.status < 200 || head.status > 299)
        throw Failure::withMessage(QStringLiteral("Download failed"));
    // A text answer is a login or error page, never an installer.
    if (isTextMediaType(head.contentType))
        throw Failure::withMessage(QStringLiteral("Invalid installer content type"));

    // Only one installer file exists at a time; a part left by a broken download goes here too.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure::withMessage(QStringLiteral("Could not create %1: %2").arg(path, file.errorString()));

    // Written piece by piece as it arrives, so the installer's size never sits in memory. A
    // break in the transfer leaves what was written; the next download replaces it.
    qint64 received = 0;
    while (const std::optional<QByteArray> chunk = co_await client.nextChunk()) {
        if (file.write(*chunk) != chunk->size())
            throw Failure::withMessage(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
        received += chunk->size();
        if (onProgress)
            onProgress(received, head.declaredLength);
    }
    if (!file.flush())
        throw Failure::withMessage(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    file.close();

    if (received == 0)
        throw Failure::withMessage(QStringLiteral("Downloaded installer is empty"));
    // The digest, not the announced length, decides whether this is the installer.
    if (fileSha256Hex(path) != expected) {
        QFile::remove(path);
        throw Failure::withMessage(QStringLiteral("Installer integrity verification failed (SHA-256 mismatch)"));
    }
    co_return path;
}

QCoro::Task<> Updater::verifyInstallerSignature(QString filePath, std::optional<QString> signerIdentity)
{
    const QString signer = signerIdentity.value_or(QString()).trimmed();
    if (signer.isEmpty())
        co_return;
    co_await _verifyWindowsSignature(std::move(filePath), signer);
}

QCoro::Task<> Updater::_verifyWindowsSignature(QString filePath, QString signerIdentity)
{
    if (!_system.runsWindowsInstallers) {
        throw Failure::withMessage(
            kSignatureFailed + QStringLiteral("Authenticode signatures can only be checked on Windows"));
    }
    const QString path = singleQuoted(QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath()));
    const QString signer = singleQuoted(signerIdentity.trimmed().toUpper());

    // PowerShell runs directly with the script as one argument: no command shell reads it.
    QStringList arguments;
    arguments << QStringLiteral("-NoProfile") << QStringLiteral("-NonInteractive") << QStringLiteral("-Command")
              << signatureScript(path, signer);
    ProcessResult result;
    try {
        result = co_await _processes.run(QStringLiteral("powershell"), std::move(arguments));
    } catch (const ProcessError& error) {
        throw Failure::withMessage(kSignatureFailed + QString::fromLocal8Bit(error.what()));
    }
    if (result.crashed || result.exitCode != 0)
        throw Failure::withMessage(kSignatureFailed + decodedOutput(result.errorOutput).trimmed());
}

QCoro::Task<> Updater::runInstallerWindows(QString filePath)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath());
    if (!_system.runsWindowsInstallers) {
        throw Failure::withMessage(
            QStringLiteral("The installer can only be started on Windows; it was kept at %1").arg(path));
    }
    // Started as a program of its own, with each switch as its own argument: no command shell
    // reads the path, so no character in it can change what runs.
    try {
        _processes.startDetached(path,
            { QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
                QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RESTARTAPPLICATIONS") });
    } catch (const ProcessError& error) {
        throw Failure::withMessage(QString::fromLocal8Bit(error.what()));
    }
    co_return;
}

} // namespace korvane
