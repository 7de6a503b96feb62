// The results payload and its correction cards: the payload read once into its value types
// (pending state, score, duration, title, counts, corrections), what the results screen makes of
// them (headline, overview) and the card of every correction. Fields of unexpected kinds never
// fail; a card is always one of three states with its sections.
//
// Input: the body of the results response, as the client reads any response body.

#include "fuzz_support.h"
#include "screens/results/correction_cards.h"
#include "screens/results/results_values.h"
#include "services/api/exam_results.h"
#include "services/api/response_body.h"
#include "utils/failure.h"

using namespace korvane;

namespace {

// True only when the member is the JSON value true: an absent member, null, 1 or the text "true"
// all count as false. It reads the raw JSON itself, so checkCard has something independent to hold
// the reader's verdict against.
bool flag(const Json& correction, const char* key)
{
    const Json* value = jsonMember(correction, key);
    return value && value->is_boolean() && value->get<bool>();
}

// Holds one section to the rules of its kind. `type` is the card's question type, because code,
// matching and plain bodies may appear under certain types only.
void checkSection(const AnswerSection& section, const QString& type)
{
    switch (section.kind) {
    case AnswerBodyKind::Empty:
        FUZZ_CHECK(section.text == noAnswerText());
        break;
    case AnswerBodyKind::Code: {
        FUZZ_CHECK(
            type == QLatin1String("coding") || type == QLatin1String("debugging") || type == QLatin1String("tracing"));
        // Only the pair is ruled out; a lone carriage return may stay and does not count as a line
        // break below.
        FUZZ_CHECK(!section.text.contains(QLatin1String("\r\n")));
        // The piece after the last line feed counts as a line even when empty: "a\nb\n" has two
        // feeds and so three lines, and an empty text has one.
        FUZZ_CHECK(section.lineCount == section.text.count(QLatin1Char('\n')) + 1);
        FUZZ_CHECK(section.lineStarts.size() == section.lineCount && section.lineStarts.first() == 0);
        // For "ab\ncd" the starts are 0 and 3, and the character at 2 is the line feed. Rising
        // starts that each follow a feed, as many as there are feeds plus one, leave no line
        // missing or listed twice.
        for (qsizetype i = 1; i < section.lineStarts.size(); ++i) {
            const int start = section.lineStarts.at(i);
            // A start equal to the text's size is valid: in "a\n" the empty last line starts at 2.
            // This check also keeps start - 1 within the text for the next one.
            FUZZ_CHECK(start > section.lineStarts.at(i - 1) && start <= section.text.size());
            FUZZ_CHECK(section.text.at(start - 1) == QLatin1Char('\n'));
        }
        break;
    }
    case AnswerBodyKind::Matching:
        FUZZ_CHECK(type == QLatin1String("matching") && !section.entries.isEmpty());
        FUZZ_CHECK(section.text.startsWith(QLatin1Char('{')));
        break;
    // The other form of a matching answer: no entries could be listed, so the text stands alone.
    case AnswerBodyKind::Plain:
        FUZZ_CHECK(type == QLatin1String("matching") && section.entries.isEmpty());
        break;
    case AnswerBodyKind::Formatted:
        FUZZ_CHECK(!section.text.isEmpty());
        break;
    }
    // Entries and line data belong to one kind each; every other kind must leave them empty.
    if (section.kind != AnswerBodyKind::Matching)
        FUZZ_CHECK(section.entries.isEmpty());
    if (section.kind != AnswerBodyKind::Code)
        FUZZ_CHECK(section.lineCount == 0 && section.lineStarts.isEmpty());
}

// `correction` is what the reader made of `object`.
void checkCard(const Correction& correction, const Json& object)
{
    CorrectionCard card;
    QString accessibleName;
    try {
        card = buildCorrectionCard(correction);
        accessibleName = cardAccessibleName(card);
        // Called only to see that it does not throw; the text itself is not checked.
        cardAccessibleDescription(card);
        for (const AnswerSection& section : card.sections)
            static_cast<void>(section.accessibleDescription());
    } catch (const std::exception& error) {
        fuzz::unexpected("buildCorrectionCard", error);
    }

    // isCorrect outranks isPartial: an object with both set to true must give Correct, and one
    // with neither gives Wrong.
    const ResultsTone::Verdict expected = flag(object, "isCorrect") ? ResultsTone::Verdict::Correct
        : flag(object, "isPartial")                                 ? ResultsTone::Verdict::Partial
                                                                    : ResultsTone::Verdict::Wrong;
    FUZZ_CHECK(card.verdict == expected);
    FUZZ_CHECK(card.icon == correctionIcon(card.verdict));
    FUZZ_CHECK(card.points.contains(QLatin1Char('/')));
    FUZZ_CHECK(accessibleName.startsWith(correctionStateLabel(card.verdict) + QStringLiteral(", ") + card.points));

    const bool debugging = card.questionType == QLatin1String("debugging");
    // Blank code must have been read as no code, so the presence of initialCode alone can decide
    // on the third section.
    if (correction.initialCode)
        FUZZ_CHECK(!correction.initialCode->trimmed().isEmpty());
    // The answer sections are found from the end, because the extra section of a debugging card
    // comes before them: size - 2 is index 1 of three sections and index 0 of two.
    FUZZ_CHECK(card.sections.size() == (debugging && correction.initialCode ? 3 : 2));
    FUZZ_CHECK(card.sections.at(card.sections.size() - 2).label == kYourAnswerLabel);
    FUZZ_CHECK(card.sections.last().label == kCorrectAnswerLabel);
    for (const AnswerSection& section : card.sections)
        checkSection(section, card.questionType);
}

// Payload fields of any kind must be readable, so an exception here is a finding and not a
// refusal.
ExamResults read(const Json& payload)
{
    try {
        return readExamResults(payload);
    } catch (const std::exception& error) {
        fuzz::unexpected("readExamResults", error);
    }
    return {};
}

void checkPayload(const Json& payload)
{
    const ExamResults results = read(payload);
    if (const std::optional<QString>& status = results.pendingStatus) {
        FUZZ_CHECK(*status == QLatin1String("pending_correction") || *status == QLatin1String("pending_release")
            || *status == QLatin1String("correction_failed"));
        FUZZ_CHECK(!pendingNotice(*status, results.pendingMessage).title.isEmpty());
    }

    // The bound holds for any number in the payload, however large, and keeps the rounded score
    // within a 32-bit int.
    const int score = roundedScore(results.score);
    FUZZ_CHECK(score >= -1000000000 && score <= 1000000000);
    FUZZ_CHECK(!scoreBand(score).sentence.isEmpty());

    FUZZ_CHECK(results.durationMinutes >= 0);
    // Compares two truth values, so it checks both directions: 0 minutes must show "--", and 1
    // minute must not.
    FUZZ_CHECK((formatResultDuration(results.durationMinutes) == QLatin1String("--")) == (results.durationMinutes < 1));

    const Json* corrections = jsonMember(payload, "corrections");
    const bool list = corrections && corrections->is_array();
    // correctionEntries counts every entry of the list, while corrections keeps only the objects.
    // For [{}, 3, {}] that is 3 entries and 2 corrections, so the overview says "2 questions" and
    // the headline ends in " - 3 questions".
    FUZZ_CHECK(results.correctionEntries == (list ? static_cast<qsizetype>(corrections->size()) : 0));
    FUZZ_CHECK(static_cast<qsizetype>(results.corrections.size()) <= results.correctionEntries);
    const ResultsOverview overview = resultsOverview(results);
    FUZZ_CHECK(overview.questions == QStringLiteral("%1 questions").arg(results.corrections.size()));
    FUZZ_CHECK(overview.score == score);

    const QString headline = resultsHeadline(false, results.pendingStatus, &results);
    if (!results.pendingStatus)
        FUZZ_CHECK(headline.endsWith(QStringLiteral(" - %1 questions").arg(results.correctionEntries)));
    FUZZ_CHECK(resultsHeadline(false, std::nullopt, nullptr)
        == QLatin1String("Aucune donnee disponible pour cette soumission."));

    // One correction per object of the list, in its order.
    std::size_t next = 0;
    if (list) {
        for (const Json& entry : *corrections) {
            if (!entry.is_object())
                continue;
            // Checked before the index below is used, so a reader that dropped an object fails
            // here and not by reading past the end.
            FUZZ_CHECK(next < results.corrections.size());
            checkCard(results.corrections[next++], entry);
        }
    }
    // Catches corrections made from nothing: surplus ones after the last object, or any at all
    // when the payload has no list.
    FUZZ_CHECK(next == results.corrections.size());
    // The payload itself read as a correction: every field of another kind than expected.
    if (payload.is_object()) {
        // The payload becomes the only entry of a new list. It has to be an object, since any
        // other kind would be skipped and leave no front correction to check.
        const ExamResults asCorrection = read(Json { { "corrections", Json::array({ payload }) } });
        FUZZ_CHECK(asCorrection.corrections.size() == 1);
        checkCard(asCorrection.corrections.front(), payload);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<Json> payload;
    try {
        payload = tryDecodeMap(fuzz::text(data, size));
    } catch (const Failure&) {
        return 0; // JSON beyond the size or nesting limits: the documented refusal
    } catch (const std::exception& error) {
        fuzz::unexpected("tryDecodeMap", error);
    }
    // No value means the body did not decode to a map, which is a valid outcome with nothing
    // further to check.
    if (payload)
        checkPayload(*payload);
    return 0;
}
