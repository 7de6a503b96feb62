#pragma once

#include <QLockFile>
#include <QString>

namespace korvane {

// Keeps a second client off a profile folder while one runs on it: two clients writing the
// same drafts would each take the other's answers for their own. The lock is a file in the
// folder naming the owner's process; one left behind by a process that has ended (a crash, a
// kill, a power cut) is taken over, however old it is, and a live owner keeps it however long
// it runs.
class ProfileLock {
public:
    enum class State {
        Held, // this process owns the profile until it ends
        InUse, // another running client owns it
        Unavailable, // the folder takes no lock file (read-only, missing rights)
    };

    explicit ProfileLock(const QString& profileDir);

    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] QString filePath() const { return _file.fileName(); }

private:
    QLockFile _file;
    State _state = State::Unavailable;
};

} // namespace korvane
