/*
 * Settles on one Windows folder by checking candidates in turn and falling back to a fixed path.
 * The choice works on plain strings; only the reading of the system's values needs Windows.
 */
#include "windows_folder.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace korvane::win32 {

namespace {

// "X:\" and more, with no quote, no relative step and no second stream: a value that could
// make the programs started from it anything but the system's own is not taken.
bool isPlainAbsoluteFolder(const std::wstring& path)
{
    if (path.size() < 3 || path.size() > 260)
        return false;
    const wchar_t drive = path[0];
    const bool letter = (drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z');
    if (!letter || path[1] != L':' || path[2] != L'\\')
        return false;
    // The search for a colon starts at index 2, past the drive's own at index 1.
    if (path.find_first_of(L"\"*?<>|;/", 0) != std::wstring::npos || path.find(L':', 2) != std::wstring::npos)
        return false;
    // Refuses "." and ".." steps, and with them any folder whose name begins with a dot.
    if (path.find(L"\\.") != std::wstring::npos)
        return false;
    for (const wchar_t c : path) {
        if (c < 0x20)
            return false;
    }
    return true;
}

std::wstring withoutTrailingSeparators(std::wstring path)
{
    // Stops at three characters so that "C:\" keeps the separator that makes it absolute.
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

} // namespace

std::wstring windowsFolderFrom(const std::wstring& systemRoot, const std::wstring& systemDirectory)
{
    const std::wstring root = withoutTrailingSeparators(systemRoot);
    if (isPlainAbsoluteFolder(root) && root.size() > 3)
        return root;
    const std::wstring system = withoutTrailingSeparators(systemDirectory);
    const std::size_t separator = system.find_last_of(L'\\');
    // For "C:\Windows\system32" the separator is at 10, giving "C:\Windows"; for "C:\system32" it
    // is at 2, and cutting there would leave just "C:".
    if (isPlainAbsoluteFolder(system) && separator != std::wstring::npos && separator > 2)
        return system.substr(0, separator);
    return L"C:\\Windows";
}

#ifdef _WIN32
std::wstring windowsFolder()
{
    std::wstring root;
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = GetEnvironmentVariableW(L"SystemRoot", buffer, MAX_PATH + 1);
    // A length above MAX_PATH is the size needed, with no usable text in the buffer.
    if (length > 0 && length <= MAX_PATH)
        root.assign(buffer, length);
    std::wstring system;
    length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH)
        system.assign(buffer, length);
    return windowsFolderFrom(root, system);
}
#endif

} // namespace korvane::win32
