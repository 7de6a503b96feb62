/*
 * Exercises the preferences store against real files: values are written, the store is closed,
 * killed or damaged, and what a newly opened store reports is compared with what was written.
 * Reading goes through a second object because the first could answer from its own state. The kill
 * test takes its writes from a separate process, whose printed numbers say which writes had
 * returned. The damage and missing-folder tests pin the two ways of carrying on without the old
 * contents: an empty store at the same path, or one held in memory.
 */
#include "platform/sqlite_preferences.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using korvane::SqlitePreferences;

// QtTest runs the private slots as tests and pairs each with the slot of the same name ending in
// _data, so helpers belong in the plain private section above them.
class PreferencesTest : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, so files would leak from test to test without init().
    QTemporaryDir _dir;

    [[nodiscard]] QString storePath() const { return _dir.filePath(QStringLiteral("preferences.sqlite")); }

    // Lists the damaged stores that were moved out of the way; tests on healthy files expect none.
    [[nodiscard]] QStringList setAsideFiles() const
    {
        return QDir(_dir.path()).entryList({ QStringLiteral("preferences.sqlite.corrupt-*") }, QDir::Files);
    }

private slots:
    // QtTest calls this before each test function and again before each data row, so every row
    // starts without a store, journal or set-aside copy.
    void init()
    {
        for (const QString& name : QDir(_dir.path()).entryList(QDir::Files))
            QFile::remove(_dir.filePath(name));
    }

    void valuesSurviveReopening()
    {
        // 102400 characters of two UTF-8 bytes each, so a limit or length counted in the wrong
        // unit would show.
        const QString large(qsizetype(100) * 1024, QChar(u'é'));
        {
            SqlitePreferences preferences(storePath());
            preferences.setString(QStringLiteral("user_data"), QStringLiteral(R"({"id":7,"name":"Élodie"})"));
            // A null QString compares equal to an empty one, so the check below tells a stored
            // empty text from an absent key, not null from empty.
            preferences.setString(QStringLiteral("empty"), QString());
            preferences.setString(QStringLiteral("large"), large);
            preferences.setBool(QStringLiteral("show_pre_exam_checklist_pref"), false);
            preferences.setString(QStringLiteral("_last_version"), QStringLiteral("1.1.0"));
            preferences.setString(QStringLiteral("_last_version"), QStringLiteral("1.1.1"));
            preferences.setString(QStringLiteral("gone"), QStringLiteral("x"));
            preferences.remove(QStringLiteral("gone"));
            // Removing a key that was never set must do nothing.
            preferences.remove(QStringLiteral("never there"));
        }
        SqlitePreferences preferences(storePath());
        QCOMPARE(preferences.getString(QStringLiteral("user_data")), QStringLiteral(R"({"id":7,"name":"Élodie"})"));
        QCOMPARE(preferences.getString(QStringLiteral("empty")), QString(""));
        QCOMPARE(preferences.getString(QStringLiteral("large")), large);
        // A stored false must come back as a value; a missing key would give nullopt, which does
        // not equal false.
        QCOMPARE(preferences.getBool(QStringLiteral("show_pre_exam_checklist_pref")), false);
        QCOMPARE(preferences.getString(QStringLiteral("_last_version")), QStringLiteral("1.1.1"));
        QCOMPARE(preferences.getString(QStringLiteral("gone")), std::nullopt);
        QCOMPARE(preferences.getString(QStringLiteral("missing")), std::nullopt);
        // A value read as the other kind is absent, not converted.
        QCOMPARE(preferences.getBool(QStringLiteral("_last_version")), std::nullopt);
        QCOMPARE(preferences.getString(QStringLiteral("show_pre_exam_checklist_pref")), std::nullopt);
        QVERIFY(setAsideFiles().isEmpty());
    }

    // Keys are listed by their first bytes: the prefix's own "%", "_" or "*" match only
    // themselves, accented prefixes match whole characters, and both kinds of value are listed.
    void keysStartingWith_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("found");
        // Were "_" a one-character wildcard, "examXdraft_v1_b" would be found here as well.
        QTest::newRow("drafts") << "exam_draft_v1_"
                                << QStringList { "exam_draft_v1_%", "exam_draft_v1_a", "exam_draft_v1_é" };
        QTest::newRow("underscore is no wildcard") << "exam_draft_v1_%" << QStringList { "exam_draft_v1_%" };
        QTest::newRow("accented") << "exam_draft_v1_é" << QStringList { "exam_draft_v1_é" };
        QTest::newRow("a whole key") << "user_data" << QStringList { "user_data" };
        QTest::newRow("a boolean") << "flag" << QStringList { "flag" };
        QTest::newRow("nothing") << "zzz" << QStringList {};
        QTest::newRow("everything") << ""
                                    << QStringList { "examXdraft_v1_b", "exam_draft_v1_%", "exam_draft_v1_a",
                                           "exam_draft_v1_é", "flag", "user_data" };
    }

    void keysStartingWith()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, found);
        {
            SqlitePreferences preferences(storePath());
            for (const char* key : { "exam_draft_v1_a", "exam_draft_v1_%", "exam_draft_v1_é", "examXdraft_v1_b",
                     "user_data", "exam_draft_v1_gone" })
                preferences.setString(QString::fromUtf8(key), QStringLiteral("{}"));
            preferences.setBool(QStringLiteral("flag"), true);
            preferences.remove(QStringLiteral("exam_draft_v1_gone"));
        }
        SqlitePreferences preferences(storePath());
        QStringList keys = preferences.keys(prefix);
        // The order of keys() is not part of the check, so both lists are sorted.
        keys.sort();
        found.sort();
        QCOMPARE(keys, found);
    }

    void acknowledgedWritesSurviveSigkill()
    {
        int acknowledged = 0;
        // The store is kept between rounds, so each one opens what earlier kills left; the round
        // number in the prefix keeps the keys apart.
        for (int round = 0; round < 60; ++round) {
            const QString prefix = QStringLiteral("round%1").arg(round);
            // The upper bound is exclusive: 1 to 8 acknowledgements.
            const int killAfter = int(QRandomGenerator::global()->bounded(1, 9));
            QProcess writer;
            writer.start(QStringLiteral(CRASH_WRITER), { storePath(), prefix });
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));

            int lastAck = -1;
            while (lastAck + 1 < killAfter) {
                if (!writer.canReadLine())
                    QVERIFY2(writer.waitForReadyRead(10000), "the writer stopped acknowledging");
                // Takes everything already printed, so lastAck may pass the target: with killAfter
                // 3 it can end at 5, and then writes 0 to 5 are checked. Later writes may or may
                // not be there, and are not checked.
                while (writer.canReadLine())
                    lastAck = writer.readLine().trimmed().toInt();
            }
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());

            SqlitePreferences preferences(storePath());
            for (int n = 0; n <= lastAck; ++n) {
                const auto value = preferences.getString(prefix + QLatin1Char('-') + QString::number(n));
                QCOMPARE(value, QStringLiteral("value-%1").arg(n));
            }
            acknowledged += lastAck + 1;
        }
        // Each round waits for at least one acknowledgement, so 60 rounds give at least 60.
        QVERIFY(acknowledged >= 60);
        QVERIFY(setAsideFiles().isEmpty());
        qInfo("%d acknowledged writes checked after SIGKILL", acknowledged);
    }

    void unreadableFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("not a database") << QByteArray("this is not an SQLite file, just text\n").repeated(200);
        // This word and "scribble" select a kind of damage in the test; any other value becomes
        // the file's contents.
        QTest::newRow("truncated database") << QByteArray("truncate");
        QTest::newRow("damaged pages") << QByteArray("scribble");
    }

    void unreadableFileIsSetAside()
    {
        QFETCH(QByteArray, damage);
        {
            SqlitePreferences preferences(storePath());
            // About 100000 characters of values, so that the cut and the overwrite below hit
            // stored data.
            for (int n = 0; n < 200; ++n)
                preferences.setString(QStringLiteral("key-%1").arg(n), QString(500, QLatin1Char(char('a' + n % 26))));
        }
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == "truncate") {
            // The extra 100 bytes make the file end inside a page: 122880 bytes would become
            // 61540.
            QVERIFY(file.resize(file.size() / 2 + 100));
        } else if (damage == "scribble") {
            // Overwrites offsets 4196 to 12387. SQLite's header at the start stays intact, so the
            // file still looks like a database.
            file.seek(4096 + 100);
            file.write(QByteArray(8192, '\xA5'));
        } else {
            file.resize(0);
            file.write(damage);
        }
        file.close();

        // Must come before the store is opened, which is when the message is logged; the test also
        // fails if it never arrives.
        QTest::ignoreMessage(QtInfoMsg,
            QRegularExpression(QStringLiteral("^Preferences store was unreadable; set aside as "
                                              ".*preferences\\.sqlite\\.corrupt-\\d{8}-\\d{6}, starting empty\\.$")));
        SqlitePreferences preferences(storePath());
        QCOMPARE(preferences.location(), storePath());
        QCOMPARE(setAsideFiles().size(), 1);
        QCOMPARE(preferences.getString(QStringLiteral("key-1")), std::nullopt);
        preferences.setString(QStringLiteral("fresh"), QStringLiteral("works"));
        // Read through a second store while the first is still open, so the value must have
        // reached the new file.
        QCOMPARE(SqlitePreferences(storePath()).getString(QStringLiteral("fresh")), QStringLiteral("works"));
    }

    void unusableFolderFallsBackToMemory()
    {
        // The test never creates this folder, so no file can be opened there.
        const QString path = _dir.filePath(QStringLiteral("missing-folder/preferences.sqlite"));
        QTest::ignoreMessage(QtInfoMsg,
            QRegularExpression(QStringLiteral("^Preferences store unavailable .*in memory for this run\\.$")));
        SqlitePreferences preferences(path);
        QCOMPARE(preferences.location(), QStringLiteral(":memory:"));
        preferences.setBool(QStringLiteral("flag"), true);
        QCOMPARE(preferences.getBool(QStringLiteral("flag")), true);
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "preferences_test.moc"
