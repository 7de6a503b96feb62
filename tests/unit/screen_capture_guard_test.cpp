// The Windows screen capture guard's choice of affinity and its level, with the system's setter
// replaced by one that grants what each case says. The real SetWindowDisplayAffinity runs under
// wine (tests/win32).

#include "platform/windows/capture_exclusion.h"
#include "platform/windows/windows_screen_capture_guard.h"
#include "support/console_capture.h"

#include <QWindow>
#include <QtTest>

#include <memory>
#include <set>
#include <vector>

using namespace korvane;
using win32::DisplayAffinity;
using Level = ScreenCaptureGuard::Level;
using Affinities = std::vector<DisplayAffinity>;

Q_DECLARE_METATYPE(Affinities)
Q_DECLARE_METATYPE(ScreenCaptureGuard::Level)

namespace {

// Grants the affinities it is told to and records every request.
struct SystemStandIn {
    std::set<DisplayAffinity> granted;
    Affinities asked;
    std::vector<HWND__*> windows;

    win32::DisplayAffinitySetter setter()
    {
        return [this](HWND__* window, DisplayAffinity affinity) {
            asked.push_back(affinity);
            windows.push_back(window);
            return granted.count(affinity) != 0;
        };
    }
};

const std::set<DisplayAffinity> everything
    = { DisplayAffinity::none, DisplayAffinity::monitor, DisplayAffinity::excludeFromCapture };

} // namespace

class ScreenCaptureGuardTest : public QObject {
    Q_OBJECT

private slots:
    void exclusion_data()
    {
        QTest::addColumn<Affinities>("granted");
        QTest::addColumn<Affinities>("asked");
        QTest::addColumn<Level>("level");
        QTest::addColumn<bool>("complains");

        const auto exclude = DisplayAffinity::excludeFromCapture;
        const auto monitor = DisplayAffinity::monitor;
        QTest::newRow("left out of captures")
            << Affinities { exclude, monitor } << Affinities { exclude } << Level::excluded << false;
        QTest::newRow("older Windows 10: blacked out")
            << Affinities { monitor } << Affinities { exclude, monitor } << Level::blackedOut << false;
        QTest::newRow("refused (wine, no composition)")
            << Affinities {} << Affinities { exclude, monitor } << Level::none << true;
    }

    void exclusion()
    {
        QFETCH(Affinities, granted);
        QWindow window;
        SystemStandIn system;
        system.granted.insert(granted.begin(), granted.end());
        WindowsScreenCaptureGuard guard(&window, system.setter());
        QCOMPARE(guard.level(), Level::none);

        test::ConsoleCapture console;
        guard.setExcluded(true);
        QTEST(system.asked, "asked");
        QTEST(guard.level(), "level");
        QTEST(!console.lines.isEmpty(), "complains");
        // The handle the system is given is the window's own.
        for (HWND__* handle : system.windows)
            QCOMPARE(reinterpret_cast<WId>(handle), window.winId());

        // Lifting it gives the window back to captures, whatever level it had reached.
        system.granted = everything;
        system.asked.clear();
        guard.setExcluded(false);
        QCOMPARE(system.asked, Affinities { DisplayAffinity::none });
        QCOMPARE(guard.level(), Level::none);
    }

    // A lift the system refuses leaves the window as it was, and the level says so.
    void refusedLiftKeepsTheLevel()
    {
        QWindow window;
        SystemStandIn system;
        system.granted = { DisplayAffinity::monitor };
        WindowsScreenCaptureGuard guard(&window, system.setter());
        guard.setExcluded(true);
        QCOMPARE(guard.level(), Level::blackedOut);

        test::ConsoleCapture console;
        guard.setExcluded(false);
        QCOMPARE(guard.level(), Level::blackedOut);
        QCOMPARE(console.lines.size(), 1);

        // Asking again once the system agrees works.
        system.granted = everything;
        guard.setExcluded(false);
        QCOMPARE(guard.level(), Level::none);
        guard.setExcluded(true);
        QCOMPARE(guard.level(), Level::excluded);
    }

    void windowGoneAsksNothing()
    {
        SystemStandIn system;
        system.granted = everything;
        auto window = std::make_unique<QWindow>();
        WindowsScreenCaptureGuard guard(window.get(), system.setter());
        window.reset();
        guard.setExcluded(true);
        guard.setExcluded(false);
        QVERIFY(system.asked.empty());
        QCOMPARE(guard.level(), Level::none);
    }
};

QTEST_MAIN(ScreenCaptureGuardTest)
#include "screen_capture_guard_test.moc"
