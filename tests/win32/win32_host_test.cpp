// Runs the Windows proctoring host's core against a real desktop (wine's, in the tests): a
// window of our own is put in front, then the three answers are read and printed, and the
// window is taken out of screen captures and given back; then a profile folder is made private
// and its access list read back.

#include "capture_exclusion.h"
#include "owner_only_access.h"
#include "win32_display_affinity.h"
#include "win32_host_core.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace korvane::win32;

namespace {

// Tallied by every CHECK in this file. A failed check does not stop the run, it only shows up
// here; main prints both numbers at the end and makes the exit code from the second.
int passed = 0;
int failed = 0;

// The condition is evaluated once, into ok_, so a check may wrap a call that has an effect, such
// as createEmptyFile. The loop that runs once makes the macro a single statement. A condition with
// a braced list needs parentheses of its own, because the preprocessor would split it at the
// commas between the braces.
#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        const bool ok_ = (condition);                                                                                  \
        (ok_ ? passed : failed) += 1;                                                                                  \
        std::printf("%s: %s (line %d)\n", ok_ ? "PASS" : "FAIL", #condition, __LINE__);                                \
    } while (false)

const wchar_t windowTitleText[] = L"Korvane win32 host test \u00e9t\u00e9";
// The title above as UTF-8, the form the host answers in: U+00E9 becomes the two bytes c3 a9.
// Comparing with it therefore also checks the conversion from wide text. The t after \xa9 is no
// hex digit, so the escape ends there.
const std::string windowTitleUtf8 = "Korvane win32 host test \xc3\xa9t\xc3\xa9";

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Plain char may be signed: the byte c3 would then be negative, fall under 0x20 and be
        // escaped as a control character.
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

// An empty optional leaves its key out instead of writing null. The pid is written unconditionally
// and first, so each later key can bring its own leading comma.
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
        // The text starts as a lone bracket, so a length above 1 means that an entry is already
        // there and a comma is due.
        if (out.size() > 1)
            out += ",";
        out += "{\"pid\":" + std::to_string(app.pid) + ",\"name\":" + jsonString(app.name)
            + ",\"title\":" + jsonString(app.title) + "}";
    }
    return out + "]";
}

// main searches the result for its keys in this order, so moving one here means changing the list
// there. The hypervisor key is written only when there is a name, and main's list leaves it out.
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

// An empty optional is shown as a refusal, both for a request and for a reading. The last return
// catches a value outside the three named ones, for which the switch has no case.
const char* affinityText(std::optional<DisplayAffinity> affinity)
{
    if (!affinity)
        return "refused";
    switch (*affinity) {
    case DisplayAffinity::none:
        return "WDA_NONE";
    case DisplayAffinity::monitor:
        return "WDA_MONITOR";
    case DisplayAffinity::excludeFromCapture:
        return "WDA_EXCLUDEFROMCAPTURE";
    }
    return "unknown";
}

// The system's setter, with every request written down; some affinities can be answered here
// instead, to play a Windows that the test does not run on.
struct RecordingSetter {
    // Grows in step with the list of windows: one entry in each for every request, whether it is
    // answered here or by the system.
    std::vector<DisplayAffinity> asked;
    std::vector<HWND> windows;
    std::vector<std::pair<DisplayAffinity, bool>> answeredHere;

    // The returned function keeps a pointer to this object, so the recorder must stay where it is,
    // and alive, for as long as the function may be called.
    DisplayAffinitySetter setter()
    {
        return [this](HWND__* window, DisplayAffinity affinity) {
            asked.push_back(affinity);
            windows.push_back(window);
            // The first pair that matches decides, and the system is not asked. With {
            // excludeFromCapture, false } the strongest affinity is refused here, while a request
            // for monitor goes on to setDisplayAffinity.
            for (const auto& [known, granted] : answeredHere) {
                if (known == affinity)
                    return granted;
            }
            return setDisplayAffinity(window, affinity);
        };
    }
};

using Affinities = std::vector<DisplayAffinity>;

