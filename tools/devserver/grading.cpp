/*
 * Grades an attempt in two passes that share the correction objects. gradeAnswers walks the exam's
 * questions, lets kindOf choose how each can be marked, and leaves those without a usable key as
 * "pending". applyTeacherGrades later fills the pending ones and rebuilds the totals from the
 * points stored in the corrections. The score stays empty as long as one correction is pending.
 */
#include "grading.h"

#include "exam_definition.h"
#include "utils/bounded_json.h"
#include "utils/json_text.h"

#include <cmath>
#include <string>

namespace korvane::devserver {

namespace {

// Depends on the answer key as well as on the question type: a choice or matching question whose
// key is unusable becomes Teacher.
enum class Kind { Choice, Matching, Teacher };

std::string questionType(const Json& question)
{
    const auto found = question.find("type");
    // The client shows a question without a type as multiple choice; it is graded the same way.
    if (found == question.end() || found->is_null())
        return "mcq";
    return jsonTextUtf8(*found);
}

// left -> right of the question's own pairs, or null when the pairs are not all usable.
Json matchingKeyFromPairs(const Json& question)
{
    const auto options = question.find("options");
    if (options == question.end() || !options->is_object())
        return nullptr;
    const auto pairs = options->find("pairs");
    if (pairs == options->end() || !pairs->is_array() || pairs->empty())
        return nullptr;
    Json key = Json::object();
    for (const Json& pair : *pairs) {
        // One unusable pair discards the whole key, so the question goes to a teacher instead of
        // being graded on fewer pairs than it shows.
        if (!pair.is_object() || !pair.contains("left") || !pair.contains("right") || !pair["left"].is_string()
            || !pair["right"].is_string())
            return nullptr;
        // A left text that occurs twice keeps the later right text, so the key can have fewer
        // entries than there are pairs.
        key[pair["left"].get<std::string>()] = pair["right"];
    }
    return key;
}

// Besides the kind, hands back the key through the last parameter. The caller may rely on its
// form: a string for Choice, a non-empty object for Matching. For Teacher it holds whatever was
// found and is not to be used.
Kind kindOf(const std::string& type, const Json& entry, Json& key)
{
    if (type == "mcq" || type == "true_false" || type == "tracing") {
        // A missing answer gives null, which is not a string, so the question waits for a teacher.
        key = entry.value("answer", Json());
        return key.is_string() ? Kind::Choice : Kind::Teacher;
    }
    if (type == "matching") {
        // The pairs serve only when the entry has no "answer" member; one that is present but
        // empty is not replaced by them.
        key = entry.contains("answer") ? entry["answer"] : matchingKeyFromPairs(entry.at("question"));
        return key.is_object() && !key.empty() ? Kind::Matching : Kind::Teacher;
    }
    return Kind::Teacher;
}

// A matching answer arrives as an object, or as the JSON text of one from older drafts.
Json matchingAnswer(const Json& answer)
{
    if (answer.is_object())
        return answer;
    if (answer.is_string()) {
        // The text comes from the client: bounded like any JSON from outside.
        BoundedJson parsed = parseBoundedJson(answer.get<std::string>());
        if (parsed.value && parsed.value->is_object())
            return std::move(*parsed.value);
    }
    // Anything unreadable counts as an answer without pairs, which earns zero points and does not
    // stop the grading.
    return Json::object();
}

// Null, blank text and the client's marker count as no answer. Other JSON values, such as false, 0
// or an empty object, count as given.
bool isMissing(const Json& answer)
{
    if (answer.is_null())
        return true;
    if (answer.is_string()) {
        const auto& text = answer.get_ref<const std::string&>();
        return text == invalidQuestionMarker || text.find_first_not_of(" \t\r\n") == std::string::npos;
    }
    return false;
}

std::string answerText(const Json& answer)
{
    if (answer.is_null())
        return {};
    return jsonTextUtf8(answer);
}

std::string withExplanation(const std::string& verdict, const Json& entry)
{
    const std::string explanation = entry.value("explanation", std::string());
    return explanation.empty() ? verdict : verdict + " " + explanation;
}

// Halves go away from zero: 2 points out of 3 give 66.666..., then 6667 after scaling and
// rounding, then 66.67.
double roundTo2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

// Rounds before testing for a whole number, so 2.999 becomes the integer 3 while 1.3333 becomes
// 1.33. The 1e15 bound keeps the conversion to a 64-bit integer in range; larger values stay
// floating point.
Json pointsValue(double points)
{
    const double rounded = roundTo2(points);
    if (std::floor(rounded) == rounded && std::fabs(rounded) < 1e15)
        return static_cast<std::int64_t>(rounded);
    return rounded;
}

Grading gradeAnswers(const Json& exam, const Json& answers)
{
    Grading grading;
    double earned = 0;
    double maximum = 0;
    for (const Json& entry : exam_definition::questions(exam)) {
        const Json& question = entry.at("question");
        const std::string key = exam_definition::questionKey(question);
        const std::string type = questionType(question);
        const double maxPoints = entry.value("points", 1.0);
        // Looked up by the exam's own key, so answers to unknown questions are ignored, and an
        // answers value that is not an object leaves each question unanswered.
        const Json answer = answers.is_object() && answers.contains(key) ? answers[key] : Json();

        Json correction = Json::object();
        correction["questionId"] = question.contains("id") ? question["id"] : Json(key);
        correction["questionType"] = type;
        const auto text = question.find("text");
        correction["questionText"] = text != question.end() && text->is_string() ? *text : Json(std::string());
        correction["userAnswer"] = isMissing(answer) ? std::string() : answerText(answer);

        Json answerKey;
        const Kind kind = kindOf(type, entry, answerKey);
        double points = 0;
        bool correct = false;
        bool partial = false;
        std::string feedback;
        if (kind == Kind::Choice) {
            correction["correctAnswer"] = answerKey;
            // Exact comparison between strings: a number 1 does not match the key "1".
            correct = answer.is_string() && answer == answerKey;
            points = correct ? maxPoints : 0;
            feedback = withExplanation(
                isMissing(answer) ? "Aucune réponse." : (correct ? "Bonne réponse." : "Réponse incorrecte."), entry);
        } else if (kind == Kind::Matching) {
            correction["correctAnswer"] = answerKey.dump();
            const Json given = matchingAnswer(answer);
            std::size_t right = 0;
            // Walks the key, not the given answer, so extra associations sent by the student
            // neither add nor cost points.
            for (const auto& [left, expected] : answerKey.items()) {
                if (given.contains(left) && given[left] == expected)
                    ++right;
            }
            const std::size_t total = answerKey.size();
            correct = right == total;
            partial = right > 0 && right < total;
            // The total is at least 1, because kindOf refuses an empty key. With 3 of 4 pairs
            // right on a 2-point question this gives 1.5.
            points = maxPoints * static_cast<double>(right) / static_cast<double>(total);
            feedback = withExplanation(correct
                    ? std::string("Toutes les associations sont correctes.")
                    : "Associations correctes : " + std::to_string(right) + " sur " + std::to_string(total) + ".",
                entry);
        } else {
            correction["correctAnswer"] = entry.value("modelAnswer", std::string());
            feedback = "En attente de correction par l'enseignant.";
            // One waiting question is enough to hold back the score of the whole exam.
            grading.complete = false;
        }

        correction["pointsEarned"] = pointsValue(points);
        correction["maxPoints"] = pointsValue(maxPoints);
        correction["isCorrect"] = correct;
        correction["isPartial"] = partial;
        correction["feedback"] = feedback;
        if (type == "debugging") {
            const Json& options = question.value("options", Json::object());
            if (options.is_object() && options.contains("code"))
                correction["initialCode"] = options["code"];
        }
        correction["gradedBy"] = kind == Kind::Teacher ? "pending" : "auto";
        grading.corrections.push_back(std::move(correction));
        earned += points;
        maximum += maxPoints;
    }
    // An exam without questions is complete with a maximum of 0, and scores 0 instead of dividing
    // by zero.
    if (grading.complete)
        grading.score = maximum > 0 ? roundTo2(earned * 100.0 / maximum) : 0.0;
    return grading;
}

// Changes the corrections in place. Only pending ones take a mark, so automatic results stay, and
// so do marks from an earlier call. Grades for unknown questions are ignored.
void applyTeacherGrades(Grading& grading, const Json& grades)
{
    double earned = 0;
    double maximum = 0;
    bool complete = true;
    for (Json& correction : grading.corrections) {
        const std::string key = jsonTextUtf8(correction["questionId"]);
        const double maxPoints = correction["maxPoints"].get<double>();
        if (correction["gradedBy"] == "pending" && grades.contains(key)) {
            const Json& grade = grades[key];
            const double points = grade.value("pointsEarned", 0.0);
            correction["pointsEarned"] = pointsValue(points);
            // With a maximum of 2, a mark of 2 is correct, 1.5 is partial and 0 is neither.
            correction["isCorrect"] = points >= maxPoints;
            correction["isPartial"] = points > 0 && points < maxPoints;
            correction["feedback"] = grade.value("feedback", std::string("Corrigé par l'enseignant."));
            correction["gradedBy"] = "teacher";
        }
        // A question still without a mark keeps the exam incomplete, even when others were marked
        // in this call.
        complete = complete && correction["gradedBy"] != "pending";
        // Adds the stored points, already rounded: 1 of 3 pairs on a 1-point question counts as
        // 0.33 here.
        earned += correction["pointsEarned"].get<double>();
        maximum += maxPoints;
    }
    grading.complete = complete;
    grading.score
        = complete ? std::optional<double>(maximum > 0 ? roundTo2(earned * 100.0 / maximum) : 0.0) : std::nullopt;
}

} // namespace korvane::devserver
