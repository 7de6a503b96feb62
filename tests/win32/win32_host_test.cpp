// Runs the Windows proctoring host's core against a real desktop (wine's, in the tests): a
// window of our own is put in front, then the three answers are read and printed.

#include "win32_host_core.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

using namespace korvane::win32;

namespace {

int passed = 0;
int failed = 0;

#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        const bool ok_ = (condition);                                                                                  \
        (ok_ ? passed : failed) += 1;                                                                                  \
        std::printf("%s: %s (line %d)\n", ok_ ? "PASS" : "FAIL", #condition, __LINE__);                                \
    } while (false)

const wchar_t windowTitleText[] = L"Korvane win32 host test \u00e9t\u00e9";
const std::string windowTitleUtf8 = "Korvane win32 host test \xc3\xa9t\xc3\xa9";

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(byte));
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

std::string toJson(const ForegroundWindow& window)
{
    std::string out = "{\"pid\":" + std::to_string(window.pid);
    if (window.processName)
        out += ",\"processName\":" + jsonString(*window.processName);
    if (window.title)
        out += ",\"title\":" + jsonString(*window.title);
    if (window.path)
        out += ",\"path\":" + jsonString(*window.path);
    return out + "}";
}

std::string toJson(const std::vector<RunningApp>& apps)
{
    std::string out = "[";
    for (const RunningApp& app : apps) {
        if (out.size() > 1)
            out += ",";
        out += "{\"pid\":" + std::to_string(app.pid) + ",\"name\":" + jsonString(app.name)
            + ",\"title\":" + jsonString(app.title) + "}";
    }
    return out + "]";
}

std::string toJson(const VirtualizationReport& report)
{
    std::string out = std::string("{\"isVirtualMachine\":") + (report.isVirtualMachine ? "true" : "false")
        + ",\"hypervisorFlag\":" + (report.hypervisorFlag ? "true" : "false")
        + ",\"vendor\":" + jsonString(report.vendor) + ",\"product\":" + jsonString(report.product)
        + ",\"boardVendor\":" + jsonString(report.boardVendor);
    if (report.hypervisor)
        out += ",\"hypervisor\":" + jsonString(*report.hypervisor);
    out += ",\"indicators\":[";
    for (std::size_t at = 0; at < report.indicators.size(); ++at) {
        if (at > 0)
            out += ',';
        out += jsonString(report.indicators[at]);
    }
    return out + "],\"remoteSession\":" + (report.remoteSession ? "true" : "false") + "}";
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t at = 0; at < a.size(); ++at) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[at]) != lower(b[at]))
            return false;
    }
    return true;
}

bool endsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && equalsNoCase(text.substr(text.size() - end.size()), end);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND showTestWindow()
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KorvaneWin32HostTest";
    if (RegisterClassW(&windowClass) == 0)
        return nullptr;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, windowTitleText, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
        40, 320, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return nullptr;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    // The window manager takes a moment to hand over the focus; wait for it, within reason.
    for (int round = 0; round < 500 && GetForegroundWindow() != window; ++round) {
        pumpMessages();
        Sleep(10);
    }
    pumpMessages();
    return window;
}

} // namespace

int main()
{
    const DWORD ownPid = GetCurrentProcessId();
    HWND window = showTestWindow();
    CHECK(window != nullptr);
    if (window == nullptr) {
        std::printf("%d passed, %d failed\n", passed, failed);
        return 1;
    }

    const std::optional<ForegroundWindow> foreground = foregroundWindow();
    std::printf("getForeground: %s\n", foreground ? toJson(*foreground).c_str() : "nothing");
    CHECK(foreground.has_value());
    if (foreground) {
        CHECK(foreground->pid == ownPid);
        CHECK(foreground->processName && equalsNoCase(*foreground->processName, "win32_host_test.exe"));
        CHECK(foreground->title == windowTitleUtf8);
        CHECK(
            foreground->path && foreground->processName && endsWithNoCase(*foreground->path, *foreground->processName));
    }

    const std::vector<RunningApp> apps = runningApps();
    std::printf("listRunningApps: %s\n", toJson(apps).c_str());
    CHECK(!apps.empty() && apps.size() <= maxRunningApps);
    int ownEntries = 0;
    bool bounded = true;
    for (const RunningApp& app : apps) {
        if (app.pid == ownPid) {
            ++ownEntries;
            CHECK(app.title == windowTitleUtf8);
            CHECK(equalsNoCase(app.name, "win32_host_test.exe"));
        }
        // Bytes bound the code units from above.
        bounded
            = bounded && !app.title.empty() && app.title.size() <= titleChars * 3 && app.name.size() <= nameChars * 3;
    }
    CHECK(ownEntries == 1);
    CHECK(bounded);

    const std::optional<VirtualizationReport> report = virtualizationReport();
    const std::string reportJson = report ? toJson(*report) : std::string("nothing");
    std::printf("getVirtualization: %s\n", reportJson.c_str());
    CHECK(report.has_value());
    if (report) {
        // The shape the client forwards: the keys in this order, each of its kind.
        const std::string_view keys[] = { "{\"isVirtualMachine\":", ",\"hypervisorFlag\":", ",\"vendor\":\"",
            ",\"product\":\"", ",\"boardVendor\":\"", ",\"indicators\":[", "],\"remoteSession\":" };
        std::size_t previous = 0;
        bool ordered = true;
        for (const std::string_view key : keys) {
            const std::size_t at = reportJson.find(key, previous);
            ordered = ordered && at != std::string::npos;
            previous = at == std::string::npos ? previous : at;
        }
        CHECK(ordered);
        CHECK(reportJson.back() == '}');
        CHECK(!report->hypervisor || report->isVirtualMachine);
        CHECK(report->vendor.size() <= 128 * 3 && report->product.size() <= 128 * 3
            && report->boardVendor.size() <= 128 * 3);
        bool flagNamed = false;
        bool indicatorsText = true;
        for (const std::string& indicator : report->indicators) {
            flagNamed = flagNamed || indicator == "cpuid: hypervisor flag";
            indicatorsText = indicatorsText && !indicator.empty();
        }
        CHECK(flagNamed == report->hypervisorFlag);
        CHECK(indicatorsText);
        // Wine's desktop is the local X display, never a Remote Desktop session.
        CHECK(!report->remoteSession);
    }

    DestroyWindow(window);
    pumpMessages();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
