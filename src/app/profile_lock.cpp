#include "app/profile_lock.h"

#include "platform/private_files.h"

#include <QDir>

namespace korvane {

ProfileLock::ProfileLock(const QString& profileDir)
    : _file(QDir(profileDir).filePath(QStringLiteral("korvane.lock")))
{
    // The first thing of a start that touches the profile: it is made private here, before
    // anything is written to it.
    makeFolderPrivate(profileDir);
    // By default a lock older than 30 seconds counts as abandoned even when its owner still
    // runs: only the owner's death may free a profile.
    _file.setStaleLockTime(0);
    if (_file.tryLock())
        _state = State::Held;
    else
        _state = _file.error() == QLockFile::LockFailedError ? State::InUse : State::Unavailable;
    // It only names a process and a machine, but nothing of a private folder is anyone else's.
    makeFilePrivate(_file.fileName(), IfMissing::Leave);
}

} // namespace korvane
