#include "app/profile_lock.h"

#include <QDir>

namespace korvane {

ProfileLock::ProfileLock(const QString& profileDir)
    : _file(QDir(profileDir).filePath(QStringLiteral("korvane.lock")))
{
    QDir().mkpath(profileDir);
    // By default a lock older than 30 seconds counts as abandoned even when its owner still
    // runs: only the owner's death may free a profile.
    _file.setStaleLockTime(0);
    if (_file.tryLock())
        _state = State::Held;
    else
        _state = _file.error() == QLockFile::LockFailedError ? State::InUse : State::Unavailable;
}

} // namespace korvane
