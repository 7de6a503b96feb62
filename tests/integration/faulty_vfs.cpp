/*
 * Puts a thin layer between SQLite and its ordinary file layer, which still does the real work.
 * Each read, write, truncate and sync first asks the shared state whether the power is cut or the
 * armed fault strikes, and only then goes through. A successful sync copies the whole file into
 * that state; a lost write and a restart after a power cut put this copy back. install() comes
 * first, before any database is opened, and restart() returns the state to healthy between
 * simulated runs.
 */
#include "faulty_vfs.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace korvane::test::faulty_vfs {

namespace {

// What the disk holds for sure: a file's bytes as of its last successful sync (or as found
// when it was first opened). Everything written since lives only in the page cache.
struct Tracked {
    // A full copy rather than a list of changes, so putting the file back needs no knowledge of
    // what was written since.
    std::string synced;
};

// One state for all open files: the count runs across databases and journals together, so the nth
// write may fall on either.
struct State {
    sqlite3_vfs* real = nullptr;
    Fault fault = Fault::None;
    int n = 0;
    bool sticky = false;
    int calls = 0;
    bool struck = false;
    bool powerCut = false;
    // An entry outlives the closing of its file. Only a delete or restart() drops it.
    std::map<std::string, Tracked> files; // by the name SQLite opened them with
    std::set<std::filesystem::path> readOnly;
};

State& state()
{
    static State instance;
    return instance;
}

// Laid out by SQLite: our fields, then the ordinary layer's file right behind them.
struct File {
    // Must stay first: SQLite hands back a pointer to this member, and self() casts it to the
    // whole struct.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name; // SQLite keeps the name alive while the file is open; null for temporary files
};
// Rounded up to a multiple of 8 so that the real file behind it is aligned: a struct of 20 bytes
// would give (20 + 7) / 8 * 8 = 24.
constexpr int kHeader = int((sizeof(File) + 7) / 8 * 8);

File* self(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file);
}

enum class Call { Read, Write, Sync, Truncate };

// Counts a call the armed fault strikes, and says whether this one fails. An I/O error strikes
// every kind of call; a full disk only writes; a lost write only syncs.
bool strikes(Call call)
{
    State& s = state();
    const bool applies = s.fault == Fault::Eio
        || ((s.fault == Fault::Enospc || s.fault == Fault::ShortWrite) && call == Call::Write)
        || (s.fault == Fault::LostWrite && call == Call::Sync);
    if (!applies)
        return false;
    ++s.calls;
    // With n = 3, calls 1 and 2 pass and call 3 fails; call 4 passes again unless sticky is set.
    // An n that is never reached merely counts the calls.
    const bool fails = s.calls == s.n || (s.sticky && s.calls >= s.n);
    s.struck = s.struck || fails;
    return fails;
}

// Reads through the real methods, so it is neither counted nor struck. An empty file and a failed
// read both give an empty string.
std::string contentOf(sqlite3_file* real)
{
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || size <= 0)
        return {};
    std::string bytes(std::size_t(size), '\0');
    if (real->pMethods->xRead(real, bytes.data(), int(size), 0) != SQLITE_OK)
        return {};
    return bytes;
}

// The kernel gave up on the data it could not write: what the file reads now is what the
// disk holds.
void dropUnsynced(File* file)
{
    if (!file->name)
        return;
    const auto tracked = state().files.find(file->name);
    if (tracked == state().files.end())
        return;
    // Rewrites the old bytes, then cuts the rest: with 4096 bytes synced and 8192 in the file, the
    // first half is restored and the second removed.
    const std::string& synced = tracked->second.synced;
    if (!synced.empty())
        file->real->pMethods->xWrite(file->real, synced.data(), int(synced.size()), 0);
    file->real->pMethods->xTruncate(file->real, sqlite3_int64(synced.size()));
}

