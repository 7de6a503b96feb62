#include "platform/private_files.h"

#include "platform/windows/owner_only_access.h"
#include "utils/console_log.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

bool makeFolderPrivate(const QString& dir)
{
    if (!QDir().mkpath(dir)) {
        writeConsoleLine(lcPlatform, QStringLiteral("Could not create the folder %1").arg(dir));
        return false;
    }
    const QString native = QDir::toNativeSeparators(QFileInfo(dir).absoluteFilePath());
    const unsigned long status = win32::restrictToOwner(native.toStdWString());
    if (status == 0)
        return true;
    writeConsoleLine(lcPlatform,
        QStringLiteral("Could not keep the folder %1 to its owner: Windows error %2").arg(native).arg(status));
    return false;
}

bool makeFilePrivate(const QString& path, IfMissing ifMissing)
{
    // The folder's access list is handed down to every file made in it, or already there.
    Q_UNUSED(path);
    Q_UNUSED(ifMissing);
    return true;
}

} // namespace korvane
