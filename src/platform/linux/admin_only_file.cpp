/*
 * Opens the file once and runs its checks on that descriptor: kind, owner and mode, then the
 * folder's owner and mode, then the size. Only after these is anything read, in a loop bounded by
 * the limit. Each failure returns early through refused() with a phrase that completes a message
 * about the file, and contents are handed over only on the last path.
 */
#include "platform/linux/admin_only_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

namespace {

// Sets the problem alone, so a refused file never carries contents.
TrustedFile refused(QString problem)
{
    TrustedFile file;
    file.problem = std::move(problem);
    return file;
}

// Why someone other than the trusted owner could have changed what `status` describes.
QString writableByOthers(const struct stat& status, uid_t trustedOwner)
{
    if (status.st_uid != trustedOwner)
        return QStringLiteral("is owned by user %1, not by %2").arg(status.st_uid).arg(trustedOwner);
    // One of the two write bits is enough: mode 0664 has the group's bit 0020 set and is refused
    // as "mode 0664", while 0644 passes.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("is writable by its group or by others (mode %1)")
            .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor on every return path of the reader. Copying is deleted because two owners
// would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : _fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return _fd; }

private:
    int _fd;
};

} // namespace

TrustedFile readAdminOnlyFile(const QString& path, uid_t trustedOwner, qsizetype limit)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // O_NOFOLLOW: a link would hand the choice of the contents to whoever owns its target.
    // O_NONBLOCK: a FIFO planted in its place must not hang the start.
    const FileDescriptor fd(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        // Copied at once, because later calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT)
            return {};
        if (error == ELOOP)
            return refused(QStringLiteral("it is a symbolic link"));
        return refused(QStringLiteral("it cannot be opened: %1").arg(systemError(error)));
    }
    // The checks look at the file that was opened, so it cannot be swapped after them.
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0)
        return refused(QStringLiteral("it cannot be examined: %1").arg(systemError(errno)));
    if (!S_ISREG(status.st_mode))
        return refused(QStringLiteral("it is not a regular file"));
    if (const QString problem = writableByOthers(status, trustedOwner); !problem.isEmpty())
        return refused(QStringLiteral("it %1").arg(problem));
    // Whoever may write the folder may replace the file.
    const QString folder = QFileInfo(path).absolutePath();
    struct stat folderStatus { };
    if (::stat(QFile::encodeName(folder).constData(), &folderStatus) != 0)
        return refused(QStringLiteral("its folder %1 cannot be examined: %2").arg(folder, systemError(errno)));
    if (const QString problem = writableByOthers(folderStatus, trustedOwner); !problem.isEmpty())
        return refused(QStringLiteral("its folder %1 %2").arg(folder, problem));
    // Spares the allocation and the read for a file already known to be too long. The size can
    // still change after fstat, so the bytes actually read are counted again below.
    if (status.st_size > limit)
        return refused(QStringLiteral("it is larger than %1 bytes").arg(limit));

    // The extra byte tells a file that just fits from a longer one. With a limit of 4 the buffer
    // holds 5: a 4-byte file stops at 4 on end of file, a longer one fills 5 and is refused.
    QByteArray contents(limit + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    // While this holds, at least one byte is requested, so a count of 0 can only mean end of file.
    // One read may return less than asked, hence the loop.
    while (filled <= limit) {
        const ssize_t count = ::read(fd.get(), contents.data() + filled, std::size_t(limit + 1 - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refused(QStringLiteral("it cannot be read: %1").arg(systemError(errno)));
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > limit)
        return refused(QStringLiteral("it is larger than %1 bytes").arg(limit));
    // Drops the uninitialized tail of the buffer.
    contents.truncate(filled);
    TrustedFile file;
    file.found = true;
    file.contents = std::move(contents);
    return file;
}

} // namespace korvane
