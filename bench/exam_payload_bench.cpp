// The exam screen's work on a large attempt: reading the start payload (saved answers, seeded
// order, each question read once), counting answered questions (the header redraws it after
// every change), and one local draft save of a code-heavy attempt, acknowledged on disk.
#include "platform/sqlite_preferences.h"
#include "questions/exam_question.h"
#include "services/api/exam_payload.h"
#include "services/exam/local_exam_draft.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

using korvane::Json;

namespace {

// Sets both the payload's size and the items counted per iteration, so the reported rates stay per
// question if it changes.
constexpr int kQuestions = 5000;

const char* const kTypes[]
    = { "mcq", "true_false", "short_answer", "fill_blank", "matching", "coding", "tracing", "debugging", "scenario" };

// Cycles through the types by n modulo their number: question 0 is an mcq, 5 a coding one, 9 an
// mcq again. Types without a branch below carry no options key at all.
Json questionNumber(int n)
{
    const std::string type = kTypes[n % std::size(kTypes)];
    Json question = Json::object();
    question["id"] = 100000 + n;
    question["type"] = type;
    question["text"] = "<p>Question " + std::to_string(n)
        + " : expliquez le role de la couche transport dans le modele <b>OSI</b> et donnez un exemple.</p>";
    question["points"] = 2;
    // Options change shape with the type: a plain array here, an object for matching, coding and
    // debugging.
    if (type == "mcq")
        question["options"] = Json::array({ "TCP", "UDP", "ICMP", "ARP" });
    else if (type == "matching")
        question["options"] = Json { { "left", Json::array({ "TCP", "IP", "HTTP" }) },
            { "right", Json::array({ "transport", "reseau", "application" }) } };
    else if (type == "coding")
        question["options"] = Json { { "template", "def solve(xs):\n    pass\n" }, { "language", "python" } };
    else if (type == "debugging")
        question["options"] = Json { { "code", "for i in range(3) print(i)\n" }, { "language", "python" } };
    return question;
}

// Must follow the types of questionNumber, since the answer's JSON shape depends on them: a
// number, an object of pairs or a string.
Json answerTo(const Json& question, int n)
{
    const std::string type = question.at("type").get<std::string>();
    // The answer is the option's index, not its text. Question 0 gives 0, a saved answer that must
    // still count as answered.
    if (type == "mcq")
        return n % 4;
    if (type == "matching")
        return Json { { "TCP", "transport" }, { "IP", "reseau" }, { "HTTP", "application" } };
    if (type == "coding")
        return "def solve(xs):\n    return sorted(xs)[" + std::to_string(n % 7) + "]\n";
    if (type == "debugging")
        return std::string("for i in range(3):\n    print(i)\n");
    return "Reponse " + std::to_string(n);
}

// Answers the first savedAnswers questions and leaves the others without an entry. With 2500, the
// saved keys run from "100000" to "102499".
Json largePayload(int savedAnswers)
{
    Json payload = Json::object();
    payload["submissionId"] = "sub-2024-000173";
    // Sent as a string, unlike the numeric duration below: 5400 seconds are the full 90 minutes.
    payload["remainingSeconds"] = "5400";
    payload["exam"] = Json { { "title", "Reseaux et protocoles" }, { "durationMinutes", 90 } };
    Json questions = Json::array();
    Json saved = Json::object();
    for (int n = 0; n < kQuestions; ++n) {
        questions.push_back(questionNumber(n));
        // The key is the question's numeric id written as text, because JSON object keys are
        // strings.
        if (n < savedAnswers)
            saved[std::to_string(100000 + n)] = answerTo(questions.back(), n);
    }
    payload["questions"] = std::move(questions);
    payload["savedAnswers"] = std::move(saved);
    return payload;
}

// A resumed attempt of 5,000 questions, half of them answered on the server.
void BM_ReadExamPayload5000(benchmark::State& state)
{
    // Built once outside the loop, so only the reading is timed, along with the destruction of
    // each result.
    const Json payload = largePayload(kQuestions / 2);
    for (auto _ : state) {
        korvane::ExamPayload read = korvane::readExamPayload(payload);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}

void BM_AnsweredCount5000(benchmark::State& state)
{
    const korvane::ExamPayload read = korvane::readExamPayload(largePayload(kQuestions));
    int counted = 0;
    for (auto _ : state) {
        counted = korvane::answeredQuestionsCountFor(read.questions, read.answers);
        benchmark::DoNotOptimize(counted);
    }
    // Every question was given an answer, so any other total means the benchmark measured the
    // wrong work, and the run is reported as an error.
    if (counted != kQuestions)
        state.SkipWithError("unexpected answered count");
    state.SetItemsProcessed(state.iterations() * kQuestions);
}

// 200 code answers of 256 characters each: 50 KB of code, saved as the draft after a change.
void BM_DraftSave200Answers50KB(benchmark::State& state)
{
    // Declared before the preferences so that it is destroyed after them, and the directory
    // outlives their use of the file.
    QTemporaryDir dir;
    korvane::SqlitePreferences preferences(dir.filePath(QStringLiteral("preferences.sqlite")));
    const korvane::LocalExamDraftStore drafts(preferences);
    const QString submissionId = QStringLiteral("sub-2024-000173");

    Json answers = Json::object();
    for (int n = 0; n < 200; ++n) {
        std::string code = "def solve_" + std::to_string(n) + "(xs):\n    return sorted(xs)\n";
        // Pads every answer to the same 256 characters, which keeps the byte count below exact:
        // 200 * 256 = 51200, keys and JSON punctuation left out.
        code.resize(256, '#');
        answers[std::to_string(100000 + n)] = code;
    }
    int n = 0;
    for (auto _ : state) {
        // The change that led to the save: one answer differs each time.
        answers["100000"].get_ref<std::string&>()[0] = char('a' + (n++ % 26));
        drafts.save(submissionId, answers, true);
    }
    state.SetBytesProcessed(state.iterations() * 200 * 256);
}

} // namespace

BENCHMARK(BM_ReadExamPayload5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnsweredCount5000)->Unit(benchmark::kMicrosecond);
// Timed by the wall clock, since waiting for the disk takes no CPU time and would otherwise be
// missed.
BENCHMARK(BM_DraftSave200Answers50KB)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
