// The preferences store on a disk that fails on purpose (faulty_vfs): a healthy file is never
// set aside, a write that returned survives a power cut, and a write that did not land says so
// by throwing. A file SQLite finds damaged is set aside with its journal; one that is only out
// of reach (read-only, locked) is left as it is while the store runs in memory.
#include "faulty_vfs.h"
#include "platform/sqlite_preferences.h"
#include "support/console_capture.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace korvane;
namespace vfs = korvane::test::faulty_vfs;
using namespace std::chrono_literals;
using Value = std::optional<QString>;

Q_DECLARE_METATYPE(korvane::test::faulty_vfs::Fault)

namespace {

// The same number of tries as in production, without the pauses between them.
constexpr StorePatience kNoPauses { 0ms, { 0ms, 0ms } };

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a key may hold after a restart: the value of its last write that returned, or that of
// a later one that threw (it may or may not have landed before the fault).
class Expectation {
public:
    void acknowledged(const QString& key, const Value& value) { _allowed[key] = { value }; }
    void refused(const QString& key, const Value& value)
    {
        _allowed.try_emplace(key, std::set<Value> { std::nullopt }).first->second.insert(value);
    }

    [[nodiscard]] QString mismatch(const QString& key, const Value& found) const
    {
        const auto& allowed = _allowed.at(key);
        if (allowed.contains(found))
            return {};
        return QStringLiteral("%1 holds %2")
            .arg(key, found ? QStringLiteral("\"%1\"").arg(found->left(40)) : QStringLiteral("nothing"));
    }
    [[nodiscard]] QStringList keys() const
    {
        QStringList keys;
        for (const auto& [key, allowed] : _allowed)
            keys.append(key);
        return keys;
    }

private:
    std::map<QString, std::set<Value>> _allowed;
};

struct Operation {
    QString key;
    Value value; // none: remove the key
};

const QString kLong = QString(9000, QChar(u'é')) + QStringLiteral("end"); // spans several pages

const std::vector<Operation> kBaseline = {
    { QStringLiteral("user_data"), QStringLiteral(R"({"id":7,"name":"Élodie"})") },
    { QStringLiteral("draft-1"), QStringLiteral("answer one") },
    { QStringLiteral("draft-2"), QStringLiteral("answer two") },
    { QStringLiteral("_last_version"), QStringLiteral("1.1.0") },
};

// What the student does while the disk fails: overwrite, add a large draft, drop one.
const std::vector<Operation> kWork = {
    { QStringLiteral("draft-1"), QStringLiteral("answer one, second try") },
    { QStringLiteral("draft-3"), kLong },
    { QStringLiteral("draft-2"), std::nullopt },
    { QStringLiteral("user_data"), QStringLiteral(R"({"id":7,"name":"Élodie","class":"2B"})") },
    { QStringLiteral("draft-1"), QStringLiteral("answer one, third try") },
    { QStringLiteral("draft-4"), QStringLiteral("a short one") },
};

void apply(Preferences& store, const Operation& operation)
{
    if (operation.value)
        store.setString(operation.key, *operation.value);
    else
        store.remove(operation.key);
}

struct Run {
    int calls = 0; // calls the fault could strike, from arming to the power cut
    bool struck = false;
    bool durable = false;
    int refused = 0;
};

} // namespace

class StorageFaultsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;

    [[nodiscard]] QString storePath() const { return _dir.filePath(QStringLiteral("preferences.sqlite")); }

    [[nodiscard]] QStringList setAsideFiles() const
    {
        return QDir(_dir.path()).entryList({ QStringLiteral("preferences.sqlite.corrupt-*") }, QDir::Files, QDir::Name);
    }

    void clearFolder()
    {
        for (const QString& name : QDir(_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(_dir.filePath(name));
    }

    void writeBaseline(Expectation& expected)
    {
        SqlitePreferences store(storePath(), kNoPauses);
        QVERIFY(store.isDurable());
        for (const Operation& operation : kBaseline) {
            apply(store, operation);
            expected.acknowledged(operation.key, operation.value);
        }
    }

    // One life of the store on a disk with `fault` armed at its `n`th call: open, work, read
    // back, power cut; then the machine starts again and a healthy disk must hold every write
    // that returned.
    void runOnce(vfs::Fault fault, int n, bool sticky, Run& run)
    {
        run = {};
        const QString where = QStringLiteral("fault at call %1").arg(n);
        clearFolder();
        vfs::restart();
        Expectation expected;
        writeBaseline(expected);
        if (QTest::currentTestFailed())
            return;

        test::ConsoleCapture console;
        vfs::arm(fault, n, sticky);
        {
            SqlitePreferences store(storePath(), kNoPauses);
            run.durable = store.isDurable();
            const bool struckWhileOpening = vfs::struck();
            if (!sticky)
                QVERIFY2(run.durable, qPrintable(where + QStringLiteral(": one failed call put the store in memory")));
            else
                QCOMPARE(run.durable, !struckWhileOpening);

            for (const Operation& operation : kWork) {
                bool threw = false;
                try {
                    apply(store, operation);
                } catch (const PreferencesError&) {
                    threw = true;
                }
                if (!run.durable)
                    continue; // the store said so: what goes there ends with the process
                if (threw) {
                    ++run.refused;
                    expected.refused(operation.key, operation.value);
                } else {
                    expected.acknowledged(operation.key, operation.value);
                }
                if (!sticky)
                    QVERIFY2(
                        !threw, qPrintable(where + QStringLiteral(": a single failed call reached ") + operation.key));
                else if (vfs::struck())
                    QVERIFY2(threw,
                        qPrintable(
                            where + QStringLiteral(": the write of %1 returned on a dead disk").arg(operation.key)));
            }

            // A read either gives what may be there or throws; a failure never reads as absent.
            if (run.durable) {
                for (const QString& key : expected.keys()) {
                    try {
                        const QString problem = expected.mismatch(key, store.getString(key));
                        QVERIFY2(problem.isEmpty(),
                            qPrintable(where + QStringLiteral(" (read before the cut): ") + problem));
                    } catch (const PreferencesError&) {
                        QVERIFY2(sticky, qPrintable(where + QStringLiteral(": a single failed call made a read fail")));
                    }
                }
            }
            run.calls = vfs::calls();
            run.struck = vfs::struck();
            vfs::cutPower();
        }
        vfs::restart();

        QVERIFY2(setAsideFiles().isEmpty(), qPrintable(where + QStringLiteral(": a healthy file was set aside")));
        for (const QString& line : console.lines)
            QVERIFY2(!line.contains(QLatin1String("set aside")), qPrintable(where + QStringLiteral(": ") + line));

        SqlitePreferences store(storePath(), kNoPauses);
        QVERIFY2(store.isDurable(), qPrintable(where + QStringLiteral(": the file does not open after the restart")));
        for (const QString& key : expected.keys()) {
            const QString problem = expected.mismatch(key, store.getString(key));
            QVERIFY2(problem.isEmpty(), qPrintable(where + QStringLiteral(" (after the restart): ") + problem));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        vfs::install();
    }

    void init()
    {
        vfs::restart();
        clearFolder();
    }

    void cleanup() { vfs::restart(); }

    void acknowledgedWritesSurviveFaultsAndPowerCuts_data()
    {
        QTest::addColumn<vfs::Fault>("fault");
        QTest::addColumn<bool>("sticky");
        QTest::newRow("I/O error, once") << vfs::Fault::Eio << false;
        QTest::newRow("I/O error, from then on") << vfs::Fault::Eio << true;
        QTest::newRow("disk full, once") << vfs::Fault::Enospc << false;
        QTest::newRow("disk full, from then on") << vfs::Fault::Enospc << true;
        QTest::newRow("short write, once") << vfs::Fault::ShortWrite << false;
        QTest::newRow("short write, from then on") << vfs::Fault::ShortWrite << true;
        QTest::newRow("lost unsynced write, once") << vfs::Fault::LostWrite << false;
        QTest::newRow("lost unsynced write, from then on") << vfs::Fault::LostWrite << true;
    }

    // Every call the fault could strike in one life of the store, one after the other.
    void acknowledgedWritesSurviveFaultsAndPowerCuts()
    {
        QFETCH(vfs::Fault, fault);
        QFETCH(bool, sticky);

        Run dry;
        runOnce(fault, INT_MAX, false, dry);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(dry.calls > 0);
        QVERIFY(dry.durable);
        QCOMPARE(dry.refused, 0);

        int refused = 0;
        int inMemory = 0;
        for (int n = 1; n <= dry.calls; ++n) {
            Run run;
            runOnce(fault, n, sticky, run);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(run.struck, qPrintable(QStringLiteral("call %1 was never made").arg(n)));
            refused += run.refused;
            inMemory += run.durable ? 0 : 1;
        }
        if (sticky)
            QVERIFY2(refused > 0, "no write ever met the fault");
        qInfo("%d fault points; %d writes refused with an error, %d lives started in memory", dry.calls, refused,
            inMemory);
    }

    void damagedFileIsSetAsideWithItsJournal_data()
    {
        QTest::addColumn<QByteArray>("garbage");
        QTest::newRow("text") << QByteArray("these are not the preferences you are looking for\n").repeated(100);
        QByteArray noise(8192, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("noise") << noise;
    }

    void damagedFileIsSetAsideWithItsJournal()
    {
        QFETCH(QByteArray, garbage);
        // A store whose journal still holds a write: the power went before it was folded in.
        // The write touches one page, so that the first page, which SQLite reads to know the
        // file, comes from the file itself.
        {
            SqlitePreferences store(storePath(), kNoPauses);
            for (int n = 0; n < 20; ++n)
                store.setString(QStringLiteral("old-%1").arg(n), QStringLiteral("value %1").arg(n));
        }
        {
            SqlitePreferences store(storePath(), kNoPauses);
            store.setString(QStringLiteral("old-3"), QStringLiteral("in the journal"));
            vfs::cutPower();
        }
        vfs::restart();
        const QString wal = storePath() + QStringLiteral("-wal");
        const QByteArray journal = contentOf(wal);
        QVERIFY2(!journal.isEmpty(), "the journal was folded in before the cut");
        {
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(garbage);
        }

        test::ConsoleCapture console;
        SqlitePreferences store(storePath(), kNoPauses);
        QVERIFY(store.isDurable());
        QCOMPARE(store.location(), storePath());
        const QStringList aside = setAsideFiles();
        QCOMPARE(aside.size(), 2); // the file and its journal
        QVERIFY(
            aside.at(0).contains(QRegularExpression(QStringLiteral("^preferences\\.sqlite\\.corrupt-\\d{8}-\\d{6}$"))));
        QCOMPARE(aside.at(1), aside.at(0) + QStringLiteral("-wal"));
        QCOMPARE(contentOf(_dir.filePath(aside.at(0))), garbage);
        QCOMPARE(contentOf(_dir.filePath(aside.at(1))), journal);
        QVERIFY(console.lines.join(u'\n').contains(QStringLiteral("set aside as ")));

        // Replayed into the fresh file, the old journal would bring its keys back (or damage it).
        QCOMPARE(store.getString(QStringLiteral("old-3")), std::nullopt);
        store.setString(QStringLiteral("fresh"), QStringLiteral("works"));
        QCOMPARE(SqlitePreferences(storePath(), kNoPauses).getString(QStringLiteral("fresh")), QStringLiteral("works"));
        QCOMPARE(SqlitePreferences(storePath(), kNoPauses).getString(QStringLiteral("old-3")), std::nullopt);
        QCOMPARE(setAsideFiles().size(), 2);
    }

    void unreachableFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << QStringLiteral("read-only") << QStringLiteral("the file is read-only");
        QTest::newRow("locked by another process") << QStringLiteral("locked") << QStringLiteral("database is locked");
    }

    void unreachableFileIsLeftAlone()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        Expectation expected;
        writeBaseline(expected);
        if (QTest::currentTestFailed())
            return;
        const QByteArray before = contentOf(storePath());
        const QStringList filesBefore = QDir(_dir.path()).entryList(QDir::Files);

        sqlite3* holder = nullptr;
        const auto release = qScopeGuard([&holder] { sqlite3_close_v2(holder); });
        if (obstacle == QLatin1String("read-only")) {
            vfs::denyWriteAccess(storePath().toStdString());
        } else {
            // Another client's connection that keeps the file to itself.
            QCOMPARE(
                sqlite3_open_v2(storePath().toUtf8().constData(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM preferences;", nullptr,
                         nullptr, nullptr),
                SQLITE_OK);
        }

        {
            test::ConsoleCapture console;
            SqlitePreferences store(storePath(), kNoPauses);
            QVERIFY(!store.isDurable());
            QCOMPARE(store.location(), QStringLiteral(":memory:"));
            QCOMPARE(console.lines.size(), 1);
            QCOMPARE(console.lines.at(0),
                QStringLiteral("Preferences store unavailable (%1); leaving %2 untouched and using a store in memory "
                               "for this run.")
                    .arg(reason, storePath()));
            // The run goes on in memory.
            QCOMPARE(store.getString(QStringLiteral("draft-1")), std::nullopt);
            store.setString(QStringLiteral("draft-1"), QStringLiteral("memory only"));
            QCOMPARE(store.getString(QStringLiteral("draft-1")), QStringLiteral("memory only"));
        }
        QVERIFY(setAsideFiles().isEmpty());

        if (holder) {
            QCOMPARE(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(holder);
            holder = nullptr;
        }
        vfs::restart();
        QCOMPARE(contentOf(storePath()), before);
        QCOMPARE(QDir(_dir.path()).entryList(QDir::Files), filesBefore);

        // Once within reach again, the store has everything it had.
        SqlitePreferences store(storePath(), kNoPauses);
        QVERIFY(store.isDurable());
        for (const QString& key : expected.keys())
            QVERIFY(expected.mismatch(key, store.getString(key)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(StorageFaultsTest)
#include "storage_faults_test.moc"
