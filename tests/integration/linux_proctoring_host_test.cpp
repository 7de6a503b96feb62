/*
 * Checks LinuxProctoringHost by the JSON it answers and the ProctoringHostError it throws. A test
 * fills temporary directories that stand in for the proc and DMI trees, starts an X server of its
 * own if it needs windows, then builds a host on them and asks by method name through invoke. Each
 * test makes its own trees and host, so the process environment is the one state they share, and
 * ScopedEnvironment puts that back. Tests that need an X server are skipped when it does not
 * start, and the last test asks the real machine.
 */
#include "platform/linux/linux_proctoring_host.h"

#include "fake_system_tree.h"
#include "own_x_server.h"
#include "support/wait_for.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using korvane::LinuxProctoringHost;
using korvane::ProctoringHostError;
using korvane::test::addProcess;
using korvane::test::OwnXServer;
using korvane::test::writeFile;
using Json = nlohmann::ordered_json;

namespace {

// No X server listens there, so a host pointed at it has no display, whatever DISPLAY says.
const QByteArray noDisplay(":4093");

// Turns the host's pending answer into a plain value by waiting for it. A refused call comes out
// of here as a ProctoringHostError, which is what lets the tests wrap this one call in
// QVERIFY_THROWS_EXCEPTION.
Json invoke(LinuxProctoringHost& host, const char* method)
{
    return korvane::test::waitFor(host.invoke(QString::fromLatin1(method)));
}

// Keeps the order of the answer, so comparing with a list of pids checks the sorting too. An entry
// without "pid" makes at() throw rather than being passed over.
std::vector<qint64> pidsOf(const Json& apps)
{
    std::vector<qint64> pids;
    for (const Json& app : apps)
        pids.push_back(app.at("pid").get<qint64>());
    return pids;
}

// Sets an environment variable, or removes it, for as long as it lives.
class ScopedEnvironment {
public:
    // The members are initialized before the body runs, so the old value is read before it is
    // overwritten. A null QByteArray() means "remove the variable", while an empty but non-null
    // value would set it to an empty string.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : _name(name)
        , _had(qEnvironmentVariableIsSet(name))
        , _previous(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // _had tells a variable that was set to an empty string from one that was not set at all,
        // and each goes back to what it was. Nested guards on the same name unwind correctly
        // because locals are destroyed in reverse order.
        if (_had)
            qputenv(_name, _previous);
        else
            qunsetenv(_name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* _name;
    bool _had;
    QByteArray _previous;
};

} // namespace

// The host's answers: from fake trees, from an X server of the test's own, and from this machine.
class LinuxProctoringHostTest : public QObject {
    Q_OBJECT

private slots:

    void virtualizationOfAGuest()
    {
        QTemporaryDir dmi;
        QTemporaryDir proc;
        writeFile(dmi.path(), QStringLiteral("sys_vendor"), "innotek GmbH\n");
        writeFile(dmi.path(), QStringLiteral("product_name"), "VirtualBox\n");
        writeFile(proc.path(), QStringLiteral("cpuinfo"), "processor : 0\nflags : fpu hypervisor\n");
        // The first root is the proc tree, the second the DMI directory.
        LinuxProctoringHost host({ proc.path(), dmi.path() }, noDisplay);

        // ordered_json keeps keys in the order they were parsed, so comparing the dumps also fixes
        // the order of the keys. No board_vendor file was written, hence the empty "boardVendor",
        // which leaves no entry in the indicators.
        const Json expected = Json::parse(std::string("{\"isVirtualMachine\":true,\"hypervisorFlag\":true,"
                                                      "\"vendor\":\"innotek GmbH\",\"product\":\"VirtualBox\","
                                                      "\"boardVendor\":\"\",\"hypervisor\":\"VirtualBox\","
                                                      "\"indicators\":[\"cpuinfo: hypervisor flag\","
                                                      "\"dmi sys_vendor: innotek GmbH\","
                                                      "\"dmi product_name: VirtualBox\"],"
                                                      "\"remoteSession\":false}"));
        QCOMPARE(invoke(host, "getVirtualization").dump(), expected.dump());
    }

