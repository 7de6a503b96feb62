/*
 * Checks how ProctoringContextService gathers a snapshot of the machine from a host that may
 * answer, refuse, throw, hang or reply late, and from a display list. The fakes are scripted
 * first, the service is built on them, and test::waitFor drives its coroutines to their result.
 * The common rule is that a source without a usable answer costs its own key and nothing more.
 * Console capture shows which failures are logged, and a fixed clock makes the timestamp
 * predictable.
 */
#include "platform/fakes/fake_display_list.h"
#include "platform/fakes/fake_proctoring_host.h"
#include "services/proctoring_context/proctoring_context_service.h"
#include "support/console_capture.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace korvane;
using namespace std::chrono_literals;

namespace {

// Counted in microseconds, so the last six digits are the fraction of a second in the timestamp.
constexpr qint64 base = 1765789445123456; // 2025-12-15T09:04:05.123456Z, 10:04 in Paris

// Text comparison is stricter than comparing values: it shows the order of the keys, and tells
// 1920 from 1920.0, which the JSON library treats as equal numbers.
QString dumped(const Json& json)
{
    return QString::fromStdString(json.dump());
}

// Lists the keys in the object's own order, so comparing the list checks their order as well as
// their presence.
QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys << QString::fromStdString(key);
    return keys;
}

// The full set of keys in the order in which a snapshot carries them.
const QStringList allKeys { QStringLiteral("platform"), QStringLiteral("timestamp"), QStringLiteral("foreground"),
    QStringLiteral("virtualization"), QStringLiteral("runningApps"), QStringLiteral("displays") };

// Used both as the host's scripted answer and as the expected value, so a test fails if the
// service alters the answer on its way into the snapshot.
Json foregroundAnswer()
{
    return Json { { "pid", 4242 }, { "title", "Examen" }, { "processName", "korvane.exe" } };
}

Json virtualizationAnswer()
{
    return Json { { "isVirtualMachine", false }, { "vendor", nullptr }, { "signals", Json::array() } };
}

// The one scripted answer that is a list; the foreground and virtualization answers are objects.
Json runningAppsAnswer()
{
    return Json::array(
        { Json { { "name", "explorer.exe" }, { "pid", 1 } }, Json { { "name", "korvane.exe" }, { "pid", 4242 } } });
}

// Scripts the three methods a snapshot calls. A method without an entry counts as not implemented
// by the fake host.
void answerEverything(FakeProctoringHost& host)
{
    host.answers.insert(QStringLiteral("getForeground"), foregroundAnswer());
    host.answers.insert(QStringLiteral("getVirtualization"), virtualizationAnswer());
    host.answers.insert(QStringLiteral("listRunningApps"), runningAppsAnswer());
}

// A host whose calls fail with something other than the host's own error: before any task
// exists, or from inside the call.
class ThrowingHost final : public ProctoringHost {
public:
    // Chooses between the two moments of failure: true throws out of invoke itself, false hands
    // back a task that carries the exception.
    bool beforeTheCall = true;

    // Deliberately not a coroutine, as it has no co_return of its own. The throw therefore reaches
    // the caller directly, before there is a task to await. An int is not a std::exception, so a
    // handler for that type alone would miss it.
    QCoro::Task<Json> invoke(QString method) override
    {
        if (beforeTheCall)
            throw 42;
        return failInside(std::move(method));
    }

private:
    // As a coroutine, it stores the exception in its task, and the caller meets it only on
    // awaiting that task.
    static QCoro::Task<Json> failInside(QString method)
    {
        throw std::logic_error("host broke on " + method.toStdString());
        // Not reached, but its presence makes the function a coroutine. Without it the exception
        // would leave the call at once, just like the other case.
        co_return Json();
    }
};

} // namespace

class ProctoringContextTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the other tests, so the zone is set before any snapshot reads
    // the time. Paris is one hour ahead of UTC in December, which turns 09:04:05 into 10:04:05
    // whatever the zone of the machine.
    void initTestCase()
    {
        // The snapshot's time is local: a zone away from UTC shows it.
        qputenv("TZ", "Europe/Paris");
        // Makes the C library take up the new TZ value, as it may already have loaded another
        // zone.
        tzset();
    }

    void snapshotCarriesEveryAnswerInOrder()
    {
        FakeProctoringHost host;
        answerEverything(host);
        FakeDisplayList displays;
        // The first display has every optional value, the second none. The missing ones must
        // appear as null rather than vanish, and a missing visible area gives four null keys.
        displays.current = {
            DisplayInfo { 0, QStringLiteral("Display 1"), 1920, 1080, 1.25, QRectF(0, 0, 1920, 1040) },
            DisplayInfo { 7, std::nullopt, 2560, 1440, std::nullopt, std::nullopt },
        };
        // The clock is passed in and returns base, so the whole snapshot can be compared as text,
        // timestamp included.
        ProctoringContextService service(host, displays, Timings {}, [] { return base; });

        const Json snapshot = test::waitFor(service.captureSnapshot());

        const Json expected {
            { "platform", "windows" },
            { "timestamp", "2025-12-15T10:04:05.123456" },
            { "foreground", foregroundAnswer() },
            { "virtualization", virtualizationAnswer() },
            { "runningApps", runningAppsAnswer() },
            { "displays",
                Json::array({
                    Json { { "id", 0 }, { "name", "Display 1" }, { "width", 1920.0 }, { "height", 1080.0 },
                        { "scaleFactor", 1.25 }, { "visibleX", 0.0 }, { "visibleY", 0.0 }, { "visibleWidth", 1920.0 },
                        { "visibleHeight", 1040.0 } },
                    Json { { "id", 7 }, { "name", nullptr }, { "width", 2560.0 }, { "height", 1440.0 },
                        { "scaleFactor", nullptr }, { "visibleX", nullptr }, { "visibleY", nullptr },
                        { "visibleWidth", nullptr }, { "visibleHeight", nullptr } },
                }) },
        };
        QCOMPARE(dumped(snapshot), dumped(expected));
        // The host is asked once for each method, in the order of the keys in the snapshot.
        QCOMPARE(host.calls,
            QStringList({ QStringLiteral("getForeground"), QStringLiteral("getVirtualization"),
                QStringLiteral("listRunningApps") }));
    }

    // A missing or misshapen answer drops its key and nothing else: every later step still runs.
    void missingSourcesDropOnlyTheirKeys_data()
    {
        QTest::addColumn<QString>("answers"); // method -> answer; a method left out is not implemented
        QTest::addColumn<bool>("displaysFail");
        QTest::addColumn<QStringList>("keys");

        // These two keys need neither the host nor the display list, so they are expected in every
        // row.
        const QStringList hostless { QStringLiteral("platform"), QStringLiteral("timestamp") };
        QTest::newRow("no host channel") << "{}" << false << (hostless + QStringList { QStringLiteral("displays") });
        QTest::newRow("no host, no display list") << "{}" << true << hostless;
        QTest::newRow("null answers") << R"({"getForeground":null,"getVirtualization":null,"listRunningApps":null})"
                                      << false << (hostless + QStringList { QStringLiteral("displays") });
        // The foreground must be an object, so the list is dropped. The virtualization object
        // passes although its fields are unfamiliar, and an empty list of running apps is still an
        // answer.
        QTest::newRow("foreground answered with a list")
            << R"({"getForeground":[{"pid":1}],"getVirtualization":{"vm":true},"listRunningApps":[]})" << false
            << (hostless
                   + QStringList {
                       QStringLiteral("virtualization"), QStringLiteral("runningApps"), QStringLiteral("displays") });
        // Running apps need a list at the top level; an object that contains one does not count.
        QTest::newRow("other wrong shapes")
            << R"({"getForeground":"korvane.exe","getVirtualization":42,"listRunningApps":{"apps":[]}})" << true
            << hostless;
        QTest::newRow("only the virtualization answers")
            << R"({"getVirtualization":{}})" << true << (hostless + QStringList { QStringLiteral("virtualization") });
    }

    void missingSourcesDropOnlyTheirKeys()
    {
        QFETCH(QString, answers);
        QFETCH(bool, displaysFail);
        QFETCH(QStringList, keys);
        FakeProctoringHost host;
        // Kept in a named variable because items() only refers to the object: a temporary could be
        // gone while the loop still runs.
        const Json scripted = Json::parse(answers.toStdString());
        for (const auto& [method, answer] : scripted.items())
            host.answers.insert(QString::fromStdString(method), answer);
        FakeDisplayList displays;
        displays.fail = displaysFail;
        ProctoringContextService service(host, displays);
        test::ConsoleCapture console;

        const Json snapshot = test::waitFor(service.captureSnapshot());

        QCOMPARE(keysOf(snapshot), keys);
        // All three methods are called even when the earlier ones gave nothing, which shows that a
        // failure does not end the snapshot early.
        QCOMPARE(host.calls.size(), 3);
        QCOMPARE(displays.queries, 1);
        // Host failures are routine on a machine without the native host: nothing logged.
        // A failing display list is not, and says so once.
        QCOMPARE(console.lines.size(), displaysFail ? 1 : 0);
        if (displaysFail)
            QCOMPARE(console.lines.first(), QStringLiteral("Snapshot displays unavailable: display list unavailable"));
    }

    void onlyAnObjectIsAnAnswer_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("answer"); // empty: the host lacks the method
        QTest::addColumn<bool>("answered");

        for (const QString& method : { QStringLiteral("getForeground"), QStringLiteral("getVirtualization") }) {
            // Holds the characters that constData() points to while the row names are formatted.
            const QByteArray name = method.toUtf8();
            QTest::addRow("%s object", name.constData()) << method << R"({"pid":4242,"title":"Examen"})" << true;
            // An empty object is an answer and must stay distinct from no answer at all.
            QTest::addRow("%s empty object", name.constData()) << method << "{}" << true;
            QTest::addRow("%s null", name.constData()) << method << "null" << false;
            QTest::addRow("%s list", name.constData()) << method << R"([{"pid":4242}])" << false;
            // moc drops the class over a raw string that opens with a quote
            QTest::addRow("%s text", name.constData())
                << method << "\"4242\"" << false; // NOLINT(modernize-raw-string-literal)
            QTest::addRow("%s number", name.constData()) << method << "4242" << false;
            QTest::addRow("%s not implemented", name.constData()) << method << QString() << false;
        }
    }

    void onlyAnObjectIsAnAnswer()
    {
        QFETCH(QString, method);
        QFETCH(QString, answer);
        QFETCH(bool, answered);
        FakeProctoringHost host;
        // A row without answer text leaves the method unscripted. The null row differs: it has the
        // text null, so the host does answer, with a JSON null.
        if (!answer.isEmpty())
            host.answers.insert(method, Json::parse(answer.toStdString()));
        FakeDisplayList displays;
        ProctoringContextService service(host, displays);

        // Only the chosen branch is evaluated, so just one method of the service runs; the check
        // on host.calls below relies on this.
        const std::optional<Json> result = test::waitFor(
            method == QStringLiteral("getForeground") ? service.getForeground() : service.getVirtualization());

        QCOMPARE(result.has_value(), answered);
        if (answered)
            QCOMPARE(dumped(*result), dumped(Json::parse(answer.toStdString())));
        QCOMPARE(host.calls, QStringList { method });
    }

    void foreignFailuresAreCaught_data()
    {
        QTest::addColumn<bool>("beforeTheCall");
        QTest::newRow("thrown before the call") << true;
        QTest::newRow("thrown inside the call") << false;
    }

    void foreignFailuresAreCaught()
    {
        QFETCH(bool, beforeTheCall);
        ThrowingHost host;
        host.beforeTheCall = beforeTheCall;
        FakeDisplayList displays;
        ProctoringContextService service(host, displays);

        // A failure of a foreign type must end as an empty result. If it escaped the service,
        // waiting on the task would not return normally.
        QVERIFY(!test::waitFor(service.getForeground()));
        QVERIFY(!test::waitFor(service.getVirtualization()));
        // The same failures inside a snapshot remove the three host keys and leave the display
        // list untouched.
        const Json snapshot = test::waitFor(service.captureSnapshot());
        QCOMPARE(keysOf(snapshot),
            QStringList({ QStringLiteral("platform"), QStringLiteral("timestamp"), QStringLiteral("displays") }));
    }

    // A hung host must not hold up the integrity checks, the exam start or a violation report.
    void hungSourcesAreGivenUpOnAtTheBound()
    {
        FakeProctoringHost host;
        answerEverything(host);
        // The answers are scripted, but these methods stay silent, so only the time bound can end
        // the waits.
        host.silent = { QStringLiteral("getForeground"), QStringLiteral("getVirtualization"),
            QStringLiteral("listRunningApps") };
        FakeDisplayList displays;
        Timings timings;
        // Five calls are given up on: two direct ones and three within the snapshot. Even one
        // after another they take about 5 * 40 = 200 ms, far below the limit of 3000 ms checked
        // later.
        timings.hostAnswerBound = 40ms;
        ProctoringContextService service(host, displays, timings);
        test::ConsoleCapture console;
        QElapsedTimer elapsed;
        elapsed.start();

        QVERIFY(!test::waitFor(service.getVirtualization()));
        QVERIFY(!test::waitFor(service.getForeground()));
        const Json snapshot = test::waitFor(service.captureSnapshot());

        QVERIFY2(elapsed.elapsed() < 3000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(keysOf(snapshot),
            QStringList({ QStringLiteral("platform"), QStringLiteral("timestamp"), QStringLiteral("displays") }));
        // Each wait that is given up on logs one line, unlike a method that is not implemented.
        // The first two lines come from the direct calls, the other three from the snapshot in its
        // calling order.
        QCOMPARE(console.lines,
            QStringList({
                QStringLiteral("Proctoring host method getVirtualization gave no answer within 40 ms"),
                QStringLiteral("Proctoring host method getForeground gave no answer within 40 ms"),
                QStringLiteral("Proctoring host method getForeground gave no answer within 40 ms"),
                QStringLiteral("Proctoring host method getVirtualization gave no answer within 40 ms"),
                QStringLiteral("Proctoring host method listRunningApps gave no answer within 40 ms"),
            }));
    }

    // Answers that come after the bound land nowhere: the snapshot already went on without
    // them, and the wait that gave up on them is gone.
    void slowSourcesCountOnlyWithinTheBound_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("boundMs");
        QTest::addColumn<QStringList>("keys");

        // The bound is a hundred times the delay, so a slow machine is unlikely to turn this row
        // into a timeout.
        QTest::newRow("answers within the bound") << 20 << 2000 << allKeys;
        // The display list is the system's own, answered at once: it has no bound to miss.
        QTest::newRow("answers after the bound")
            << 150 << 30
            << QStringList({ QStringLiteral("platform"), QStringLiteral("timestamp"), QStringLiteral("displays") });
    }

    // In the late row each host call is dropped after 30 ms, while its answer needs 150 ms. The
    // final wait of 2 * 150 + 50 = 350 ms outlasts the answers still on their way, and qWait keeps
    // the event loop running so that they are really delivered. A plain sleep would hold them
    // back.
    void slowSourcesCountOnlyWithinTheBound()
    {
        QFETCH(int, delayMs);
        QFETCH(int, boundMs);
        QFETCH(QStringList, keys);
        FakeProctoringHost host;
        answerEverything(host);
        host.answerDelay = std::chrono::milliseconds(delayMs);
        FakeDisplayList displays;
        Timings timings;
        timings.hostAnswerBound = std::chrono::milliseconds(boundMs);
        ProctoringContextService service(host, displays, timings);

        const Json snapshot = test::waitFor(service.captureSnapshot());
        QCOMPARE(keysOf(snapshot), keys);

        // Let every late answer arrive while the fakes still live.
        QTest::qWait(2 * delayMs + 50);
        // Repeated after the late answers to show that they neither add a key nor disturb the
        // finished snapshot.
        QCOMPARE(keysOf(snapshot), keys);
    }

    // The violation policy starts a snapshot and may close the exam screen, and with it the
    // service, before the snapshot is done.
    void snapshotOutlivesItsService()
    {
        FakeProctoringHost host;
        answerEverything(host);
        // The delay keeps the capture waiting for the host, so the service is destroyed while work
        // remains.
        host.answerDelay = 20ms;
        FakeDisplayList displays;
        // Held by pointer so that the test can end its life early; host and displays are locals
        // and outlive the capture.
        auto service = std::make_unique<ProctoringContextService>(host, displays, Timings {}, [] { return base; });

        QCoro::Task<Json> capturing = service->captureSnapshot();
        // From here on the coroutine may use only what it holds itself or what outlives the
        // service. Reading a member through the destroyed service would be undefined behaviour.
        service.reset();
        // The task can only be moved, so it is handed over to the wait.
        const Json snapshot = test::waitFor(std::move(capturing));

        QCOMPARE(keysOf(snapshot), allKeys);
        // The time must still come from the clock given to the service, even though the service is
        // gone.
        QCOMPARE(snapshot["timestamp"], Json("2025-12-15T10:04:05.123456"));
    }
};

// Provides a QCoreApplication, whose event loop the delays and time bounds depend on, without
// needing a graphical session.
QTEST_GUILESS_MAIN(ProctoringContextTest)
#include "proctoring_context_test.moc"