int xClose(sqlite3_file* file)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xClose(real);
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    // The power is tested first, so calls made after a cut do not raise the count.
    if (state().powerCut || strikes(Call::Read))
        return SQLITE_IOERR_READ;
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (state().powerCut)
        return SQLITE_IOERR_WRITE;
    sqlite3_file* real = self(file)->real;
    if (!strikes(Call::Write))
        return real->pMethods->xWrite(real, buffer, amount, offset);
    switch (state().fault) {
    case Fault::ShortWrite:
        // Of 4096 bytes, the first 2048 reach the file before SQLite is told the disk is full.
        real->pMethods->xWrite(real, buffer, amount / 2, offset);
        return SQLITE_FULL;
    case Fault::Enospc:
        return SQLITE_FULL;
    // Only Eio is left here, since strikes() lets no other fault hit a write.
    default:
        return SQLITE_IOERR_WRITE;
    }
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (state().powerCut || strikes(Call::Truncate))
        return SQLITE_IOERR_TRUNCATE;
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xTruncate(real, size);
}

int xSync(sqlite3_file* file, int flags)
{
    if (state().powerCut)
        return SQLITE_IOERR_FSYNC;
    File* faulty = self(file);
    if (strikes(Call::Sync)) {
        // An I/O error on a sync leaves the written bytes readable in the file; only a lost write
        // takes them back.
        if (state().fault == Fault::LostWrite)
            dropUnsynced(faulty);
        return SQLITE_IOERR_FSYNC;
    }
    const int rc = faulty->real->pMethods->xSync(faulty->real, flags);
    // The copy moves forward only after a real success, so a failed sync keeps the older one.
    if (rc == SQLITE_OK && faulty->name) {
        if (const auto tracked = state().files.find(faulty->name); tracked != state().files.end())
            tracked->second.synced = contentOf(faulty->real);
    }
    return rc;
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xFileSize(real, size);
}

// Locks are never struck and still work after a power cut, so a store can be closed in the usual
// way.
int xLock(sqlite3_file* file, int level)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xLock(real, level);
}

int xUnlock(sqlite3_file* file, int level)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xUnlock(real, level);
}

int xCheckReservedLock(sqlite3_file* file, int* result)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xCheckReservedLock(real, result);
}

int xFileControl(sqlite3_file* file, int op, void* argument)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xFileControl(real, op, argument);
}

int xSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xSectorSize(real);
}

int xDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xDeviceCharacteristics(real);
}

// The shared-memory index is memory the ordinary layer maps: it passes through untouched.
int xShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** mapped)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xShmMap(real, page, pageSize, extend, mapped);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xShmLock(real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = self(file)->real;
    real->pMethods->xShmBarrier(real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = self(file)->real;
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

// Version 2: without xFetch SQLite never maps the file into memory, so every read and write
// comes through here.
const sqlite3_io_methods kMethodsV1
    = { 1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
          xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
const sqlite3_io_methods kMethodsV2
    = { 2, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
          xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, nullptr, nullptr };

bool deniesWrites(const char* name)
{
    // Both sides of the comparison are canonical paths, so a relative name or a link still matches
    // what denyWriteAccess() stored.
    if (!name || state().readOnly.empty())
        return false;
    std::error_code error;
    const auto path = std::filesystem::weakly_canonical(name, error);
    return !error && state().readOnly.contains(path);
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    State& s = state();
    auto* faulty = self(file);
    faulty->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHeader);
    // Files that vanish on closing have nothing to bring back, so they go untracked.
    faulty->name = (flags & SQLITE_OPEN_DELETEONCLOSE) ? nullptr : name;
    // As the ordinary layer does when the kernel refuses write access.
    if ((flags & SQLITE_OPEN_READWRITE) && deniesWrites(name))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = s.real->xOpen(s.real, name, faulty->real, flags, outFlags);
    if (rc != SQLITE_OK || !faulty->real->pMethods) {
        // A null method table tells SQLite that there is nothing to close.
        file->pMethods = nullptr;
        return rc;
    }
    // Follows the real file's version: offering shared-memory methods over a version 1 file would
    // lead to calls on methods it does not have.
    file->pMethods = faulty->real->pMethods->iVersion >= 2 ? &kMethodsV2 : &kMethodsV1;
    // Only the first open sets the starting copy. Taking it again on a reopen would count unsynced
    // bytes as safely on disk.
    if (faulty->name && !s.files.contains(faulty->name))
        s.files[faulty->name].synced = contentOf(faulty->real);
    return SQLITE_OK;
}

// Removing a name is taken as durable at once: SQLite syncs the folder where it matters.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    State& s = state();
    if (s.powerCut)
        return SQLITE_IOERR_DELETE;
    const int rc = s.real->xDelete(s.real, name, syncDir);
    // A file created again under this name then starts from its new content, not from the deleted
    // file's copy.
    if (rc == SQLITE_OK)
        s.files.erase(name);
    return rc;
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return state().real->xAccess(state().real, name, flags, result);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return state().real->xFullPathname(state().real, name, size, out);
}

void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return state().real->xDlOpen(state().real, name);
}