    void virtualizationOfRealHardware()
    {
        QTemporaryDir dmi;
        QTemporaryDir proc;
        writeFile(dmi.path(), QStringLiteral("sys_vendor"), "LENOVO\n");
        writeFile(dmi.path(), QStringLiteral("product_name"), "20XW0055FR\n");
        writeFile(dmi.path(), QStringLiteral("board_vendor"), "LENOVO\n");
        writeFile(proc.path(), QStringLiteral("cpuinfo"), "processor : 0\nflags : fpu vme\n");
        LinuxProctoringHost host({ proc.path(), dmi.path() }, noDisplay);
        const Json report = invoke(host, "getVirtualization");
        QCOMPARE(report.at("isVirtualMachine"), false);
        QCOMPARE(report.at("hypervisorFlag"), false);
        QCOMPARE(report.at("vendor"), "LENOVO");
        // The key is left out entirely on real hardware, not sent as an empty string.
        QVERIFY(!report.contains("hypervisor"));
        QCOMPARE(report.at("indicators"), Json::array());
        QCOMPARE(report.at("remoteSession"), false);
    }

    void virtualizationFromWhatCanBeRead()
    {
        QTemporaryDir proc;
        QTemporaryDir empty;
        // filePath() only builds the name and nothing creates it, so this root is a directory that
        // does not exist.
        const QString missing = empty.filePath(QStringLiteral("missing"));
        // Containers and ARM boards have no firmware strings: the CPU alone still answers.
        writeFile(proc.path(), QStringLiteral("cpuinfo"), "flags : hypervisor\n");
        LinuxProctoringHost cpuOnly({ proc.path(), missing }, noDisplay);
        const Json report = invoke(cpuOnly, "getVirtualization");
        QCOMPARE(report.at("isVirtualMachine"), true);
        QCOMPARE(report.at("vendor"), "");

        // Nothing read at all is no answer, not a claim of real hardware.
        LinuxProctoringHost nothing({ missing, missing }, noDisplay);
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(nothing, "getVirtualization"));
    }

    void withoutADisplay()
    {
        QTemporaryDir proc;
        addProcess(proc.path(), 1, "init");
        // This process is the one that must not come back in the list: 1 and 812 are expected
        // below, 2 is not.
        addProcess(proc.path(), 2, "kthreadd", 'S', true);
        addProcess(proc.path(), 812, "code");
        LinuxProctoringHost host({ proc.path(), proc.path() }, noDisplay);

        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getForeground"));
        // The list needs no display: it falls back to the process tree, and its entries then have
        // no "title" key.
        const Json apps = invoke(host, "listRunningApps");
        QCOMPARE(apps.dump(), std::string("[{\"pid\":1,\"name\":\"init\"},{\"pid\":812,\"name\":\"code\"}]"));
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getClipboard"));
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getforeground"));

        // A proc tree without a single process is an error, not an empty list.
        QTemporaryDir empty;
        LinuxProctoringHost blind({ empty.path(), empty.path() }, noDisplay);
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(blind, "listRunningApps"));
    }

