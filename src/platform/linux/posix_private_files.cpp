#include "platform/private_files.h"

#include "utils/console_log.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

namespace {

constexpr mode_t kOwnerOnlyFolder = S_IRWXU;
constexpr mode_t kOwnerOnlyFile = S_IRUSR | S_IWUSR;
constexpr mode_t kOthersRights = S_IRWXG | S_IRWXO;

void sayRefused(const QString& what, const QByteArray& path, int error)
{
    writeConsoleLine(lcPlatform,
        QStringLiteral("Could not keep %1 %2 to its owner: %3")
            .arg(what, QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(error))));
}

// Only the rights of the others go: a folder or file that its owner may not write stays so.
bool takeOthersRights(const QByteArray& path, const struct stat& status, const QString& what)
{
    if ((status.st_mode & kOthersRights) == 0)
        return true;
    if (::chmod(path.constData(), status.st_mode & ~kOthersRights & 07777) == 0)
        return true;
    sayRefused(what, path, errno);
    return false;
}

} // namespace

bool makeFolderPrivate(const QString& dir)
{
    const QString absolute = QFileInfo(dir).absoluteFilePath();
    const QByteArray path = QFile::encodeName(absolute);
    // The parents are the user's own business (a home, ~/.local/share): only the profile
    // folder itself is made private.
    const QString parent = QFileInfo(absolute).path();
    if (!QDir().mkpath(parent)) {
        writeConsoleLine(lcPlatform, QStringLiteral("Could not create the folder %1").arg(parent));
        return false;
    }
    if (::mkdir(path.constData(), kOwnerOnlyFolder) == 0)
        return true;
    const int error = errno;
    struct stat status { };
    if (error != EEXIST || ::stat(path.constData(), &status) != 0) {
        writeConsoleLine(lcPlatform,
            QStringLiteral("Could not create the folder %1: %2")
                .arg(absolute, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        sayRefused(QStringLiteral("the folder"), path, ENOTDIR);
        return false;
    }
    return takeOthersRights(path, status, QStringLiteral("the folder"));
}

bool makeFilePrivate(const QString& filePath, IfMissing ifMissing)
{
    const QByteArray path = QFile::encodeName(filePath);
    if (ifMissing == IfMissing::Create) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnlyFile);
        if (fd >= 0)
            return ::close(fd) == 0;
        // A folder that takes no file: whoever wanted it says so when it fails to open it.
        if (errno != EEXIST)
            return false;
    }
    struct stat status { };
    if (::stat(path.constData(), &status) != 0)
        return ifMissing == IfMissing::Leave && errno == ENOENT;
    return takeOthersRights(path, status, QStringLiteral("the file"));
}

} // namespace korvane
