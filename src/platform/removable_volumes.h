#pragma once

#include <QString>

#include <vector>

namespace korvane {

// A writable volume the user plugged in (a USB stick, a card), where a file can be handed over.
struct RemovableVolume {
    QString name; // as the system labels it, or its mount point
    QString folder; // its root folder
};

// The removable volumes mounted now and ready to be written: on Linux those under /media,
// /run/media and /mnt; on Windows every ready drive but the system's.
std::vector<RemovableVolume> removableVolumes();

} // namespace korvane