// The steps run in order on one window, and each expectation builds on what the step before left
// behind. What setCaptureExclusion answers is compared with what displayAffinity reads back, so
// the checks hold on a system that grants the affinities and on one that refuses them.
void checkCaptureExclusion(HWND window)
{
    const std::optional<DisplayAffinity> before = displayAffinity(window);
    std::printf("display affinity at first: %s\n", affinityText(before));
    CHECK(before == DisplayAffinity::none);

    // Whatever the system grants, the strongest affinity is asked for first, and a refusal
    // goes on to the next. Wine 8 refuses both (SetWindowDisplayAffinity is a stub there) and
    // keeps answering WDA_NONE; Windows 10 2004 and later grant the first.
    RecordingSetter system;
    const std::optional<DisplayAffinity> excluded = setCaptureExclusion(window, true, system.setter());
    std::printf("exclusion: %s\n", affinityText(excluded));
    CHECK(!system.asked.empty() && system.asked.front() == DisplayAffinity::excludeFromCapture);
    if (excluded) {
        // A grant ends the search: the affinity asked for last is the one returned, and nothing is
        // requested after it.
        CHECK(system.asked.back() == *excluded);
        CHECK(displayAffinity(window) == excluded);
    } else {
        CHECK((system.asked == Affinities { DisplayAffinity::excludeFromCapture, DisplayAffinity::monitor }));
        CHECK(displayAffinity(window) == before);
    }
    bool ownWindow = true;
    for (const HWND asked : system.windows)
        ownWindow = ownWindow && asked == window;
    CHECK(ownWindow);

    // Emptied so that the next comparison sees only the requests made for the lift.
    system.asked.clear();
    const std::optional<DisplayAffinity> lifted = setCaptureExclusion(window, false, system.setter());
    std::printf("lift: %s\n", affinityText(lifted));
    CHECK((system.asked == Affinities { DisplayAffinity::none }));
    CHECK(!lifted || *lifted == DisplayAffinity::none);
    // A granted lift must read back as its own answer. A refused one leaves what was there: the
    // affinity granted above, or the first reading if the exclusion was refused too. With monitor
    // granted and the lift refused, monitor is expected.
    CHECK(displayAffinity(window) == (lifted ? lifted : excluded ? excluded : before));

    // A Windows 10 before version 2004 that refuses the first affinity and grants the second:
    // the second is asked for on the same window, and is the answer.
    RecordingSetter older;
    // Both requests are answered by the recorder, so the real window keeps its affinity during
    // this step, whatever the answer says.
    older.answeredHere = { { DisplayAffinity::excludeFromCapture, false }, { DisplayAffinity::monitor, true } };
    const std::optional<DisplayAffinity> fallback = setCaptureExclusion(window, true, older.setter());
    std::printf("exclusion where only WDA_MONITOR is granted: %s\n", affinityText(fallback));
    CHECK((older.asked == Affinities { DisplayAffinity::excludeFromCapture, DisplayAffinity::monitor }));
    CHECK(older.windows.size() == 2 && older.windows[0] == window && older.windows[1] == window);
    CHECK(fallback == DisplayAffinity::monitor);

    // The same refusal of the first, with the system itself answering for the second.
    const std::optional<DisplayAffinity> current = displayAffinity(window);
    RecordingSetter olderHere;
    olderHere.answeredHere = { { DisplayAffinity::excludeFromCapture, false } };
    const std::optional<DisplayAffinity> monitorOnly = setCaptureExclusion(window, true, olderHere.setter());
    std::printf("exclusion with WDA_MONITOR left to the system: %s\n", affinityText(monitorOnly));
    CHECK((olderHere.asked == Affinities { DisplayAffinity::excludeFromCapture, DisplayAffinity::monitor }));
    CHECK(!monitorOnly || *monitorOnly == DisplayAffinity::monitor);
    // Here the request for monitor does reach the system, so the reading must follow its answer:
    // the new affinity if it was granted, otherwise the one read just before.
    CHECK(displayAffinity(window) == (monitorOnly ? monitorOnly : current));
    setCaptureExclusion(window, false, setDisplayAffinity);

    // No window: refused, and nothing to read.
    CHECK(!setCaptureExclusion(nullptr, true, setDisplayAffinity).has_value());
    CHECK(!displayAffinity(nullptr).has_value());
}

// Folds only the ASCII letters, enough for program names such as WIN32_HOST_TEST.EXE. Other bytes
// must match exactly, so an accented letter in UTF-8 differs from its capital.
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

// The sizes are compared first: for a text shorter than the ending the unsigned subtraction would
// wrap around and substr would throw.
bool endsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && equalsNoCase(text.substr(text.size() - end.size()), end);
}