    // The X code against a real X server, with the test writing what a window manager would.
    void windowsOfAnXServer()
    {
        OwnXServer x;
        // start() returns an empty string on success and otherwise the reason, which becomes the
        // skip message.
        if (const QString problem = x.start(); !problem.isEmpty())
            QSKIP(qPrintable(problem));

        QTemporaryDir proc;
        addProcess(proc.path(), 4100, "firefox-esr");
        addProcess(proc.path(), 4200, "xterm");
        // Has no window, so it tells the two sources apart: 900 appears when the processes are
        // listed and must vanish once a window list is published.
        addProcess(proc.path(), 900, "should-not-be-listed");
        LinuxProctoringHost host({ proc.path(), proc.path() }, x.display);

        // Without a window manager nothing is published: no foreground, and the processes instead.
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getForeground"));
        // The processes were added as 4100, 4200, 900 and are expected in ascending order.
        QCOMPARE(pidsOf(invoke(host, "listRunningApps")), (std::vector<qint64> { 900, 4100, 4200 }));

        const xcb_atom_t utf8 = x.atom("UTF8_STRING");
        const xcb_window_t browser = x.createWindow();
        x.setCardinal(browser, "_NET_WM_PID", 4100);
        // The title ends in a newline and a byte that is not valid UTF-8. The answer must hold a
        // space and U+FFFD (ef bf bd) in their place, as dump() throws on invalid UTF-8.
        x.setText(browser, "_NET_WM_NAME", utf8, "Examen \xe2\x80\x94 \xc3\x89l\xc3\xa8ve\n\xff");
        // A second window of pid 4100, without a title and listed ahead of the browser. The
        // process must still appear once, with the title of the window that has one.
        const xcb_window_t browserDialog = x.createWindow();
        x.setCardinal(browserDialog, "_NET_WM_PID", 4100);
        const xcb_window_t terminal = x.createWindow();
        x.setCardinal(terminal, "_NET_WM_PID", 4200);
        // Only the older WM_NAME is set here, with type STRING, which is Latin-1: e9 must come out
        // as the UTF-8 pair c3 a9.
        x.setText(terminal, "WM_NAME", XCB_ATOM_STRING, "caf\xe9");
        const xcb_window_t unnamed = x.createWindow();
        const xcb_window_t forged = x.createWindow();
        // Any client can write any number in _NET_WM_PID. This pid has no entry in the proc tree,
        // so the window must not be listed.
        x.setCardinal(forged, "_NET_WM_PID", 0x7fffffff);
        const xcb_window_t closed = x.createWindow();
        x.setCardinal(closed, "_NET_WM_PID", 4300);
        // Destroyed before the list is published, so the list names a window that no longer
        // exists.
        x.destroyWindow(closed);
        // Of these six windows, two entries remain: unnamed has no pid, closed is gone, forged
        // matches no process, and the dialog and the browser share 4100.
        x.setRootWindows("_NET_CLIENT_LIST", { browserDialog, unnamed, closed, forged, terminal, browser });
        x.setRootWindows("_NET_ACTIVE_WINDOW", { browser });
        // The host must not ask before the server has handled these changes, so each batch of them
        // ends with a sync.
        x.sync();

        const Json foreground = invoke(host, "getForeground");
        QCOMPARE(foreground.dump(),
            std::string("{\"pid\":4100,\"processName\":\"firefox-esr\",\"title\":\"Examen \xe2\x80\x94 "
                        "\xc3\x89l\xc3\xa8ve \xef\xbf\xbd\"}"));

        const Json apps = invoke(host, "listRunningApps");
        QCOMPARE(apps.dump(),
            std::string("[{\"pid\":4100,\"name\":\"firefox-esr\",\"title\":\"Examen \xe2\x80\x94 "
                        "\xc3\x89l\xc3\xa8ve \xef\xbf\xbd\"},"
                        "{\"pid\":4200,\"name\":\"xterm\",\"title\":\"caf\xc3\xa9\"}]"));

        // The desktop has the focus, or a window that names no process.
        x.setRootWindows("_NET_ACTIVE_WINDOW", { XCB_WINDOW_NONE });
        x.sync();
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getForeground"));
        x.setRootWindows("_NET_ACTIVE_WINDOW", { unnamed });
        x.sync();
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getForeground"));
        x.setRootWindows("_NET_ACTIVE_WINDOW", { closed });
        x.sync();
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getForeground"));
        x.setRootWindows("_NET_ACTIVE_WINDOW", { terminal });
        x.sync();
        QCOMPARE(invoke(host, "getForeground").at("pid"), 4200);

        // The window manager quit: back to the processes.
        x.deleteRootProperty("_NET_CLIENT_LIST");
        x.sync();
        QCOMPARE(pidsOf(invoke(host, "listRunningApps")), (std::vector<qint64> { 900, 4100, 4200 }));
    }

