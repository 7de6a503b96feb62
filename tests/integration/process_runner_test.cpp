#include "platform/qt_process_runner.h"

#include "support/wait_for.h"
#include <QTemporaryDir>
#include <QtTest>

using korvane::ProcessError;
using korvane::ProcessResult;
using korvane::QtProcessRunner;

class ProcessRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void exitCodeAndErrorOutput()
    {
        QtProcessRunner runner;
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
        const ProcessResult result = korvane::test::waitFor(
            runner.run(QStringLiteral("/usr/bin/printf"), QStringList { QStringLiteral("[%s]\\n") } + arguments));
        QCOMPARE(result.exitCode, 0);
        QStringList expected;
        for (const QString& argument : arguments)
            expected.append(QLatin1Char('[') + argument + QLatin1Char(']'));
        QCOMPARE(QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    void missingProgramFails()
    {
        QtProcessRunner runner;
        QVERIFY_THROWS_EXCEPTION(
            ProcessError, korvane::test::waitFor(runner.run(QStringLiteral("/nonexistent/program"), {})));
        QVERIFY_THROWS_EXCEPTION(ProcessError, runner.startDetached(QStringLiteral("/nonexistent/program"), {}));
    }

    void detachedProgramRunsOnItsOwn()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started with spaces.txt"));
        QtProcessRunner runner;
        runner.startDetached(QStringLiteral("/usr/bin/touch"), { marker });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    }

    void ownProcessId() { QCOMPARE(QtProcessRunner().ownProcessId(), QCoreApplication::applicationPid()); }
};

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "process_runner_test.moc"
