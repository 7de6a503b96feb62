/*
 * Narrows Qt's mounted volumes to the writable ones in places where plugged-in media appear,
 * judged by the root path alone.
 */
#include "platform/removable_volumes.h"

#include <QDir>
#include <QStorageInfo>

namespace korvane {

namespace {

bool isRemovablePlace(const QString& root)
{
#if defined(Q_OS_WIN)
    // With SystemDrive at C:, a root of c:/ is left out and E:/ is kept.
    const QString system = qEnvironmentVariable("SystemDrive", QStringLiteral("C:"));
    return !root.startsWith(system, Qt::CaseInsensitive);
#else
    // The closing slash demands a folder below: /media/usb passes, /mediabox does not.
    static const QStringList places { QStringLiteral("/media/"), QStringLiteral("/run/media/"),
        QStringLiteral("/mnt/") };
    return std::any_of(
        places.cbegin(), places.cend(), [&root](const QString& place) { return root.startsWith(place); });
#endif
}

} // namespace

std::vector<RemovableVolume> removableVolumes()
{
    std::vector<RemovableVolume> found;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly() || volume.isRoot())
            continue;
        // The places above are written with forward slashes, so the root must be too.
        const QString root = QDir::fromNativeSeparators(volume.rootPath());
        if (!isRemovablePlace(root))
            continue;
        const QString name = volume.displayName().isEmpty() ? QDir::toNativeSeparators(root) : volume.displayName();
        found.push_back({ name, root });
    }
    return found;
}

} // namespace korvane