// CREATE_NEW fails if the file exists, so success means that it was made just now, with the access
// its folder gives at this moment. The handle shares nothing and is closed at once, so that later
// steps can open or delete the file.
bool createEmptyFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Serves for printing and also for comparing two lists as text, so the order of the entries counts
// as well as their content.
std::string describe(const AccessList& list)
{
    std::string out = list.isProtected ? "protected:" : "inheriting:";
    for (const AccessEntry& entry : list.entries) {
        // Two numbers of eight hex digits with their labels take 33 characters and a terminator,
        // which fits.
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, " mask 0x%lx flags 0x%x", entry.mask, unsigned(entry.flags));
        out += std::string(" [") + (entry.allows ? "allow " : "other ") + entry.sid + numbers + "]";
    }
    return out;
}

enum class Origin {
    own, // the object's own entries, handed down to what it holds
    inherited,
    unknown, // wine tells no origin on files
};

// Exactly the owner and the system account, each with full control, through entries of the
// origin asked for.
bool ownerAndSystemOnly(const AccessList& list, const SidText& user, Origin origin)
{
    // One flag hands an entry down to files, the other to subfolders; an entry of the folder's own
    // must carry both to cover whatever is created inside.
    constexpr unsigned char handedDown = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    bool userSeen = false;
    bool systemSeen = false;
    for (const AccessEntry& entry : list.entries) {
        // All bits of full control must be present, and further bits do no harm. An entry that
        // does not allow, or allows less, fails the whole list.
        if (!entry.allows || (entry.mask & FILE_ALL_ACCESS) != FILE_ALL_ACCESS)
            return false;
        if (origin == Origin::own && (entry.flags & handedDown) != handedDown)
            return false;
        if (origin == Origin::inherited && (entry.flags & INHERITED_ACE) == 0)
            return false;
        if (entry.sid == user)
            userSeen = true;
        else if (entry.sid == localSystemSid)
            systemSeen = true;
        else
            return false;
    }
    // Any third account has already failed the list above. An empty list fails here, as neither
    // account was seen; a second entry for one of the two is accepted.
    return userSeen && systemSeen;
}

// Wine keeps no access lists of its own: it turns them into the Unix mode of the file and back,
// so it never reports a list as protected, and makes new files with the Unix umask whatever
// their folder hands down.
bool underWine()
{
    // Only looks up a module that is already loaded and takes no reference, so there is nothing to
    // release. The export looked for exists in wine's ntdll and not in that of Windows.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The order matters: one file is made before restrictToOwner and one after it, so the first shows
// whether existing content is reached and the second whether new content inherits.
void checkOwnerOnlyFolder()
{
    const std::optional<SidText> user = currentUserSid();
    std::printf("current user: %s\n", user ? user->c_str() : "unknown");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    CHECK(user && user->rfind("S-1-5-", 0) == 0);
    if (!user)
        return;
    const bool wine = underWine();

    wchar_t temp[MAX_PATH + 1] = {};
    CHECK(GetTempPathW(MAX_PATH + 1, temp) > 0);
    // The temp path ends with a backslash, so none is added. The process id keeps runs at the same
    // time out of each other's folder.
    const std::wstring folder = std::wstring(temp) + L"korvane-profile-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring olderFile = folder + L"\\preferences.sqlite";
    const std::wstring newerFile = folder + L"\\preferences.sqlite-wal";
    CHECK(CreateDirectoryW(folder.c_str(), nullptr) != FALSE);
    // A file of an older version, made before the folder was private.
    CHECK(createEmptyFile(olderFile));
    // Printed for comparison only: what the temp folder hands down differs between systems, so
    // nothing is expected of it.
    const std::optional<AccessList> before = accessList(folder);
    std::printf("profile folder at first: %s\n", before ? describe(*before).c_str() : "unreadable");

    const unsigned long status = restrictToOwner(folder);
    std::printf("restrictToOwner: %lu\n", status);
    CHECK(status == 0);
    CHECK(createEmptyFile(newerFile));

    // The folder must hold entries of its own that are handed down, and be cut off from its
    // parent's, or the parent's entries would still apply. The second half is not asked for under
    // wine.
    const std::optional<AccessList> after = accessList(folder);
    std::printf("profile folder: %s\n", after ? describe(*after).c_str() : "unreadable");
    CHECK(after && ownerAndSystemOnly(*after, *user, Origin::own));
    CHECK(after && (wine || after->isProtected));
    // The file itself must not be protected: its access has to come from the folder, as inherited
    // entries. Under wine only the accounts and their rights are compared.
    const std::optional<AccessList> older = accessList(olderFile);
    std::printf("file made before: %s\n", older ? describe(*older).c_str() : "unreadable");
    CHECK(
        older && !older->isProtected && ownerAndSystemOnly(*older, *user, wine ? Origin::unknown : Origin::inherited));
    const std::optional<AccessList> newer = accessList(newerFile);
    std::printf(
        "file made after: %s%s\n", newer ? describe(*newer).c_str() : "unreadable", wine ? " (wine: not checked)" : "");
    CHECK(wine || (newer && ownerAndSystemOnly(*newer, *user, Origin::inherited)));

    // Once more changes nothing, as at every start.
    CHECK(restrictToOwner(folder) == 0);
    const std::optional<AccessList> again = accessList(folder);
    CHECK(again && after && describe(*again) == describe(*after));

    CHECK(restrictToOwner(folder + L"\\missing") == ERROR_FILE_NOT_FOUND);

    // The files go first, since RemoveDirectoryW removes only an empty folder.
    DeleteFileW(olderFile.c_str());
    DeleteFileW(newerFile.c_str());
    RemoveDirectoryW(folder.c_str());
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles what is waiting and returns: unlike GetMessageW, PeekMessageW does not block on an empty
// queue. The null window takes in all windows of this thread.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Returns null if the class or the window cannot be made. A window that never gets the focus is
// still returned, and the foreground checks in main then report it.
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
        // The window belongs to this thread, so its messages must be handled while waiting. 500
        // rounds of 10 ms make roughly five seconds before the wait is given up.
        pumpMessages();
        Sleep(10);
    }
    pumpMessages();
    return window;
}

} // namespace

