#pragma once

#include <string>

namespace korvane::win32 {

// The Windows folder (such as "C:\Windows"), where the system's own programs live: the
// SystemRoot variable when it names an absolute folder on a drive, otherwise the parent of the
// system folder that Windows reports, and "C:\Windows" when neither answers.
std::wstring windowsFolder();

// The rule itself, for a given SystemRoot value and system folder (either may be empty).
std::wstring windowsFolderFrom(const std::wstring& systemRoot, const std::wstring& systemDirectory);

} // namespace korvane::win32
