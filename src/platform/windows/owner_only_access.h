#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane::win32 {

// The text form of a security identifier, "S-1-5-18".
using SidText = std::string;

inline constexpr const char* localSystemSid = "S-1-5-18";

// The account the process runs as; nothing when its token cannot be read.
std::optional<SidText> currentUserSid();

// Gives the folder a protected access list, so that nothing is inherited from the folders above
// it any more: full control for the current user, and for the system account that backups and
// virus scanners run as; nobody else. Every file and folder inside inherits it, those already
// there (one level down: the profile keeps no folders) included. 0 when done, otherwise the
// first Win32 error code met.
unsigned long restrictToOwner(const std::wstring& path);

// One entry of an access list as read back.
struct AccessEntry {
    SidText sid;
    bool allows = false; // an allowing entry, otherwise a denying one (or another kind)
    unsigned long mask = 0;
    unsigned char flags = 0; // the inheritance flags of the entry's header
};

struct AccessList {
    bool isProtected = false; // inherits nothing from the folders above
    std::vector<AccessEntry> entries;
};

// What GetNamedSecurityInfo reads of a file's or folder's access list; nothing when it fails
// or the object has no list at all (which grants everybody everything).
std::optional<AccessList> accessList(const std::wstring& path);

} // namespace korvane::win32
