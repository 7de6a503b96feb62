/*
 * Runs real system programs through QtProcessRunner and checks what comes back: exit code, output,
 * environment, time limit and errors. Each test makes its own runner and passes the result of run
 * or startDetached to waitFor, which blocks until the outcome is there or rethrows the error.
 * Small shell scripts and tools such as printf, touch and env act as probes, so the results show
 * what the child process really received.
 */
#include "platform/qt_process_runner.h"

#include "support/wait_for.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using korvane::ProcessError;
using korvane::ProcessResult;
using korvane::ProcessTimeout;
using korvane::QtProcessRunner;
using korvane::RunOptions;
using namespace std::chrono_literals;

using Environment = QMap<QString, QString>;

class ProcessRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void exitCodeAndErrorOutput()
    {
        QtProcessRunner runner;
        // A nonzero exit is an ordinary result, not an exception, so waitFor returns and the code
        // 7 can be read. The two streams must stay apart: "out" in one, "signature invalid" in the
        // other.
        const ProcessResult result = korvane::test::waitFor(runner.run(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("echo out; echo 'signature invalid' >&2; exit 7") }));
        QCOMPARE(result.exitCode, 7);
        QVERIFY(!result.crashed);
        QCOMPARE(result.output, QByteArray("out\n"));
        QCOMPARE(result.errorOutput, QByteArray("signature invalid\n"));
    }

    void crashIsNotAnExitCode()
    {
        QtProcessRunner runner;
        // `$$` is the shell's own process id, so the shell kills itself with SIGKILL and never
        // gets to exit. With no exit code to report, the result carries -1 beside the crashed
        // flag.
        const ProcessResult result = korvane::test::waitFor(
            runner.run(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("kill -9 $$") }));
        QVERIFY(result.crashed);
        QCOMPARE(result.exitCode, -1);
    }

    void argumentsArriveVerbatim()
    {
        // Each argument would do something else if a shell ever saw it.
        const QStringList arguments { QStringLiteral("two words"), QStringLiteral("\"double\" and 'single' quotes"),
            QStringLiteral("$(touch pwned) `touch pwned`"), QStringLiteral("; rm -rf / | cat && echo ||"),
            QStringLiteral("*"), QStringLiteral("$HOME %PATH% ~"), QStringLiteral("back\\slash\ttab"),
            QStringLiteral("Élève — ünïcode"), QString() };
        QTemporaryDir dir;
        QtProcessRunner runner;
        // printf repeats its format while arguments remain, so each argument comes back bracketed
        // on its own line. The `\\n` reaches printf as a backslash and an n, which printf itself
        // turns into the line break.
        const ProcessResult result = korvane::test::waitFor(
            runner.run(QStringLiteral("/usr/bin/printf"), QStringList { QStringLiteral("[%s]\\n") } + arguments));
        QCOMPARE(result.exitCode, 0);
        QStringList expected;
        for (const QString& argument : arguments)
            expected.append(QLatin1Char('[') + argument + QLatin1Char(']'));
        // Skipping empty parts drops just the piece after the last line break; the empty last
        // argument still shows, as "[]".
        QCOMPARE(QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    void missingProgramFails()
    {
        QtProcessRunner runner;
        QVERIFY_THROWS_EXCEPTION(
            ProcessError, korvane::test::waitFor(runner.run(QStringLiteral("/nonexistent/program"), {})));
        // Zero means no limit. Both ways of starting must pass the failure on to the caller.
        for (const std::chrono::milliseconds limit : { 0ms, 10000ms }) {
            QVERIFY_THROWS_EXCEPTION(ProcessError,
                korvane::test::waitFor(runner.startDetached(QStringLiteral("/nonexistent/program"), {}, limit)));
        }
    }

    // With a limit the start waits on a thread of its own; the outcome is the same.
    void detachedProgramRunsOnItsOwn_data()
    {
        QTest::addColumn<int>("limitMs");
        QTest::newRow("no limit") << 0;
        QTest::newRow("limit") << 20000;
    }
    void detachedProgramRunsOnItsOwn()
    {
        QFETCH(int, limitMs);
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started with spaces.txt"));
        QtProcessRunner runner;
        // waitFor returning means the program was started, not that it has finished, so the file
        // is polled for below. The spaces in its name would yield several other files if the path
        // were split.
        korvane::test::waitFor(
            runner.startDetached(QStringLiteral("/usr/bin/touch"), { marker }, std::chrono::milliseconds(limitMs)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    }

    // A program past its limit is killed, not left running, and the run fails as timed out.
    void programPastItsLimitIsKilled()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        QtProcessRunner runner;
        QElapsedTimer clock;
        clock.start();
        try {
            // The argument after the script becomes `$0`, which hands over the path without
            // quoting it into the script. `exec` turns the shell into sleep under the same process
            // id, so the id written to the file is that of the process the limit must end.
            korvane::test::waitFor(runner.run(QStringLiteral("/bin/sh"),
                { QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 30"), pidFile },
                RunOptions { {}, 300ms }));
            QFAIL("the run ended without its time limit");
        } catch (const ProcessTimeout& timeout) {
            // The message gives the limit in seconds: 300ms reads as 0.3.
            QVERIFY2(
                QString::fromLocal8Bit(timeout.what()).contains(QLatin1String("within 0.3 seconds")), timeout.what());
        }
        // Far below the program's own 30 seconds, with room for a loaded machine.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(file.readAll().trimmed().toLongLong());
        // Text that is no number parses as 0, and kill(0, 0) would address the test's own process
        // group and succeed.
        QVERIFY(pid > 0);
        // Ended and reaped: no such process is left.
        QCOMPARE(::kill(pid, 0), -1);
        // ESRCH is needed, as -1 alone could also mean that the process exists but may not be
        // signalled. A zombie would still be found, so this also proves the reaping.
        QCOMPARE(errno, ESRCH);
    }

    void programWithinItsLimitRunsToItsEnd()
    {
        QtProcessRunner runner;
        const ProcessResult result = korvane::test::waitFor(runner.run(
            QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("exit 3") }, RunOptions { {}, 20s }));
        QCOMPARE(result.exitCode, 3);
    }

    // Values reach the program as given, on top of the client's own environment.
    void environmentReachesTheProgram()
    {
        const QString value = QStringLiteral("O'Brien ’‘ $(touch pwned) `id` \"x\"\nsecond line");
        QtProcessRunner runner;
        // The shell expands a quoted variable once and does not parse the result again, so the
        // quotes, backticks and `$(...)` in the value stay plain text. HOME is not among the given
        // variables, so printing it shows that the client's environment is still there.
        const ProcessResult result = korvane::test::waitFor(runner.run(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("printf '%s|%s' \"$KORVANE_VALUE\" \"$HOME\"") },
            RunOptions { { { QStringLiteral("KORVANE_VALUE"), value } }, 0ms }));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromUtf8(result.output), value + QLatin1Char('|') + qEnvironmentVariable("HOME"));
    }

    // Not inherited: the program sees the given variables and nothing of the client's own.
    void wholeEnvironmentGiven_data()
    {
        QTest::addColumn<Environment>("environment");
        QTest::newRow("two variables") << Environment { { QStringLiteral("KORVANE_A"), QStringLiteral("1") },
            { QStringLiteral("KORVANE_B"), QStringLiteral("deux mots") } };
        // An empty map must mean no variables at all, not a return to the inherited ones; env then
        // prints nothing and both lists are empty.
        QTest::newRow("none at all") << Environment {};
    }
    void wholeEnvironmentGiven()
    {
        QFETCH(Environment, environment);
        // Without HOME in the client's own environment, its absence from the output would prove
        // nothing.
        QVERIFY(qEnvironmentVariableIsSet("HOME"));
        QtProcessRunner runner;
        RunOptions options { environment, 20s };
        options.inheritEnvironment = false;
        const ProcessResult result = korvane::test::waitFor(runner.run(QStringLiteral("/usr/bin/env"), {}, options));
        QCOMPARE(result.exitCode, 0);
        QStringList expected;
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            expected.append(it.key() + QLatin1Char('=') + it.value());
        QStringList seen = QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // env prints in no promised order, while QMap iterates by key, so sorting lines the two
        // lists up: KORVANE_A=1, then KORVANE_B=deux mots.
        seen.sort();
        QCOMPARE(seen, expected);
    }

    void ownProcessId() { QCOMPARE(QtProcessRunner().ownProcessId(), QCoreApplication::applicationPid()); }
};

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "process_runner_test.moc"
