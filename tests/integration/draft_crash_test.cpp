// A running attempt killed with SIGKILL at a random moment keeps, in its local draft, every
// answer whose save was due before the child went on: the last value recorded before that
// point, or a later one. The attempt runs in a child process (draft_crash_child) on a real
// preferences file, recording a new answer every 20 to 50 ms across several questions.
//
// "Due" is read on the child's own timeline, not the wall clock. An answer recorded at t is
// saved by a draft debounce that fires by t + the debounce (plus the coarse timer's 5 % slack).
// The child runs its timers in deadline order, so once it runs a recording whose timer was
// armed after that moment, the save has run and, being synchronous, has reached the file. This
// keeps the check exact on a machine so loaded that a fixed age at the kill would not be.
//
// The run is seeded; a failure prints the seed, and KORVANE_DRAFT_CRASH_SEED=<seed> replays
// the same children and kill delays (the exact kill moments still depend on the machine).
#include "platform/sqlite_preferences.h"
#include "services/exam/local_exam_draft.h"
#include "utils/timings.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>

using namespace korvane;

namespace {

constexpr int kTrials = 28;
constexpr qint64 kEarliestKillMs = 500; // after the child starts recording
constexpr qint64 kLatestKillMs = 850;
// When the draft save of an answer recorded at 0 has run, at the latest: the debounce, its
// coarse timer slack, and a few ms of rounding in the child's printed times.
constexpr qint64 kSaveDueMs = Timings {}.draftAfterChange.count() * 105 / 100 + 5;

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Recorded {
    QString key;
    Json value;
    qint64 at = 0; // ms after the child started recording
};

// "recorded <key> <answer JSON> <ms>"; the JSON may hold spaces, the key and the time do not.
std::optional<Recorded> parseRecorded(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    if (!text.startsWith("recorded "))
        return std::nullopt;
    const qsizetype keyEnd = text.indexOf(' ', 9);
    const qsizetype timeStart = text.lastIndexOf(' ');
    if (keyEnd < 0 || timeStart <= keyEnd)
        return std::nullopt;
    Recorded recorded;
    recorded.key = QString::fromUtf8(text.mid(9, keyEnd - 9));
    recorded.value = Json::parse(text.mid(keyEnd + 1, timeStart - keyEnd - 1).toStdString(), nullptr, false);
    bool ok = false;
    recorded.at = text.mid(timeStart + 1).toLongLong(&ok);
    if (!ok || recorded.value.is_discarded())
        return std::nullopt;
    return recorded;
}

} // namespace

class DraftCrashTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;

    [[nodiscard]] QString storePath() const { return _dir.filePath(QStringLiteral("preferences.sqlite")); }

private slots:
    void recordedAnswersSurviveSigkill()
    {
        const QByteArray replay = qgetenv("KORVANE_DRAFT_CRASH_SEED");
        const quint32 seed = replay.isEmpty() ? QRandomGenerator::global()->generate() : replay.toUInt();
        QRandomGenerator random(seed);
        const QString seedNote = QStringLiteral("seed %1 (KORVANE_DRAFT_CRASH_SEED=%1 replays it)").arg(seed);

        int checked = 0;
        int trialsWithoutDraft = 0;
        QStringList lost;
        for (int trial = 0; trial < kTrials; ++trial) {
            const QString submissionId = QStringLiteral("sub-%1").arg(trial);
            const quint32 childSeed = random.generate();
            const qint64 killAfter = random.bounded(kEarliestKillMs, kLatestKillMs);

            QProcess child;
            child.start(QStringLiteral(DRAFT_CRASH_CHILD), { _dir.path(), submissionId, QString::number(childSeed) });
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

            // The child's steady clock is this process's: its start line places the kill on its timeline.
            qint64 childStart = -1;
            while (childStart < 0) {
                if (!child.canReadLine())
                    QVERIFY2(child.waitForReadyRead(10000),
                        qPrintable(QStringLiteral("the child never started recording: ")
                            + QString::fromLocal8Bit(child.readAllStandardError())));
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("start "))
                    childStart = line.mid(6).toLongLong();
            }
            const qint64 deadline = childStart + killAfter;
            for (qint64 now = steadyMs(); now < deadline; now = steadyMs())
                child.waitForReadyRead(int(deadline - now));

            const qint64 killedAt = steadyMs() - childStart;
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            QVERIFY2(child.exitStatus() == QProcess::CrashExit,
                qPrintable(QStringLiteral("the child ended on its own: ")
                    + QString::fromLocal8Bit(child.readAllStandardError())));

            std::vector<Recorded> records;
            while (child.canReadLine()) {
                if (auto recorded = parseRecorded(child.readLine()))
                    records.push_back(std::move(*recorded));
            }
            QVERIFY2(!records.empty(), qPrintable(seedNote));

            // For each question, the last value whose save must have run: some recording's timer was
            // armed (right after that recording printed) later than the save was due, and then fired.
            QMap<QString, std::size_t> mustHold;
            for (std::size_t i = 0, armedLate = 0; i < records.size(); ++i) {
                while (armedLate + 1 < records.size() && records[armedLate].at <= records[i].at + kSaveDueMs)
                    ++armedLate;
                if (armedLate + 1 < records.size() && records[armedLate].at > records[i].at + kSaveDueMs)
                    mustHold[records[i].key] = i;
            }

            SqlitePreferences preferences(storePath());
            const std::optional<LocalExamDraft> draft = LocalExamDraftStore(preferences).load(submissionId);
            if (!draft && !mustHold.isEmpty())
                ++trialsWithoutDraft;
            for (auto entry = mustHold.cbegin(); entry != mustHold.cend(); ++entry) {
                ++checked;
                const Recorded& expected = records[entry.value()];
                const std::string key = entry.key().toStdString();
                const Json* stored = nullptr;
                if (draft && draft->answers.contains(key))
                    stored = &draft->answers.at(key);
                bool kept = false;
                for (std::size_t j = entry.value(); stored && !kept && j < records.size(); ++j)
                    kept = records[j].key == entry.key() && records[j].value == *stored;
                if (kept)
                    continue;
                lost.append(QStringLiteral("trial %1, killed %2 ms after recording began: question %3 = %4 "
                                           "recorded %5 ms before the kill; the draft holds %6")
                                .arg(trial)
                                .arg(killedAt)
                                .arg(entry.key(), QString::fromStdString(expected.value.dump()))
                                .arg(killedAt - expected.at)
                                .arg(!draft       ? QStringLiteral("nothing (no draft at all)")
                                        : !stored ? QStringLiteral("no answer to it")
                                                  : QString::fromStdString(stored->dump())));
            }
        }

        const QString summary = QStringLiteral("%1 trials, %2 answers whose save was due, %3 lost, %4 trials "
                                               "without any draft; %5")
                                    .arg(kTrials)
                                    .arg(checked)
                                    .arg(lost.size())
                                    .arg(trialsWithoutDraft)
                                    .arg(seedNote);
        qInfo("%s", qPrintable(summary));
        QVERIFY2(lost.isEmpty(), qPrintable(summary + QStringLiteral("\n") + lost.mid(0, 12).join(QLatin1Char('\n'))));
        QVERIFY2(checked >= kTrials, qPrintable(summary));
        QVERIFY(QDir(_dir.path()).entryList({ QStringLiteral("preferences.sqlite.corrupt-*") }, QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DraftCrashTest)
#include "draft_crash_test.moc"
