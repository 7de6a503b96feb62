#pragma once

#include <QString>

namespace korvane {

// The profile holds a student's answers, drafts and session: no other account of the machine
// may read them. These keep the folder and its files to their owner, and take back what an
// older version left readable by everyone. Each one returns false when the system refuses, after
// a console line where there is something to say; the files stay usable either way.

// Creates the folder (with its parents) when it is missing, reachable by its owner only; an
// existing one loses every right of the others, and on Windows its files go with it.
bool makeFolderPrivate(const QString& dir);

enum class IfMissing {
    Leave, // a file that is not there stays away
    Create, // made empty and private, so whoever fills it finds it private from the first byte
};

// Takes every right of the others from a file, and never gives its owner one it lacked. On
// Windows a file takes the rights of its private folder, and this does nothing.
bool makeFilePrivate(const QString& path, IfMissing ifMissing);

} // namespace korvane