void vfsDlError(sqlite3_vfs*, int size, char* message)
{
    state().real->xDlError(state().real, size, message);
}

void (*vfsDlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return state().real->xDlSym(state().real, library, symbol);
}

void vfsDlClose(sqlite3_vfs*, void* library)
{
    state().real->xDlClose(state().real, library);
}

int vfsRandomness(sqlite3_vfs*, int size, char* out)
{
    return state().real->xRandomness(state().real, size, out);
}

int vfsSleep(sqlite3_vfs*, int microseconds)
{
    return state().real->xSleep(state().real, microseconds);
}

int vfsCurrentTime(sqlite3_vfs*, double* now)
{
    return state().real->xCurrentTime(state().real, now);
}

int vfsGetLastError(sqlite3_vfs*, int size, char* message)
{
    return state().real->xGetLastError ? state().real->xGetLastError(state().real, size, message) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return state().real->xCurrentTimeInt64(state().real, now);
}

} // namespace

void install()
{
    // Static because SQLite keeps the pointer for as long as the layer is registered.
    static sqlite3_vfs vfs;
    State& s = state();
    // A second pass would find this very layer as the default and make it forward to itself
    // without end.
    if (s.real)
        return;
    sqlite3_initialize();
    s.real = sqlite3_vfs_find(nullptr);
    vfs.iVersion = 2;
    // SQLite allocates this many bytes for each open file: our header plus the room the real layer
    // asks for.
    vfs.szOsFile = kHeader + s.real->szOsFile;
    vfs.mxPathname = s.real->mxPathname;
    vfs.zName = "korvane-faulty";
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    vfs.xAccess = vfsAccess;
    vfs.xFullPathname = vfsFullPathname;
    vfs.xDlOpen = vfsDlOpen;
    vfs.xDlError = vfsDlError;
    vfs.xDlSym = vfsDlSym;
    vfs.xDlClose = vfsDlClose;
    vfs.xRandomness = vfsRandomness;
    vfs.xSleep = vfsSleep;
    vfs.xCurrentTime = vfsCurrentTime;
    vfs.xGetLastError = vfsGetLastError;
    vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 1);
}

// Leaves the power switch, the synced copies and the read-only paths as they are; restart() resets
// those.
void arm(Fault fault, int n, bool sticky)
{
    State& s = state();
    s.fault = fault;
    s.n = n;
    s.sticky = sticky;
    s.calls = 0;
    s.struck = false;
}

int calls()
{
    return state().calls;
}

bool struck()
{
    return state().struck;
}

void denyWriteAccess(const std::string& path)
{
    state().readOnly.insert(std::filesystem::weakly_canonical(path));
}

void cutPower()
{
    state().powerCut = true;
}

void restart()
{
    State& s = state();
    // Without a power cut the unsynced bytes stay, as the page cache outlives a process that
    // merely ends.
    if (s.powerCut) {
        for (const auto& [name, tracked] : s.files) {
            // Opening the stream would otherwise create a file that is no longer there.
            if (!std::filesystem::exists(name))
                continue;
            std::ofstream file(name, std::ios::binary | std::ios::trunc);
            file.write(tracked.synced.data(), std::streamsize(tracked.synced.size()));
        }
    }
    // Cleared after the files are put back, so the next open takes its starting copy from the
    // restored content.
    s.files.clear();
    s.readOnly.clear();
    s.powerCut = false;
    arm(Fault::None, INT_MAX, false);
}

} // namespace korvane::test::faulty_vfs
