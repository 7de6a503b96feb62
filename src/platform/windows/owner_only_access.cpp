#include "owner_only_access.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <array>
#include <memory>

namespace korvane::win32 {

namespace {

struct LocalDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};
template <typename T> using LocalPointer = std::unique_ptr<T, LocalDeleter>;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

std::optional<std::vector<BYTE>> tokenUser()
{
    HANDLE raw = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw) == FALSE)
        return std::nullopt;
    const std::unique_ptr<void, HandleCloser> token(raw);
    DWORD size = 0;
    GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (GetTokenInformation(raw, TokenUser, buffer.data(), size, &size) == FALSE)
        return std::nullopt;
    return buffer;
}

std::optional<SidText> sidText(PSID sid)
{
    LPSTR text = nullptr;
    if (ConvertSidToStringSidA(sid, &text) == FALSE)
        return std::nullopt;
    const LocalPointer<char> owned(text);
    return SidText(text);
}

} // namespace

std::optional<SidText> currentUserSid()
{
    const auto user = tokenUser();
    if (!user)
        return std::nullopt;
    return sidText(reinterpret_cast<const TOKEN_USER*>(user->data())->User.Sid);
}

unsigned long restrictToOwner(const std::wstring& path)
{
    const auto user = tokenUser();
    if (!user)
        return ERROR_NO_TOKEN;
    std::array<BYTE, SECURITY_MAX_SID_SIZE> system {};
    DWORD systemSize = DWORD(system.size());
    if (CreateWellKnownSid(WinLocalSystemSid, nullptr, system.data(), &systemSize) == FALSE)
        return GetLastError();

    // The rights spelt out rather than GENERIC_ALL: a generic right in an entry is only turned
    // into the file's own rights where the entry is inherited.
    std::array<EXPLICIT_ACCESS_W, 2> entries {};
    const std::array<PSID, 2> sids { reinterpret_cast<const TOKEN_USER*>(user->data())->User.Sid, system.data() };
    for (std::size_t at = 0; at < entries.size(); ++at) {
        entries[at].grfAccessPermissions = FILE_ALL_ACCESS;
        entries[at].grfAccessMode = SET_ACCESS;
        entries[at].grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        entries[at].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entries[at].Trustee.TrusteeType = at == 0 ? TRUSTEE_IS_USER : TRUSTEE_IS_WELL_KNOWN_GROUP;
        entries[at].Trustee.ptstrName = static_cast<LPWSTR>(sids[at]);
    }
    PACL rawAcl = nullptr;
    const DWORD made = SetEntriesInAclW(ULONG(entries.size()), entries.data(), nullptr, &rawAcl);
    if (made != ERROR_SUCCESS)
        return made;
    const LocalPointer<ACL> acl(rawAcl);

    // The folder's own list, protected: the entries inherited from the folders above (Users,
    // Everyone on a shared drive) go. It is written as it stands: SetNamedSecurityInfo would
    // add the parent's inheritable entries back where the system does not honour the
    // protection (wine), and the children are seen to below.
    SECURITY_DESCRIPTOR descriptor {};
    if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) == FALSE
        || SetSecurityDescriptorDacl(&descriptor, TRUE, acl.get(), FALSE) == FALSE
        || SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) == FALSE)
        return GetLastError();
    if (SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, &descriptor)
        == FALSE)
        return GetLastError();

    // What is already inside (the files of an older version) keeps nothing of its own and takes
    // the folder's entries: an empty, unprotected list inherits them all. Files made later
    // inherit them from the start.
    std::array<BYTE, sizeof(ACL)> emptyBuffer {};
    auto* empty = reinterpret_cast<PACL>(emptyBuffer.data());
    if (InitializeAcl(empty, DWORD(emptyBuffer.size()), ACL_REVISION) == FALSE)
        return GetLastError();
    WIN32_FIND_DATAW found {};
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : GetLastError();
    DWORD status = ERROR_SUCCESS;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring child = path + L"\\" + name;
        const DWORD set = SetNamedSecurityInfoW(child.data(), SE_FILE_OBJECT,
            DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, empty, nullptr);
        if (status == ERROR_SUCCESS)
            status = set;
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
    return status;
}

std::optional<AccessList> accessList(const std::wstring& path)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR rawDescriptor = nullptr;
    std::wstring name = path;
    if (GetNamedSecurityInfoW(
            name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &rawDescriptor)
        != ERROR_SUCCESS)
        return std::nullopt;
    const LocalPointer<void> descriptor(rawDescriptor);
    if (dacl == nullptr)
        return std::nullopt;

    AccessList list;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(rawDescriptor, &control, &revision) == FALSE)
        return std::nullopt;
    list.isProtected = (control & SE_DACL_PROTECTED) != 0;
    for (DWORD at = 0; at < dacl->AceCount; ++at) {
        void* ace = nullptr;
        if (GetAce(dacl, at, &ace) == FALSE)
            return std::nullopt;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        AccessEntry entry;
        entry.flags = header->AceFlags;
        // Allowing and denying entries share one layout: header, mask, then the SID.
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            entry.allows = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
            entry.mask = allowed->Mask;
            entry.sid = sidText(const_cast<DWORD*>(&allowed->SidStart)).value_or(SidText());
        }
        list.entries.push_back(std::move(entry));
    }
    return list;
}

} // namespace korvane::win32
