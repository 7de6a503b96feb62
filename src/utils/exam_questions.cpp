#include "utils/exam_questions.h"

#include "utils/answers_map.h"

#include <random>
#include <string>
#include <unordered_map>
#include <utility>

namespace korvane {

namespace {

// A uniform whole number below `bound` (> 0) from raw engine outputs, by Lemire's
// multiply-and-reject method. std::uniform_int_distribution is not used on purpose: each
// standard library draws differently, and the order must not change with the platform.
quint32 uniformBelow(std::mt19937& engine, quint32 bound)
{
    quint64 product = quint64(engine()) * bound;
    auto low = quint32(product);
    if (low < bound) {
        // The outputs that would make some results more likely than others: 2^32 mod bound.
        const quint32 threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = quint64(engine()) * bound;
            low = quint32(product);
        }
    }
    return quint32(product >> 32);
}

// The text form of a value the way answers are compared: nothing reads as no text.
QString trimmedText(const Json* value)
{
    if (value == nullptr || value->is_null())
        return {};
    return jsonText(*value).trimmed();
}

const Json* optionsMember(const Json& question, const char* key)
{
    const Json* options = jsonMember(question, "options");
    return options && options->is_object() ? jsonMember(*options, key) : nullptr;
}

// Code questions start with code in the editor; handing it back unchanged is not an answer.
bool isCodeAnswered(const Json& question, const Json& answer, const char* referenceKey)
{
    const QString text = trimmedText(&answer);
    return !text.isEmpty() && text != trimmedText(optionsMember(question, referenceKey));
}

bool isMatchingAnswered(const Json& answer)
{
    if (answer.is_object())
        return !answer.empty();
    if (answer.is_string()) {
        const QString text = jsonText(answer).trimmed();
        return !text.isEmpty() && text != QLatin1String("{}");
    }
    return false;
}

// The question object an entry of the list stands for, without copying it.
const Json& questionOf(const Json& entry)
{
    static const Json noQuestion = Json::object();
    return entry.is_object() ? entry : noQuestion;
}

// The ordered answers map finds a key by walking its entries; counting over a whole exam looks
// up every question, so the keys are indexed once per count instead.
class AnswerIndex {
public:
    explicit AnswerIndex(const Json& answers)
    {
        if (!answers.is_object())
            return;
        _byKey.reserve(answers.size());
        for (auto entry = answers.begin(); entry != answers.end(); ++entry)
            _byKey.emplace(entry.key(), &entry.value());
    }

    const Json* answerFor(const Json& question) const
    {
        const Json* id = jsonMember(question, "id");
        const std::string key = (id ? normalizeQuestionId(*id) : QString()).toStdString();
        const auto found = _byKey.find(key);
        return found == _byKey.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::string, const Json*> _byKey;
};

} // namespace

Json normalizeQuestion(const Json& value)
{
    // JSON object keys are text already; only the shape needs checking.
    return questionOf(value);
}

quint32 stableSeedFromSubmissionId(const QString& submissionId)
{
    quint32 hash = 0x811C9DC5u;
    for (const QChar unit : submissionId)
        hash = ((hash ^ unit.unicode()) * 16777619u) & 0x7FFFFFFFu;
    // The offset basis itself has bit 31 set; an empty id must still give a 31-bit seed.
    hash &= 0x7FFFFFFFu;
    return hash == 0 ? 1 : hash;
}

void applyDeterministicQuestionOrder(Json& questions, const QString& submissionId)
{
    if (!questions.is_array() || questions.size() < 2)
        return;
    // mt19937's sequence for a given seed is fixed by the C++ standard.
    std::mt19937 engine(stableSeedFromSubmissionId(submissionId));
    for (auto i = quint32(questions.size() - 1); i >= 1; --i) {
        const quint32 j = uniformBelow(engine, i + 1);
        std::swap(questions[i], questions[j]);
    }
}

bool isQuestionAnswered(const Json& question, const Json* answer)
{
    if (answer == nullptr || answer->is_null())
        return false;

    const Json* type = question.is_object() ? jsonMember(question, "type") : nullptr;
    const std::string noType;
    const std::string& typeName = type && type->is_string() ? type->get_ref<const std::string&>() : noType;
    if (typeName == "coding")
        return isCodeAnswered(question, *answer, "template");
    if (typeName == "debugging")
        return isCodeAnswered(question, *answer, "code");
    if (typeName == "matching")
        return isMatchingAnswered(*answer);
    if (answer->is_string())
        return !jsonText(*answer).trimmed().isEmpty();
    return true;
}

int answeredQuestionsCountFor(const Json& questions, const Json& answers)
{
    if (!questions.is_array())
        return 0;
    const AnswerIndex index(answers);
    int count = 0;
    for (const Json& entry : questions) {
        const Json& question = questionOf(entry);
        if (isQuestionAnswered(question, index.answerFor(question)))
            ++count;
    }
    return count;
}

int findResumeQuestionIndex(const Json& questions, const Json& answers)
{
    if (!questions.is_array() || questions.empty())
        return 0;
    const AnswerIndex answered(answers);
    const int count = int(questions.size());
    for (int index = 0; index < count; ++index) {
        const Json& question = questionOf(questions[std::size_t(index)]);
        if (!isQuestionAnswered(question, answered.answerFor(question)))
            return index;
    }
    return count - 1;
}

} // namespace korvane