    void serverThatGoesAway()
    {
        QTemporaryDir proc;
        addProcess(proc.path(), 4100, "firefox-esr");
        // Declared outside the block so that the host outlives the server, and after proc so that
        // it is destroyed before its tree.
        std::unique_ptr<LinuxProctoringHost> host;
        {
            OwnXServer x;
            if (const QString problem = x.start(); !problem.isEmpty())
                QSKIP(qPrintable(problem));
            // Roots is spelled out because make_unique cannot forward a bare braced list.
            host = std::make_unique<LinuxProctoringHost>(
                LinuxProctoringHost::Roots { proc.path(), proc.path() }, x.display);
            const xcb_window_t window = x.createWindow();
            x.setCardinal(window, "_NET_WM_PID", 4100);
            x.setRootWindows("_NET_ACTIVE_WINDOW", { window });
            x.sync();
            // This answer shows the host did reach the server, so the failure after the block
            // comes from losing it.
            QCOMPARE(invoke(*host, "getForeground").at("pid"), 4100);
        }
        QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(*host, "getForeground"));
        // Losing the server costs the foreground but not the list, which comes from the processes
        // again.
        QCOMPARE(pidsOf(invoke(*host, "listRunningApps")), (std::vector<qint64> { 4100 }));
    }

    void waylandSessionKeepsTheFocusToItself()
    {
        OwnXServer x;
        if (const QString problem = x.start(); !problem.isEmpty())
            QSKIP(qPrintable(problem));
        QTemporaryDir proc;
        addProcess(proc.path(), 4100, "firefox-esr");
        addProcess(proc.path(), 4200, "gnome-shell");
        const xcb_window_t window = x.createWindow();
        x.setCardinal(window, "_NET_WM_PID", 4100);
        x.setRootWindows("_NET_CLIENT_LIST", { window });
        x.setRootWindows("_NET_ACTIVE_WINDOW", { window });
        x.sync();

        // The hosts below are built without a display argument, so they depend on the environment;
        // the guards must be in place before each host is built.
        const ScopedEnvironment display("DISPLAY", x.display);
        // Cleared so that a Wayland session on the machine running the test cannot decide the
        // cases below; each case then sets at most one of the two Wayland variables.
        const ScopedEnvironment sessionType("XDG_SESSION_TYPE", QByteArray());
        {
            // XWayland's view: the active window is the last X program, whatever has the focus.
            const ScopedEnvironment wayland("WAYLAND_DISPLAY", "wayland-0");
            LinuxProctoringHost host({ proc.path(), proc.path() });
            QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getForeground"));
            // The X server does publish a window list with 4100 alone; 4200 in the answer shows it
            // was set aside for the processes.
            QCOMPARE(pidsOf(invoke(host, "listRunningApps")), (std::vector<qint64> { 4100, 4200 }));
        }
        {
            const ScopedEnvironment wayland("WAYLAND_DISPLAY", QByteArray());
            // The session type alone must be enough, with WAYLAND_DISPLAY removed.
            const ScopedEnvironment waylandSession("XDG_SESSION_TYPE", "wayland");
            LinuxProctoringHost host({ proc.path(), proc.path() });
            QVERIFY_THROWS_EXCEPTION(ProctoringHostError, invoke(host, "getForeground"));
        }
        // With neither variable set, the same X server and the same properties are believed again,
        // and 4200, which has no window, drops out of the list.
        const ScopedEnvironment wayland("WAYLAND_DISPLAY", QByteArray());
        LinuxProctoringHost host({ proc.path(), proc.path() });
        QCOMPARE(invoke(host, "getForeground").at("pid"), 4100);
        QCOMPARE(pidsOf(invoke(host, "listRunningApps")), (std::vector<qint64> { 4100 }));
    }

    // The real machine: whatever it is, every answer has its shape or is no answer.
    void thisMachine()
    {
        LinuxProctoringHost host;
        try {
            const Json report = invoke(host, "getVirtualization");
            QVERIFY(report.at("isVirtualMachine").is_boolean());
            QVERIFY(report.at("indicators").is_array());
            // Linux cannot tell a remote session from a local one, and claims none.
            QCOMPARE(report.at("remoteSession"), false);
            qInfo("virtualization: %s", report.dump().c_str());
        } catch (const ProctoringHostError& error) {
            qInfo("no virtualization report: %s", error.what());
        }

        // Outside any try on purpose: unlike the other two answers, this one is required on every
        // machine, and an exception fails the test.
        const Json apps = invoke(host, "listRunningApps");
        QVERIFY(!apps.empty());
        QVERIFY(apps.size() <= LinuxProctoringHost::maxRunningApps);
        for (const Json& app : apps) {
            QVERIFY(app.at("pid").is_number_integer());
            QVERIFY(app.at("name").is_string());
        }
        qInfo("running apps: %zu, first %s", apps.size(), apps.front().dump().c_str());

        // The checks above have already run by now; the skip only leaves out the foreground.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("No X display: the foreground window cannot be asked for");
        // Answered only in an X11 session with a window manager; elsewhere no answer is right.
        try {
            const Json foreground = invoke(host, "getForeground");
            QVERIFY(foreground.at("pid").is_number_integer());
            QVERIFY(foreground.at("pid").get<qint64>() > 0);
            qInfo("foreground: %s", foreground.dump().c_str());
        } catch (const ProctoringHostError& error) {
            // A display without a window manager, or with the desktop focused.
            qInfo("no foreground: %s", error.what());
        }
    }
};

// The guiless main creates a QCoreApplication, so the tests start on a machine without a display.
// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(LinuxProctoringHostTest)
#include "linux_proctoring_host_test.moc"