// The test window stays open until the end, because the foreground answer, the list of apps and
// the affinity checks all depend on it. Without it the run stops early with a failure.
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
        // An empty optional is unequal to any string, so this also fails when no title was read.
        CHECK(foreground->title == windowTitleUtf8);
        CHECK(
            foreground->path && foreground->processName && endsWithNoCase(*foreground->path, *foreground->processName));
    }

    const std::vector<RunningApp> apps = runningApps();
    std::printf("listRunningApps: %s\n", toJson(apps).c_str());
    CHECK(!apps.empty() && apps.size() <= maxRunningApps);
    // This process shows a single window, so it must be listed exactly once: 0 would mean it was
    // missed, 2 that it was repeated.
    int ownEntries = 0;
    // One UTF-16 unit takes at most three bytes in UTF-8, and a surrogate pair four for its two
    // units, so a text of n units never exceeds 3 * n bytes.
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
        // Each search starts where the key before was found, so a key that stands earlier in the
        // text is missed and the order fails. After a miss the position stays, and the result
        // remains false.
        std::size_t previous = 0;
        bool ordered = true;
        for (const std::string_view key : keys) {
            const std::size_t at = reportJson.find(key, previous);
            ordered = ordered && at != std::string::npos;
            previous = at == std::string::npos ? previous : at;
        }
        CHECK(ordered);
        CHECK(reportJson.back() == '}');
        // A hypervisor may be named only in a report that also says virtual machine; the reverse
        // is not required.
        CHECK(!report->hypervisor || report->isVirtualMachine);
        CHECK(report->vendor.size() <= 128 * 3 && report->product.size() <= 128 * 3
            && report->boardVendor.size() <= 128 * 3);
        bool flagNamed = false;
        bool indicatorsText = true;
        for (const std::string& indicator : report->indicators) {
            flagNamed = flagNamed || indicator == "cpuid: hypervisor flag";
            indicatorsText = indicatorsText && !indicator.empty();
        }
        // Holds in both directions: the indicator must be listed when the flag is set and be
        // absent when it is not.
        CHECK(flagNamed == report->hypervisorFlag);
        CHECK(indicatorsText);
        // Wine's desktop is the local X display, never a Remote Desktop session.
        CHECK(!report->remoteSession);
    }

    checkCaptureExclusion(window);
    checkOwnerOnlyFolder();

    DestroyWindow(window);
    pumpMessages();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
