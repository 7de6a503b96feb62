// The profile is its owner's alone: the folder, the preferences file with its journal and
// shared-memory index, and the lock, on the real file system, whatever the umask; and the real
// client tightens a profile that an older version left readable by everyone.
#include "platform/private_files.h"
#include "platform/sqlite_preferences.h"
#include "support/wait_until.h"

#include <QProcess>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

using korvane::IfMissing;
using korvane::SqlitePreferences;

namespace {

constexpr int kGenerousMs = 120'000; // a client built with sanitizers, on a loaded machine
constexpr int kNoMode = -1;

const QStringList kStoreFiles { QStringLiteral("preferences.sqlite"), QStringLiteral("preferences.sqlite-wal"),
    QStringLiteral("preferences.sqlite-shm") };

// The permission bits, or kNoMode when there is nothing there.
int modeOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return kNoMode;
    return int(status.st_mode & 07777);
}

QString octal(int mode)
{
    return mode == kNoMode ? QStringLiteral("missing") : QStringLiteral("0%1").arg(mode, 3, 8, QChar(u'0'));
}

// Every file of the list with its mode, "name 0600, name missing", for the failure messages.
QString modesOf(const QString& dir, const QStringList& names)
{
    QStringList out { QStringLiteral("folder %1").arg(octal(modeOf(dir))) };
    for (const QString& name : names)
        out.append(QStringLiteral("%1 %2").arg(name, octal(modeOf(QDir(dir).filePath(name)))));
    return out.join(QStringLiteral(", "));
}

bool allPrivate(const QString& dir, const QStringList& names)
{
    if (modeOf(dir) != 0700)
        return false;
    return std::all_of(
        names.cbegin(), names.cend(), [&dir](const QString& name) { return modeOf(QDir(dir).filePath(name)) == 0600; });
}

// Sets the process's umask for one scope: files made meanwhile would be born with it.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask)
        : _previous(::umask(mask))
    {
    }
    ~UmaskScope() { ::umask(_previous); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t _previous;
};

} // namespace

class PrivateFilesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString _apiBase;

    [[nodiscard]] QString profileDir() const { return _dir.filePath(QStringLiteral("home/profile")); }
    [[nodiscard]] QString inProfile(const QString& name) const { return QDir(profileDir()).filePath(name); }

    // What an older version left: a store with an unfinished journal and its index, and the
    // lock of a client that has ended, all readable by every account, in a folder open to all.
    void leaveOldProfile()
    {
        QVERIFY(QDir().mkpath(profileDir()));
        QTemporaryDir live;
        {
            // Copied while the writer still holds them: the journal is not folded into the
            // file yet, as after a crash.
            SqlitePreferences writer(QDir(live.path()).filePath(QStringLiteral("preferences.sqlite")));
            writer.setString(QStringLiteral("exam_draft_v1_42"), QStringLiteral(R"({"answers":{"1":"B"}})"));
            for (const QString& name : kStoreFiles)
                QVERIFY2(QFile::copy(QDir(live.path()).filePath(name), inProfile(name)), qPrintable(name));
        }
        // The lock names a process of this machine that has ended since.
        QProcess ended;
        ended.start(QStringLiteral("/bin/true"), {});
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        QFile lock(inProfile(QStringLiteral("korvane.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(endedPid) + "\nkorvane\n" + QSysInfo::machineHostName().toUtf8() + '\n'
            + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
        lock.close();
        for (const QString& name : kStoreFiles + QStringList { QStringLiteral("korvane.lock") })
            QVERIFY(::chmod(QFile::encodeName(inProfile(name)).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(profileDir()).constData(), 0755) == 0);
        QCOMPARE(modeOf(inProfile(QStringLiteral("preferences.sqlite-wal"))), 0644);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        // A loopback port nothing listens on: connections are refused at once.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        _apiBase = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }

    void init() { QDir(_dir.filePath(QStringLiteral("home"))).removeRecursively(); }

    void storeIsBornPrivate_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 002") << 002;
        QTest::newRow("umask 000") << 000;
    }

    // SQLite makes the journal and its index itself, with the rights of the file.
    void storeIsBornPrivate()
    {
        QFETCH(int, umask);
        const UmaskScope scope(mode_t(umask & 0777));
        QVERIFY(korvane::makeFolderPrivate(profileDir()));
        QCOMPARE(octal(modeOf(profileDir())), octal(0700));
        // The folders above are the user's own, and keep the umask's rights.
        QCOMPARE(octal(modeOf(_dir.filePath(QStringLiteral("home")))), octal(0777 & ~umask));

        SqlitePreferences store(inProfile(QStringLiteral("preferences.sqlite")));
        QVERIFY(store.isDurable());
        store.setString(QStringLiteral("student_session_token"), QStringLiteral("secret"));
        QVERIFY2(allPrivate(profileDir(), kStoreFiles), qPrintable(modesOf(profileDir(), kStoreFiles)));
    }

    void tighteningTakesOnlyTheOthersRights_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("readable by all") << 0644 << 0600;
        QTest::newRow("writable by all") << 0666 << 0600;
        QTest::newRow("already private") << 0600 << 0600;
        QTest::newRow("read-only for everyone") << 0444 << 0400;
        QTest::newRow("group only") << 0060 << 0000;
    }

    // A file that its owner may not write stays so: the store must still find it read-only.
    void tighteningTakesOnlyTheOthersRights()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QVERIFY(QDir().mkpath(profileDir()));
        const QString file = inProfile(QStringLiteral("preferences.sqlite"));
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(before)) == 0);
        for (const IfMissing ifMissing : { IfMissing::Leave, IfMissing::Create }) {
            QVERIFY(korvane::makeFilePrivate(file, ifMissing));
            QCOMPARE(octal(modeOf(file)), octal(after));
        }
    }

    void missingFileIsLeftMissingOrMadePrivate()
    {
        const UmaskScope scope(0);
        QVERIFY(korvane::makeFolderPrivate(profileDir()));
        const QString file = inProfile(QStringLiteral("korvane.lock"));
        QVERIFY(korvane::makeFilePrivate(file, IfMissing::Leave));
        QCOMPARE(modeOf(file), kNoMode);
        QVERIFY(korvane::makeFilePrivate(file, IfMissing::Create));
        QCOMPARE(octal(modeOf(file)), octal(0600));
        QCOMPARE(QFileInfo(file).size(), 0);
        // Nowhere to make it: refused, and nothing is made.
        QVERIFY(!korvane::makeFilePrivate(inProfile(QStringLiteral("no/such/folder")), IfMissing::Create));
    }

    void folderInPlaceOfAFileIsRefused()
    {
        QVERIFY(QDir().mkpath(QFileInfo(profileDir()).path()));
        QFile plain(profileDir());
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(!korvane::makeFolderPrivate(profileDir()));
        QVERIFY(QFileInfo(profileDir()).isFile());
    }

    void clientKeepsItsProfilePrivate_data()
    {
        QTest::addColumn<bool>("oldProfile");
        QTest::newRow("a fresh profile, under umask 000") << false;
        QTest::newRow("a profile an older version left open") << true;
    }

    // The real client, windowless, its server out of reach: by the time it has written the
    // version it runs, every file of its profile is private, and nothing that was there is lost.
    void clientKeepsItsProfilePrivate()
    {
        QFETCH(bool, oldProfile);
        if (oldProfile)
            leaveOldProfile();
        if (QTest::currentTestFailed())
            return;
        const UmaskScope scope(oldProfile ? 022 : 0);

        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : { "KORVANE_API_BASE", "KORVANE_PROFILE_DIR", "KORVANE_SUPPORT_EMAIL" })
            environment.remove(QString::fromLatin1(name));
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(KORVANE_EXECUTABLE),
            { QStringLiteral("--profile"), profileDir(), QStringLiteral("--api-base"), _apiBase });
        const auto stop = qScopeGuard([&client] {
            if (client.state() != QProcess::NotRunning) {
                ::kill(pid_t(client.processId()), SIGKILL);
                client.waitForFinished(kGenerousMs);
            }
        });
        QVERIFY2(client.waitForStarted(kGenerousMs), qPrintable(client.errorString()));

        const QStringList files = kStoreFiles + QStringList { QStringLiteral("korvane.lock") };
        const bool privateSoon = korvane::test::waitUntil(
            [&] { return client.state() != QProcess::Running || allPrivate(profileDir(), files); }, kGenerousMs);
        QVERIFY2(client.state() == QProcess::Running,
            qPrintable(QStringLiteral("the client ended: ") + QString::fromUtf8(client.readAllStandardError())));
        QVERIFY2(privateSoon, qPrintable(modesOf(profileDir(), files)));
        // Every file of the folder, whatever its name.
        for (const QFileInfo& entry : QDir(profileDir()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QVERIFY2(modeOf(entry.filePath()) == 0600,
                qPrintable(QStringLiteral("%1 %2").arg(entry.fileName(), octal(modeOf(entry.filePath())))));

        ::kill(pid_t(client.processId()), SIGKILL);
        QVERIFY(client.waitForFinished(kGenerousMs));
        if (oldProfile) {
            SqlitePreferences store(inProfile(QStringLiteral("preferences.sqlite")));
            QCOMPARE(store.getString(QStringLiteral("exam_draft_v1_42")), QStringLiteral(R"({"answers":{"1":"B"}})"));
        }
    }
};

QTEST_GUILESS_MAIN(PrivateFilesTest)
#include "private_files_test.moc"
