#pragma once

#include <string>

namespace korvane::test {

// A disk that fails on purpose. Once installed it is SQLite's default file layer for the whole
// test process: it passes every call on to the ordinary one until a fault is armed, and keeps,
// per file, what was written since that file's last sync, so that a simulated power cut can
// take exactly that back.
namespace faulty_vfs {

enum class Fault {
    None,
    Eio, // a read, write, sync or truncate fails with an I/O error
    Enospc, // a write finds the disk full and writes nothing
    ShortWrite, // a write stops halfway, the disk full
    LostWrite, // a sync fails and the kernel drops the data it could not write (as Linux does)
};

// Makes the faulty layer the default one. Idempotent.
void install();

// From now on, the `n`th call that `fault` strikes (1 for the next one) fails; with `sticky`,
// every later one fails too. Clears the call count.
void arm(Fault fault, int n, bool sticky);

// Calls the armed fault would have struck since arm(), and whether it struck at least once.
[[nodiscard]] int calls();
[[nodiscard]] bool struck();

// The file at `path` opens read-only whatever SQLite asks for, as one without write permission
// does (root writes to any file, so a test run as root cannot get there with chmod). Until
// restart().
void denyWriteAccess(const std::string& path);

// The power goes: every later read, write, sync, truncate or delete fails without touching
// the disk, so that closing the store afterwards changes nothing on disk.
void cutPower();

// The machine starts again: whatever was written after a file's last sync is gone if the
// power was cut, the disk is healthy, no fault is armed and every file may be written again.
// Call it only with every store closed.
void restart();

} // namespace faulty_vfs

} // namespace korvane::test
