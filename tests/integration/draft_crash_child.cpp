// A running exam attempt that records answers until it is killed, for the draft crash test.
//
//   draft_crash_child <profile folder> <submission id> <seed> [<min interval ms> <max interval ms>]
//
// It opens the preferences file of the folder, builds the attempt's sync pipeline with the
// real timings, against a server address on which nothing listens (every sync fails quietly),
// and records a new answer on a question drawn at random every min..max ms, the way the exam
// screen records the answer a question view reports. It prints, each flushed at once:
//   start <steady clock ms>                         when recording begins
//   recorded <question key> <answer JSON> <ms>      after each recorded answer, ms since start
#include "platform/fakes/fake_secret_store.h"
#include "platform/sqlite_preferences.h"
#include "screens/exam/exam_attempt.h"
#include "screens/exam/exam_sync_pipeline.h"
#include "services/api/api_service.h"
#include "services/api/exam_payload.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace korvane;

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A loopback address that refuses connections: a port the system just handed out and took back.
QUrl unreachableServer()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return { QStringLiteral("http://127.0.0.1:%1").arg(port) };
}

Json examPayload(const QString& submissionId)
{
    Json payload = Json::object();
    payload["submissionId"] = submissionId.toStdString();
    payload["remainingSeconds"] = 3600;
    payload["exam"] = Json { { "title", "Algorithmique" } };
    payload["questions"] = Json::array({
        Json { { "id", 1 }, { "type", "mcq" } },
        Json { { "id", 2 }, { "type", "short_answer" } },
        Json {
            { "id", 3 }, { "type", "coding" }, { "options", Json { { "template", "def solve(xs):\n    pass\n" } } } },
        Json { { "id", "q4" }, { "type", "matching" } },
        Json { { "id", 5 }, { "type", "debugging" }, { "options", Json { { "code", "for i in range(3) print(i)" } } } },
    });
    payload["savedAnswers"] = Json::object();
    return payload;
}

// The n-th value recorded on a question, in the form its view reports it.
Json answerFor(const ExamQuestion& question, int n)
{
    const std::string type = question.type().toStdString();
    const std::string number = std::to_string(n);
    if (type == "mcq")
        return n % 4;
    if (type == "matching")
        return Json { { "TCP", "transport-" + number }, { "IP", "network-" + number } };
    if (type == "coding")
        return "def solve(xs):\n    return sorted(xs)[" + number + "]\n";
    if (type == "debugging")
        return "for i in range(" + number + "):\n    print(i)\n";
    return "Reponse numero " + number;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 6)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString submissionId = QString::fromLocal8Bit(argv[2]);
    QRandomGenerator random(QByteArray(argv[3]).toUInt());
    const int minInterval = argc == 6 ? QByteArray(argv[4]).toInt() : 20;
    const int maxInterval = argc == 6 ? QByteArray(argv[5]).toInt() : 50;

    SqlitePreferences preferences(QDir(folder).filePath(QStringLiteral("preferences.sqlite")));
    FakeSecretStore secrets;
    const Timings timings; // the real debounces and periods
    ApiService api(unreachableServer(), preferences, secrets, timings);

    // The start steps of the exam screen that concern the answers.
    const ExamPayload payload = readExamPayload(examPayload(submissionId));
    ExamAttempt attempt;
    attempt.submissionId = payload.submissionId;
    attempt.questions = payload.questions;
    attempt.answers = payload.answers;
    const AttemptGate gate;
    ExamSyncPipeline pipeline(attempt, gate, api, preferences, timings);
    pipeline.restoreLocalDraftIfNeeded();
    pipeline.startSyncTimer();

    const qint64 start = steadyMs();
    std::printf("start %lld\n", static_cast<long long>(start));
    std::fflush(stdout);

    int n = 0;
    QTimer next;
    next.setSingleShot(true);
    std::function<void()> record = [&] {
        const auto index = static_cast<qsizetype>(random.bounded(static_cast<quint32>(attempt.questions.size())));
        const ExamQuestion& question = attempt.questions.at(index);
        const QString key = question.key();
        Json value = answerFor(question, ++n);
        const std::string shown = value.dump();

        // What the exam screen does when the shown question's view reports a new value.
        attempt.answers[key.toStdString()] = std::move(value);
        attempt.hasUnsyncedChanges = true;
        ++attempt.answersRevision;
        pipeline.scheduleProgressSync();
        pipeline.scheduleLocalDraftSave();

        std::printf(
            "recorded %s %s %lld\n", qPrintable(key), shown.c_str(), static_cast<long long>(steadyMs() - start));
        std::fflush(stdout);
        next.start(random.bounded(minInterval, maxInterval + 1));
    };
    QObject::connect(&next, &QTimer::timeout, &app, record);
    record();
    return QCoreApplication::exec();
}
