/*
 * Turns exam JSON into questions and judges which of them have an answer. Reading a question fixes
 * its normalized key and, for code types, its starting code; the counting and resuming functions
 * later look answers up by that key and apply one shared test, so both agree on what is answered.
 */
#include "questions/exam_question.h"

#include "utils/answers_map.h"

#include <string>
#include <unordered_map>

namespace korvane {

namespace {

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
bool isCodeAnswered(const ExamQuestion& question, const Json& answer)
{
    const QString text = trimmedText(&answer);
    return !text.isEmpty() && text != question.startingCode;
}

// The answer may be an object of pairs or its text form, so both {} and the string "{}" count as
// unanswered.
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

    const Json* answerFor(const ExamQuestion& question) const
    {
        const auto found = _byKey.find(question.key().toStdString());
        return found == _byKey.end() ? nullptr : found->second;
    }

private:
    // Points into the answers given to the constructor, which must outlive the index and stay
    // unmodified.
    std::unordered_map<std::string, const Json*> _byKey;
};

} // namespace

ExamQuestion readExamQuestion(const Json& entry)
{
    // Static because the reference below may bind to it; an entry that is not an object then reads
    // as an empty question of type mcq.
    static const Json noQuestion = Json::object();
    const Json& question = entry.is_object() ? entry : noQuestion;

    const Json* id = jsonMember(question, "id");
    const Json* type = jsonMember(question, "type");
    const Json* text = jsonMember(question, "text");
    const QString typeName = type && !type->is_null() ? jsonText(*type) : QStringLiteral("mcq");

    ExamQuestion read;
    // Has to come first: it assigns the whole view, and would wipe the key, type and text set
    // after it.
    read.view = QuestionFactory::build(typeName, question);
    read.view.key = normalizeQuestionId(id ? *id : Json());
    read.view.type = typeName;
    read.view.text = text && !text->is_null() ? jsonText(*text) : QString();
    // Trimmed the same way as the answer it is compared with, so added blank lines around the
    // template don't pass for work.
    if (typeName == QLatin1String("coding"))
        read.startingCode = trimmedText(optionsMember(question, "template"));
    else if (typeName == QLatin1String("debugging"))
        read.startingCode = trimmedText(optionsMember(question, "code"));
    return read;
}

bool isQuestionAnswered(const ExamQuestion& question, const Json* answer)
{
    if (answer == nullptr || answer->is_null())
        return false;
    const QString& type = question.type();
    if (type == QLatin1String("coding") || type == QLatin1String("debugging"))
        return isCodeAnswered(question, *answer);
    if (type == QLatin1String("matching"))
        return isMatchingAnswered(*answer);
    if (answer->is_string())
        return !jsonText(*answer).trimmed().isEmpty();
    // Any other JSON value counts, including the number 0 and false, since choosing them is still
    // an answer.
    return true;
}

int answeredQuestionsCountFor(const QList<ExamQuestion>& questions, const Json& answers)
{
    const AnswerIndex index(answers);
    int count = 0;
    for (const ExamQuestion& question : questions) {
        if (isQuestionAnswered(question, index.answerFor(question)))
            ++count;
    }
    return count;
}

// Gives the first unanswered position. With three questions and only the first answered it gives
// 1; with all three answered it gives 2, the last one, so the result stays a valid index.
int findResumeQuestionIndex(const QList<ExamQuestion>& questions, const Json& answers)
{
    // Without this, an empty list would reach the final return and give -1.
    if (questions.isEmpty())
        return 0;
    const AnswerIndex answered(answers);
    const int count = int(questions.size());
    for (int index = 0; index < count; ++index) {
        if (!isQuestionAnswered(questions[index], answered.answerFor(questions[index])))
            return index;
    }
    return count - 1;
}

} // namespace korvane
