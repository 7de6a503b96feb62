#include "services/update/updater.h"

#include "platform/app_info.h"
#include "platform/process_runner.h"
#include "services/update/download_client.h"
#include "services/update/file_digest.h"
#include "services/update/installer_version.h"
#include "services/update/signer_identity.h"
#include "utils/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <memory>

#ifndef KORVANE_INSTALLER_SIGNER_HEX
#define KORVANE_INSTALLER_SIGNER_HEX ""
#endif

namespace korvane {

namespace {

const QString kInstallerName = QStringLiteral("KorvaneSetup.exe");

// The failed check's own words follow the sentence: what PowerShell said, or why it did not run.
QString signatureFailed(const QString& detail)
{
    return QCoreApplication::translate("Updater", "Windows installer signature verification failed: %1").arg(detail);
}

// The check reads the file from its environment, so the script is the same text whatever the
// path holds: PowerShell reads quotes, typographic quotes, "$(…)" and line breaks inside a
// script, never inside a variable's value. It proves the signature valid and reports the signer
// certificate; which publisher that is, the client decides (SignerIdentity), not a text match in
// the script. The cmdlet is named with its module, so no command of the same name can answer.
const QString kPathVariable = QStringLiteral("KORVANE_CHECKED_INSTALLER");

const QString kSignatureScript = QStringLiteral(
    "$ErrorActionPreference = 'Stop'\n"
    "$sig = Microsoft.PowerShell.Security\\Get-AuthenticodeSignature -LiteralPath $env:KORVANE_CHECKED_INSTALLER\n"
    "if ($sig.Status -ne 'Valid') {\n"
    "  throw \"Invalid Authenticode signature status\"\n"
    "}\n"
    "$certificate = $sig.SignerCertificate\n"
    "if ($null -eq $certificate) {\n"
    "  throw \"No signer certificate\"\n"
    "}\n"
    "[Console]::Out.WriteLine([Convert]::ToBase64String($certificate.RawData))\n"
    "[Console]::Out.WriteLine([Convert]::ToBase64String([Text.Encoding]::UTF8.GetBytes([string]$certificate.Subject)))"
    "\n");

// The system's own Windows PowerShell, by its full path: nothing found through the search path
// or in the current folder can stand in for it.
QString powershellPath(const QString& windowsFolder)
{
    return windowsFolder + QStringLiteral("\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
}

// All that PowerShell gets of an environment: the system's folders, and modules from its own
// folder only, so that no module of the user's can shadow the cmdlet or what it loads.
QMap<QString, QString> powershellEnvironment(
    const QString& windowsFolder, const QString& temporaryFolder, const QString& installer)
{
    const QString shellFolder = windowsFolder + QStringLiteral("\\System32\\WindowsPowerShell\\v1.0");
    const QString temporary = QDir::toNativeSeparators(temporaryFolder);
    return {
        { QStringLiteral("SystemRoot"), windowsFolder },
        { QStringLiteral("windir"), windowsFolder },
        { QStringLiteral("SystemDrive"), windowsFolder.left(2) },
        { QStringLiteral("PATH"),
            windowsFolder + QStringLiteral("\\System32;") + windowsFolder + QLatin1Char(';') + shellFolder },
        { QStringLiteral("PSModulePath"), shellFolder + QStringLiteral("\\Modules") },
        { QStringLiteral("TEMP"), temporary },
        { QStringLiteral("TMP"), temporary },
        { kPathVariable, installer },
    };
}

// What the script reports: the certificate (DER) and its subject, each in base64 on a line.
struct SignerCertificate {
    QByteArray der;
    QString subject;
};

std::optional<SignerCertificate> reportedCertificate(const QByteArray& output)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    if (lines.size() < 2)
        return std::nullopt;
    const auto der = QByteArray::fromBase64Encoding(lines[lines.size() - 2], QByteArray::AbortOnBase64DecodingErrors);
    const auto subject = QByteArray::fromBase64Encoding(lines.last(), QByteArray::AbortOnBase64DecodingErrors);
    if (!der || !subject || der.decoded.isEmpty())
        return std::nullopt;
    return SignerCertificate { der.decoded, QString::fromUtf8(subject.decoded) };
}

// What -EncodedCommand takes: the script's UTF-16LE bytes in base64.
QString encodedCommand(const QString& script)
{
    QByteArray utf16le;
    utf16le.reserve(script.size() * 2);
    for (const QChar unit : script) {
        utf16le.append(char(unit.unicode() & 0xff));
        utf16le.append(char(unit.unicode() >> 8));
    }
    return QString::fromLatin1(utf16le.toBase64());
}

// PowerShell writes to a pipe in the console's code page unless told otherwise: take UTF-8
// when the bytes are valid UTF-8, the system's 8-bit encoding otherwise.
QString decodedOutput(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLocal8Bit(bytes) : text;
}

// Given its script encoded and its error output on a pipe, PowerShell writes that output as
// serialized records ("#< CLIXML" and XML) instead of text; the student sees the text they carry.
QString readableErrorOutput(const QString& output)
{
    static const QString marker = QStringLiteral("#< CLIXML");
    if (!output.trimmed().startsWith(marker))
        return output;
    static const QRegularExpression errorRecord(
        QStringLiteral("<S S=\"Error\">(.*?)</S>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression escapedUnit(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString text;
    for (const auto& match : errorRecord.globalMatch(output)) {
        QString piece = match.captured(1);
        piece.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        QString unescaped;
        qsizetype from = 0;
        for (const auto& unit : escapedUnit.globalMatch(piece)) {
            unescaped += piece.mid(from, unit.capturedStart() - from);
            unescaped += QChar(char16_t(unit.captured(1).toUShort(nullptr, 16)));
            from = unit.capturedEnd();
        }
        text += unescaped + piece.mid(from);
    }
    return text;
}

bool isTextMediaType(const QByteArray& contentType)
{
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType.startsWith("text/");
}

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(double(duration.count()) / 1000.0);
}

// The folders of earlier downloads: real folders of this user with the download prefix. A link,
// or another user's folder, is never followed into nor removed.
void removeEarlierDownloads(const QString& temporaryFolder, const QString& keep)
{
    const QFileInfo kept(keep);
    const QFileInfoList candidates = QDir(temporaryFolder)
                                         .entryInfoList({ Updater::downloadFolderPrefix + QLatin1Char('*') },
                                             QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : candidates) {
        if (folder == kept || folder.isSymLink() || folder.ownerId() != kept.ownerId())
            continue;
        // The installer is left read-only; a system that needs that lifted to delete it gets it.
        const QString installer = QDir(folder.absoluteFilePath()).filePath(kInstallerName);
        if (QFileInfo(installer).isFile() && !QFileInfo(installer).isSymLink())
            QFile::setPermissions(installer, QFile::permissions(installer) | QFileDevice::WriteOwner);
        QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

const QString Updater::downloadFolderPrefix = QStringLiteral("korvane-installer-");

QString builtInInstallerSigner()
{
    return QString::fromUtf8(QByteArray::fromHex(KORVANE_INSTALLER_SIGNER_HEX)).trimmed();
}

Updater::Updater(ProcessRunner& processes, const AppInfo& app, const Timings& timings,
    std::optional<QSslConfiguration> tls, InstallerSystem system, InstallerRules rules)
    : _processes(processes)
    , _app(app)
    , _timings(timings)
    , _tls(std::move(tls))
    , _system(std::move(system))
    , _rules(std::move(rules))
{
}

QCoro::Task<QString> Updater::downloadInstaller(QUrl url, QString expectedSha256, Progress onProgress)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw Failure::client(QCoreApplication::translate("Updater", "Only HTTPS download URLs are allowed"));
    const QString expected = expectedSha256.trimmed().toLower();
    static const QRegularExpression digestForm(QStringLiteral("^[a-f0-9]{64}$"));
    if (!digestForm.match(expected).hasMatch())
        throw Failure::client(QCoreApplication::translate("Updater", "Invalid SHA-256 hash format"));

    // Everything needed after the first wait is taken now: the download does not depend on
    // this object staying alive.
    const QString temporaryFolder = _system.temporaryFolder;
    const QString runningVersion = _app.version();
    const QString runningBuild = _app.buildNumber();
    // Closed, with any connection still open, whichever way this ends.
    DownloadClient client({ _timings.downloadConnectBound, _rules.transferStall, _rules.sizeCap }, _tls);
    const DownloadHead head = co_await client.open(std::move(url));
    if (head.status < 200 || head.status > 299)
        throw Failure::refusal(head.status, Failure::Request::Other, std::nullopt,
            QCoreApplication::translate("Updater", "Download failed"));
    // A text answer is a login or error page, never an installer.
    if (isTextMediaType(head.contentType))
        throw Failure::format(QCoreApplication::translate("Updater", "Invalid installer content type"));

    // A folder of its own with a name nobody can guess in advance, open to this user only:
    // in the shared temporary folder anyone could place a file or a link under a fixed name,
    // or swap the installer between its check and its start. Removed with its content on any
    // failure.
    QDir().mkpath(temporaryFolder);
    QTemporaryDir folder(QDir(temporaryFolder).filePath(downloadFolderPrefix + QStringLiteral("XXXXXX")));
    if (!folder.isValid()) {
        throw Failure::client(QCoreApplication::translate("Updater", "Could not create a folder in %1: %2")
                                  .arg(temporaryFolder, folder.errorString()));
    }
    if (!QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw Failure::client(QCoreApplication::translate("Updater", "Could not restrict %1").arg(folder.path()));
    const QString path = folder.filePath(kInstallerName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Failure::client(
            QCoreApplication::translate("Updater", "Could not create %1: %2").arg(path, file.errorString()));

    // Written piece by piece as it arrives, so the installer's size never sits in memory. The
    // digest is taken of the same pieces on their way to the file: what is proven is what was
    // written, with no reading back by name in between.
    Sha256Stream digest;
    qint64 received = 0;
    for (;;) {
        const std::optional<QByteArray> chunk = co_await client.nextChunk();
        if (!chunk)
            break;
        if (file.write(*chunk) != chunk->size())
            throw Failure::client(
                QCoreApplication::translate("Updater", "Could not write %1: %2").arg(path, file.errorString()));
        digest.add(*chunk);
        received += chunk->size();
        if (onProgress)
            onProgress(received, head.declaredLength);
    }
    if (!file.flush())
        throw Failure::client(
            QCoreApplication::translate("Updater", "Could not write %1: %2").arg(path, file.errorString()));
    file.close();

    if (received == 0)
        throw Failure::client(QCoreApplication::translate("Updater", "Downloaded installer is empty"));
    // The digest, not the announced length, decides whether this is the installer.
    if (digest.finishHex() != expected)
        throw Failure::client(
            QCoreApplication::translate("Updater", "Installer integrity verification failed (SHA-256 mismatch)"));
    // What a server names must move the application forward: an older installer, however
    // properly signed, would bring back what a later version fixed.
    requireNewerInstaller(path, runningVersion, runningBuild);
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner))
        throw Failure::client(QCoreApplication::translate("Updater", "Could not make %1 read-only").arg(path));

    folder.setAutoRemove(false);
    removeEarlierDownloads(temporaryFolder, folder.path());
    co_return QDir::toNativeSeparators(path);
}

QCoro::Task<> Updater::verifyInstallerSignature(QString filePath, std::optional<QString> signerIdentity)
{
    const QString required = _rules.requiredSigner.trimmed();
    const QString named = signerIdentity.value_or(QString()).trimmed();
    // A build that names its publisher checks every installer: a policy without a signer
    // cannot turn the check off.
    if (required.isEmpty() && named.isEmpty())
        co_return;
    QList<SignerIdentity> signers;
    for (const QString& signer : { required, named }) {
        if (signer.isEmpty())
            continue;
        const auto identity = SignerIdentity::parse(signer);
        if (!identity) {
            throw Failure::client(signatureFailed(QCoreApplication::translate(
                "Updater", "the signer %1 is neither a name with CN (\"CN=…, O=…\") nor a SHA-1 or SHA-256 thumbprint")
                                                      .arg(signer)));
        }
        signers.append(*identity);
    }
    co_await _verifyWindowsSignature(std::move(filePath), std::move(signers));
}

QCoro::Task<> Updater::_verifyWindowsSignature(QString filePath, QList<SignerIdentity> signers)
{
    if (!_system.runsWindowsInstallers) {
        throw Failure::client(signatureFailed(
            QCoreApplication::translate("Updater", "Authenticode signatures can only be checked on Windows")));
    }
    RunOptions options;
    options.environment = powershellEnvironment(_system.windowsFolder, _system.temporaryFolder,
        QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath()));
    options.inheritEnvironment = false;
    const std::chrono::milliseconds limit = _rules.signatureCheck;
    options.timeLimit = limit;

    // PowerShell runs directly with the script encoded as one argument: no command shell reads
    // it, and nothing of the file's name is ever part of it.
    const QString program = powershellPath(_system.windowsFolder);
    const QStringList arguments { QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
        QStringLiteral("-EncodedCommand"), encodedCommand(kSignatureScript) };
    ProcessResult result;
    try {
        result = co_await _processes.run(program, arguments, std::move(options));
    } catch (const ProcessTimeout&) {
        throw Failure::client(signatureFailed(
            QCoreApplication::translate("Updater", "the check did not finish within %1 seconds").arg(seconds(limit))));
    } catch (const ProcessError& error) {
        throw Failure::client(signatureFailed(QString::fromLocal8Bit(error.what())));
    }
    if (result.crashed || result.exitCode != 0)
        throw Failure::client(signatureFailed(readableErrorOutput(decodedOutput(result.errorOutput)).trimmed()));
    const auto certificate = reportedCertificate(result.output);
    if (!certificate) {
        throw Failure::client(signatureFailed(
            QCoreApplication::translate("Updater", "PowerShell did not report the signer certificate")));
    }
    for (const SignerIdentity& signer : signers) {
        if (!signer.matches(certificate->subject, certificate->der)) {
            throw Failure::client(signatureFailed(
                QCoreApplication::translate("Updater", "Unexpected signer identity (%1)").arg(certificate->subject)));
        }
    }
}

QCoro::Task<> Updater::runInstallerWindows(QString filePath)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath());
    if (!_system.runsWindowsInstallers) {
        throw Failure::client(
            QCoreApplication::translate("Updater", "The installer can only be started on Windows; it was kept at %1")
                .arg(path));
    }
    const std::chrono::milliseconds limit = _rules.installerStart;
    const QStringList switches { QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
        QStringLiteral("/NORESTART"), QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RESTARTAPPLICATIONS") };
    // Started as a program of its own, with each switch as its own argument: no command shell
    // reads the path, so no character in it can change what runs.
    try {
        co_await _processes.startDetached(path, switches, limit);
    } catch (const ProcessTimeout&) {
        throw Failure::client(
            QCoreApplication::translate("Updater", "The installer did not start within %1 seconds; it was kept at %2")
                .arg(seconds(limit), path));
    } catch (const ProcessError& error) {
        throw Failure::client(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace korvane
