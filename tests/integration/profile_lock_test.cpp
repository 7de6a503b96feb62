// One client per profile folder: the lock file and the real client started twice on one folder.
#include "app/profile_lock.h"
#include "support/wait_until.h"

#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using korvane::ProfileLock;

namespace {

constexpr int kGenerousMs = 120'000; // a client built with sanitizers, on a loaded machine

QString lockPath(const QString& profileDir)
{
    return QDir(profileDir).filePath(QStringLiteral("korvane.lock"));
}

// The process the lock file names, or 0.
qint64 lockOwner(const QString& profileDir)
{
    QFile file(lockPath(profileDir));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // QLockFile writes the owner's process id on the first line. An empty or half-written file
    // parses as 0, which matches no running client.
    return file.readLine().trimmed().toLongLong();
}

// A process id that no process has any more.
qint64 deadPid()
{
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    if (!process.waitForStarted())
        return 0;
    // The id has to be read before the wait, because QProcess forgets it once the process has
    // finished. The wait also reaps the process, so the id no longer names even a zombie. Callers
    // must check for 0, the sign that nothing started.
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

} // namespace

class ProfileLockTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString _apiBase;

    [[nodiscard]] QString profileDir() const { return _dir.filePath(QStringLiteral("profile")); }

    // The real client on the test's profile folder, windowless, its server out of reach.
    void startClient(QProcess& client) const
    {
        // The client inherits the machine's environment except for these three variables, so the
        // profile and the server address come from the command line below and not from the
        // settings of whoever runs the tests.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : { "KORVANE_API_BASE", "KORVANE_PROFILE_DIR", "KORVANE_SUPPORT_EMAIL" })
            environment.remove(QString::fromLatin1(name));
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(KORVANE_EXECUTABLE),
            { QStringLiteral("--profile"), profileDir(), QStringLiteral("--api-base"), _apiBase });
    }

    // Until the client holds the profile; fails when it ends first.
    [[nodiscard]] bool waitForOwnership(QProcess& client) const
    {
        // The wait ends on ownership or on the client's end, so the state is checked again
        // afterwards to tell them apart. A client that is still starting also counts as not
        // running here, so callers wait for waitForStarted first.
        return korvane::test::waitUntil(
                   [&client, this] {
                       return client.state() != QProcess::Running || lockOwner(profileDir()) == client.processId();
                   },
                   kGenerousMs)
            && client.state() == QProcess::Running;
    }

    static void kill(QProcess& client)
    {
        // A finished QProcess reports process id 0, and signalling 0 would hit the test's own
        // process group.
        if (client.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(client.processId()), SIGKILL);
        client.waitForFinished(kGenerousMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        // A loopback port nothing listens on: connections are refused at once.
        QTcpServer probe;
        // The system picks a free port. The probe closes when this function returns, leaving just
        // the number in the address.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        _apiBase = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }

    // Each test starts without a profile folder, so no lock file carries over; tests that write
    // one create the folder first.
    void init() { QDir(profileDir()).removeRecursively(); }

    void lockOfAnEndedProcessIsTakenOver()
    {
        const qint64 pid = deadPid();
        QVERIFY(pid > 0);
        QVERIFY(QDir().mkpath(profileDir()));
        {
            // The inner block closes the file, so its content is on disk before ProfileLock looks
            // at it.
            QFile file(lockPath(profileDir()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // This is QLockFile's own layout: process id, application name, host name, machine id
            // and boot id. Host and boot match the running machine, so the dead process id is what
            // makes the lock stale.
            file.write(QByteArray::number(pid) + "\nkorvane\n" + QSysInfo::machineHostName().toUtf8() + '\n'
                + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
        }

        const ProfileLock lock(profileDir());
        QCOMPARE(lock.state(), ProfileLock::State::Held);
        QCOMPARE(lockOwner(profileDir()), QCoreApplication::applicationPid());
    }

    // However long a client runs, its lock is not taken from it while it lives.
    void lockOfALiveClientHoldsHoweverOld()
    {
        QVERIFY(QDir().mkpath(profileDir()));
        QLockFile other(lockPath(profileDir()));
        QVERIFY(other.tryLock());
        QFile lockFile(lockPath(profileDir()));
        // ReadWrite keeps the content; WriteOnly would truncate the file and erase the owner's id.
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        // Two days is far beyond QLockFile's default stale time of 30 seconds, so a lock judged by
        // age alone would be taken over here.
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        lockFile.close();

        const ProfileLock lock(profileDir());
        QCOMPARE(lock.state(), ProfileLock::State::InUse);
        QVERIFY(QFile::exists(lockPath(profileDir())));
    }

    void secondClientOnTheSameProfileIsTurnedAway()
    {
        QProcess first;
        QProcess second;
        QProcess third;
        // A failed QVERIFY returns from the test at once, so the guard is what ends the clients on
        // every path. Declared after the three processes, it runs before their destructors.
        const auto cleanup = qScopeGuard([&] {
            kill(first);
            kill(second);
            kill(third);
        });

        startClient(first);
        QVERIFY2(first.waitForStarted(kGenerousMs), qPrintable(first.errorString()));
        // The second client may start only once the first holds the lock; otherwise the two would
        // race and either could be refused.
        QVERIFY2(waitForOwnership(first),
            qPrintable(QStringLiteral("the first client never took the profile: ")
                + QString::fromUtf8(first.readAllStandardError())));

        startClient(second);
        QVERIFY2(second.waitForFinished(kGenerousMs), "the second client kept running");
        const QString refusal = QString::fromUtf8(second.readAllStandardError());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(
            second.exitCode() == 3, qPrintable(QStringLiteral("exit code %1: %2").arg(second.exitCode()).arg(refusal)));
        QVERIFY2(refusal.contains(QStringLiteral("Korvane est déjà ouvert sur ce profil. Fermez l'autre fenêtre de "
                                                 "Korvane avant d'en ouvrir une nouvelle. (%1)")
                                      .arg(profileDir())),
            qPrintable(refusal));
        // The refusal must leave the first client untouched: still running, and still the one
        // named in the lock file.
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(lockOwner(profileDir()), first.processId());

        // The first one dies without a chance to clean up: its lock stays behind, and is stale.
        const qint64 firstPid = first.processId();
        kill(first);
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        // The file still names the dead client, so the third one has to recognise the lock as
        // stale. Its own id replacing this one is what waitForOwnership then looks for.
        QCOMPARE(lockOwner(profileDir()), firstPid);

        startClient(third);
        QVERIFY2(third.waitForStarted(kGenerousMs), qPrintable(third.errorString()));
        QVERIFY2(waitForOwnership(third),
            qPrintable(QStringLiteral("the profile of a killed client was not taken over: ")
                + QString::fromUtf8(third.readAllStandardError())));
    }
};

QTEST_GUILESS_MAIN(ProfileLockTest)
#include "profile_lock_test.moc"
