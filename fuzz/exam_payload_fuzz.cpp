// The start response, from the bytes on the wire to the exam screen's first decisions: the body
// decoded by its charset and read as a JSON object, the exam payload with its question order, the
// view the factory picks for every question, the answered count and the question a resumed exam
// opens at.
//
// Input: an optional first line "Content-Type: <value>" (the response header), then the body.
// Without that line the body is "application/json".

#include "fuzz_support.h"
#include "questions/exam_question.h"
#include "questions/matching.h"
#include "questions/question_factory.h"
#include "services/api/exam_payload.h"
#include "services/api/response_body.h"
#include "utils/answers_map.h"
#include "utils/exam_questions.h"
#include "utils/failure.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

using namespace korvane;

namespace {

HttpResponse responseOf(const std::uint8_t* data, std::size_t size)
{
    HttpResponse response;
    response.status = 200;
    response.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray header("Content-Type:");
    if (response.body.startsWith(header)) {
        const qsizetype end = response.body.indexOf('\n');
        const qsizetype lineEnd = end < 0 ? response.body.size() : end;
        response.contentType = response.body.mid(header.size(), lineEnd - header.size()).trimmed();
        response.body = end < 0 ? QByteArray() : response.body.mid(end + 1);
    } else {
        response.contentType = "application/json";
    }
    return response;
}

std::vector<std::string> sortedDumps(const Json& list)
{
    std::vector<std::string> dumps;
    for (const Json& entry : list)
        dumps.push_back(entry.dump(-1, ' ', false, Json::error_handler_t::replace));
    std::sort(dumps.begin(), dumps.end());
    return dumps;
}

bool isKnownType(const QString& type)
{
    static const QSet<QString> types { QStringLiteral("mcq"), QStringLiteral("true_false"),
        QStringLiteral("short_answer"), QStringLiteral("fill_blank"), QStringLiteral("matching"),
        QStringLiteral("coding"), QStringLiteral("tracing"), QStringLiteral("debugging"), QStringLiteral("scenario") };
    return types.contains(type);
}

// The starting code a code answer is compared with, as the answered rule reads it.
QString referenceCode(const Json& question, const char* key)
{
    const Json* options = jsonMember(question, "options");
    const Json* code = options ? jsonMember(*options, key) : nullptr;
    return code && !code->is_null() ? jsonText(*code).trimmed() : QString();
}

void checkView(const QString& type, const Json& question, const QuestionView& view)
{
    using Kind = QuestionView::Kind;
    if (!isKnownType(type))
        FUZZ_CHECK(view.kind == Kind::Invalid);
    if (type == QLatin1String("true_false"))
        FUZZ_CHECK(view.kind == Kind::TrueFalse);
    if (type == QLatin1String("short_answer") || type == QLatin1String("fill_blank"))
        FUZZ_CHECK(view.kind == Kind::ShortAnswer);

    switch (view.kind) {
    case Kind::Mcq:
        FUZZ_CHECK(type == QLatin1String("mcq") && view.choices.size() >= 2);
        FUZZ_CHECK(asStringList(*jsonMember(question, "options")) == view.choices);
        break;
    case Kind::TrueFalse:
        FUZZ_CHECK(view.choices.size() >= 2);
        break;
    case Kind::Tracing:
        FUZZ_CHECK(type == QLatin1String("tracing") && !view.choices.isEmpty());
        break;
    case Kind::Coding: {
        FUZZ_CHECK(type == QLatin1String("coding") || type == QLatin1String("debugging"));
        const char* key = type == QLatin1String("coding") ? "template" : "code";
        const Json* code = jsonMember(*jsonMember(question, "options"), key);
        FUZZ_CHECK(code && code->is_string() && QString::fromStdString(code->get<std::string>()) == view.code);
        const Json* language = jsonMember(*jsonMember(question, "options"), "language");
        FUZZ_CHECK(view.language
            == (language && language->is_string() ? QString::fromStdString(language->get<std::string>())
                                                  : QStringLiteral("text")));
        break;
    }
    case Kind::Matching:
        FUZZ_CHECK(type == QLatin1String("matching") && !view.pairs.isEmpty());
        for (const MatchingPair& pair : view.pairs)
            FUZZ_CHECK(!pair.left.trimmed().isEmpty() && !pair.right.trimmed().isEmpty());
        break;
    case Kind::Scenario:
        FUZZ_CHECK(type == QLatin1String("scenario"));
        break;
    case Kind::ShortAnswer:
    case Kind::Invalid:
        break;
    }
    // The same question always shows the same way.
    QuestionView again = QuestionFactory::build(type, question);
    again.key = view.key;
    again.type = view.type;
    again.text = view.text;
    FUZZ_CHECK(again == view);
}

// A matching answer never holds one right text twice; a new match keeps it so.
void checkMatching(const QuestionView& view, const Json* answer)
{
    const Json matches = matchesFromAnswer(answer);
    FUZZ_CHECK(matches.is_object());
    QSet<QString> rights;
    for (const auto& [left, right] : matches.items()) {
        FUZZ_CHECK(right.is_string());
        rights.insert(jsonText(right));
    }
    if (rights.size() != qsizetype(matches.size()))
        return; // a stored answer that already breaks the rule: nothing to keep
    const MatchingPair& first = view.pairs.first();
    const MatchingPair& last = view.pairs.last();
    const Json updated = updateMatch(matches, first.left, last.right);
    const Json* taken = jsonMember(updated, first.left.toStdString());
    FUZZ_CHECK(taken && jsonText(*taken) == last.right);
    QSet<QString> updatedRights;
    for (const auto& [left, right] : updated.items())
        updatedRights.insert(jsonText(right));
    FUZZ_CHECK(updatedRights.size() == qsizetype(updated.size()));
    FUZZ_CHECK(updated.size() <= matches.size() + 1);
}

// `ordered` is the server's list in the attempt's order.
void checkQuestions(const ExamPayload& exam, const Json& ordered)
{
    const Json marker = kInvalidQuestionMarker;
    int answered = 0;
    int firstUnanswered = -1;
    for (std::size_t index = 0; index < ordered.size(); ++index) {
        const ExamQuestion& read = exam.questions[qsizetype(index)];
        const Json& entry = ordered[index];
        const Json question = entry.is_object() ? entry : Json::object();

        // The exam screen asks for "mcq" when the question names no type.
        const Json* type = jsonMember(question, "type");
        const QString typeName = type && !type->is_null() ? jsonText(*type) : QStringLiteral("mcq");
        FUZZ_CHECK(read.type() == typeName);
        const QuestionView& view = read.view;
        checkView(typeName, question, view);
        const Json* text = jsonMember(question, "text");
        FUZZ_CHECK(view.text == (text && !text->is_null() ? jsonText(*text) : QString()));

        const Json* id = jsonMember(question, "id");
        const QString key = id ? normalizeQuestionId(*id) : QString();
        FUZZ_CHECK(read.key() == key);
        const auto found = exam.answers.find(key.toStdString());
        const Json* answer = found == exam.answers.end() ? nullptr : &*found;
        if (view.kind == QuestionView::Kind::Matching)
            checkMatching(view, answer);
        hasPersistedAnswer(answer);

        if (isQuestionAnswered(read, answer))
            ++answered;
        else if (firstUnanswered < 0)
            firstUnanswered = int(index);

        // The marker an unshowable question stores counts as answered, unless it is the
        // starting code itself.
        const std::string stringType = type && type->is_string() ? type->get<std::string>() : std::string();
        QString startingCode;
        if (stringType == "coding")
            startingCode = referenceCode(question, "template");
        else if (stringType == "debugging")
            startingCode = referenceCode(question, "code");
        FUZZ_CHECK(read.startingCode == startingCode);
        const bool markerCounts = startingCode != QLatin1String(kInvalidQuestionMarker);
        FUZZ_CHECK(isQuestionAnswered(read, &marker) == markerCounts);
        FUZZ_CHECK(!isQuestionAnswered(read, nullptr));
    }

    FUZZ_CHECK(answeredQuestionsCountFor(exam.questions, exam.answers) == answered);
    const int count = int(ordered.size());
    const int expected = count == 0 ? 0 : firstUnanswered >= 0 ? firstUnanswered : count - 1;
    FUZZ_CHECK(findResumeQuestionIndex(exam.questions, exam.answers) == expected);
}

void checkPayload(const Json& payload)
{
    const ExamPayload exam = readExamPayload(payload);
    FUZZ_CHECK(exam.usable() == (!exam.submissionId.isEmpty() && !exam.questions.isEmpty()));

    // The order is a permutation of the server's list, the same on every reading.
    const Json* list = jsonMember(payload, "questions");
    const Json original = list && list->is_array() ? *list : Json::array();
    Json ordered = original;
    if (exam.usable())
        applyDeterministicQuestionOrder(ordered, exam.submissionId);
    FUZZ_CHECK(std::size_t(exam.questions.size()) == original.size());
    FUZZ_CHECK(sortedDumps(ordered) == sortedDumps(original));
    FUZZ_CHECK(readExamPayload(payload).questions == exam.questions);

    // Read times lie within years 1 to 9999, so moving them to this machine's clock never
    // overflows (undefined behaviour would stop the run here).
    const std::optional<qint64> synced = lastSyncedOnLocalClock(exam, 1'765'789'445'123'456, 2'000'000);
    FUZZ_CHECK(synced.has_value() == exam.lastSyncedAt.has_value());

    const quint32 seed = stableSeedFromSubmissionId(exam.submissionId);
    FUZZ_CHECK(seed >= 1 && seed < 0x80000000u);

    // Without a time of its own the attempt lasts whole minutes, never less than none.
    if (!jsonMember(payload, "remainingSeconds")) {
        FUZZ_CHECK(exam.remainingSeconds >= 0);
        FUZZ_CHECK(exam.remainingSeconds % 60 == 0 || exam.remainingSeconds == std::numeric_limits<qint64>::max());
    }

    const Json* examObject = jsonMember(payload, "exam");
    const Json* title = examObject ? jsonMember(*examObject, "title") : nullptr;
    if (!title || !title->is_string())
        FUZZ_CHECK(exam.title == QLatin1String("Examen"));

    const Json* saved = jsonMember(payload, "savedAnswers");
    FUZZ_CHECK(exam.answers.is_object());
    FUZZ_CHECK(saved && saved->is_object() ? exam.answers == *saved : exam.answers.empty());

    checkQuestions(exam, ordered);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const HttpResponse response = responseOf(data, size);
    QString text;
    try {
        text = decodeBody(response);
    } catch (const Failure&) {
        return 0; // bytes invalid in the announced charset: the documented refusal
    }

    std::optional<Json> payload;
    try {
        payload = tryDecodeMap(text);
    } catch (const Failure&) {
        return 0; // JSON beyond the size or nesting limits: the documented refusal
    } catch (const std::exception& error) {
        fuzz::unexpected("tryDecodeMap", error);
    }
    if (!payload)
        return 0;
    FUZZ_CHECK(payload->is_object());
    checkPayload(*payload);
    return 0;
}
