// What the installer check takes from Windows, run under wine: the Windows folder the system's
// own PowerShell is found under, and the file version of a real program, read by the client's
// reader and by Windows' own GetFileVersionInfo, which must agree.

#include "services/update/pe_file_version.h"
#include "windows_folder.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using korvane::FileVersion;

namespace {

// Both numbers are only changed through CHECK; main prints them and exits with 1 if the second is
// not zero.
int passed = 0;
int failed = 0;

#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        const bool ok_ = (condition);                                                                                  \
        (ok_ ? passed : failed) += 1;                                                                                  \
        std::printf("%s: %s (line %d)\n", ok_ ? "PASS" : "FAIL", #condition, __LINE__);                                \
    } while (false)

// Turns each wide unit into one char without a code page, so ASCII text comes through unchanged.
std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Cuts before the last separator of either kind: C:\Windows\system32 gives C:\Windows. Without a
// separator the search returns npos and the whole text is kept.
std::wstring folderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring ownFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return folderOf(std::wstring(path, length));
}

std::optional<std::wstring> environmentValue(const wchar_t* name)
{
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    // Zero stands for a variable that is missing or empty. If the buffer is too small, Windows
    // returns the size needed instead of the length copied, hence the upper limit.
    if (length == 0 || length >= 32768)
        return std::nullopt;
    return std::wstring(buffer, length);
}

std::wstring systemDirectory()
{
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    return std::wstring(buffer, length);
}

// Windows' own reading: the root block of the version resource.
std::optional<FileVersion> windowsFileVersion(const std::wstring& path)
{
    DWORD handle = 0;
    // A size of zero means that no version information could be read, which is the expected result
    // for a program without the resource.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return std::nullopt;
    // Will point into the data buffer, so it is not freed and must be read before the buffer goes
    // away.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed
        || fixedSize < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    return FileVersion { { HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
        HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS) } };
}

// Gives the reader the whole file in memory. A file that cannot be opened yields no version, as
// does one in which the reader finds none.
std::optional<FileVersion> ourFileVersion(const std::wstring& path)
{
    std::ifstream file(narrow(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    korvane::PeMemory memory(bytes.data(), bytes.size());
    return korvane::readPeFileVersion(memory).version;
}

// The first check compares the two readers, the second holds the result against the known version,
// so an error shared by both readers still shows. Two empty results count as equal.
void checkProgram(const std::wstring& path, const std::optional<FileVersion>& expected)
{
    const auto ours = ourFileVersion(path);
    const auto windows = windowsFileVersion(path);
    std::printf("%s: ours %s, Windows %s\n", narrow(path).c_str(), ours ? ours->text().c_str() : "none",
        windows ? windows->text().c_str() : "none");
    CHECK(ours == windows);
    CHECK(ours == expected);
}

void windowsFolderRule()
{
    // The first argument plays the SystemRoot variable, the second the system folder. A usable
    // variable wins, and its trailing backslash is dropped, as the next line shows.
    CHECK(korvane::win32::windowsFolderFrom(L"C:\\Windows", L"C:\\Windows\\system32") == L"C:\\Windows");
    CHECK(korvane::win32::windowsFolderFrom(L"D:\\WINNT\\", L"C:\\Windows\\system32") == L"D:\\WINNT");
    // A variable that is not a plain absolute folder gives way to the system folder's parent.
    for (const wchar_t* bad : { L"", L"Windows", L"\\\\server\\share\\Windows", L"C:Windows", L"C:\\", L"C:\\Win\\..",
             L"C:\\Windows\";calc", L"C:\\Windows:stream", L"C:/Windows" }) {
        // E:\OS appears in none of the variables tried, so this answer can only come from the
        // second argument.
        CHECK(korvane::win32::windowsFolderFrom(bad, L"E:\\OS\\System32") == L"E:\\OS");
    }
    // With no usable variable and no parent to take from the system folder, the fixed default
    // remains; System32 alone has no parent either.
    CHECK(korvane::win32::windowsFolderFrom(L"", L"") == L"C:\\Windows");
    CHECK(korvane::win32::windowsFolderFrom(L"relative", L"System32") == L"C:\\Windows");
}

// Changes SystemRoot for this process and expects every call of windowsFolder to see the new
// value, so an answer kept from an earlier call would fail here.
void windowsFolderOfThisSystem()
{
    // Read before the variable is touched, as the reference for the cases where the system folder
    // has to decide.
    const std::wstring system = systemDirectory();
    const std::wstring parent = folderOf(system);
    const auto root = environmentValue(L"SystemRoot");
    std::printf("SystemRoot %s, system folder %s, Windows folder %s\n", root ? narrow(*root).c_str() : "(unset)",
        narrow(system).c_str(), narrow(korvane::win32::windowsFolder()).c_str());
    CHECK(root.has_value());
    if (root)
        CHECK(korvane::win32::windowsFolder() == *root);

    // Without the variable, and with one that names no plain folder, the system folder decides.
    SetEnvironmentVariableW(L"SystemRoot", nullptr);
    CHECK(korvane::win32::windowsFolder() == parent);
    SetEnvironmentVariableW(L"SystemRoot", L"..\\elsewhere");
    CHECK(korvane::win32::windowsFolder() == parent);
    SetEnvironmentVariableW(L"SystemRoot", L"Q:\\Other Windows");
    // Differs from the system folder's parent, which shows that a plain absolute value is taken
    // from the variable itself.
    CHECK(korvane::win32::windowsFolder() == L"Q:\\Other Windows");
    // Put back before the PowerShell folder is built, which would otherwise be looked for under
    // Q:.
    if (root)
        SetEnvironmentVariableW(L"SystemRoot", root->c_str());
    // The shell PowerShell lives under on every Windows since Windows 7.
    const std::wstring powershell = korvane::win32::windowsFolder() + L"\\System32\\WindowsPowerShell\\v1.0";
    // Only printed, not checked: a missing folder does not fail the run.
    std::printf("PowerShell folder %s present: %s\n", narrow(powershell).c_str(),
        GetFileAttributesW(powershell.c_str()) != INVALID_FILE_ATTRIBUTES ? "yes" : "no");
}

} // namespace

int main()
{
    // The version the fixture programs carry; it must change together with them.
    const FileVersion stamped { { 9, 0, 0, 17 } };
    // Built by this test's own build from the committed sources, with the toolchain's windres.
    checkProgram(ownFolder() + L"\\version_fixture.exe", stamped);
    // The committed programs the Linux tests read.
    const std::wstring committed = L"" KORVANE_FIXTURES_DIR;
    checkProgram(committed + L"\\with_version_x64.exe", stamped);
    checkProgram(committed + L"\\with_version_x86.exe", stamped);
    checkProgram(committed + L"\\without_version.exe", std::nullopt);

    windowsFolderRule();
    windowsFolderOfThisSystem();

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
