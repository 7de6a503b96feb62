// The results payload and its correction cards: what the results screen reads of the payload
// (pending state, score, duration, title, counts, headline) and the card of every correction.
// Fields of unexpected kinds never fail; a card is always one of three states with its sections.
//
// Input: the body of the results response, as the client reads any response body.

#include "fuzz_support.h"
#include "screens/results/correction_cards.h"
#include "screens/results/results_values.h"
#include "services/api/response_body.h"
#include "utils/failure.h"

using namespace korvane;

namespace {

bool flag(const Json& correction, const char* key)
{
    const Json* value = jsonMember(correction, key);
    return value && value->is_boolean() && value->get<bool>();
}

void checkSection(const AnswerSection& section, const QString& type)
{
    switch (section.kind) {
    case AnswerBodyKind::Empty:
        FUZZ_CHECK(section.text == kNoAnswerText);
        break;
    case AnswerBodyKind::Code: {
        FUZZ_CHECK(
            type == QLatin1String("coding") || type == QLatin1String("debugging") || type == QLatin1String("tracing"));
        FUZZ_CHECK(!section.text.contains(QLatin1String("\r\n")));
        FUZZ_CHECK(section.lineCount == section.text.count(QLatin1Char('\n')) + 1);
        FUZZ_CHECK(section.lineStarts.size() == section.lineCount && section.lineStarts.first() == 0);
        for (qsizetype i = 1; i < section.lineStarts.size(); ++i) {
            const int start = section.lineStarts.at(i);
            FUZZ_CHECK(start > section.lineStarts.at(i - 1) && start <= section.text.size());
            FUZZ_CHECK(section.text.at(start - 1) == QLatin1Char('\n'));
        }
        break;
    }
    case AnswerBodyKind::Matching:
        FUZZ_CHECK(type == QLatin1String("matching") && !section.entries.isEmpty());
        FUZZ_CHECK(section.text.startsWith(QLatin1Char('{')));
        break;
    case AnswerBodyKind::Plain:
        FUZZ_CHECK(type == QLatin1String("matching") && section.entries.isEmpty());
        break;
    case AnswerBodyKind::Formatted:
        FUZZ_CHECK(!section.text.isEmpty());
        break;
    }
    if (section.kind != AnswerBodyKind::Matching)
        FUZZ_CHECK(section.entries.isEmpty());
    if (section.kind != AnswerBodyKind::Code)
        FUZZ_CHECK(section.lineCount == 0 && section.lineStarts.isEmpty());
}

void checkCard(const Json& correction)
{
    CorrectionCard card;
    QVariantMap shown;
    try {
        card = buildCorrectionCard(correction);
        shown = cardToVariant(card);
    } catch (const std::exception& error) {
        fuzz::unexpected("buildCorrectionCard", error);
    }

    static const Json noCorrection = Json::object();
    const Json& object = correction.is_object() ? correction : noCorrection;
    const CorrectionState expected = flag(object, "isCorrect") ? CorrectionState::Correct
        : flag(object, "isPartial")                            ? CorrectionState::Partial
                                                               : CorrectionState::Wrong;
    FUZZ_CHECK(card.state == expected);
    FUZZ_CHECK(card.palette == CorrectionPalette::of(card.state));
    FUZZ_CHECK(card.points.contains(QLatin1Char('/')));

    const bool debugging = card.questionType == QLatin1String("debugging");
    const std::optional<QString> initialCode = extractInitialCode(correction);
    if (initialCode)
        FUZZ_CHECK(!initialCode->trimmed().isEmpty());
    FUZZ_CHECK(card.sections.size() == (debugging && initialCode ? 3 : 2));
    FUZZ_CHECK(card.sections.at(card.sections.size() - 2).label == kYourAnswerLabel);
    FUZZ_CHECK(card.sections.last().label == kCorrectAnswerLabel);
    for (const AnswerSection& section : card.sections)
        checkSection(section, card.questionType);

    FUZZ_CHECK(shown.value(QStringLiteral("sections")).toList().size() == card.sections.size());
    if (!correction.is_object())
        FUZZ_CHECK(shown == cardToVariant(buildCorrectionCard(Json::object())));
}

void checkPayload(const Json& payload)
{
    const std::optional<QString> status = pendingStatusOf(payload);
    if (status) {
        FUZZ_CHECK(*status == QLatin1String("pending_correction") || *status == QLatin1String("pending_release")
            || *status == QLatin1String("correction_failed"));
        FUZZ_CHECK(!pendingLook(*status).title.isEmpty());
    }
    pendingMessageOf(payload);

    const int score = roundedScore(scoreOf(payload));
    FUZZ_CHECK(score >= -1000000000 && score <= 1000000000);
    FUZZ_CHECK(!scoreBand(score).sentence.isEmpty());

    const qint64 minutes = durationMinutesOf(payload);
    FUZZ_CHECK(minutes >= 0);
    FUZZ_CHECK((formatResultDuration(minutes) == QLatin1String("--")) == (minutes < 1));
    examTitleOf(payload);

    const qsizetype entries = correctionEntriesOf(payload);
    const qsizetype objects = correctionObjectsOf(payload);
    FUZZ_CHECK(objects >= 0 && objects <= entries);

    const QString headline = resultsHeadline(false, status, &payload);
    if (!status)
        FUZZ_CHECK(headline.endsWith(QStringLiteral(" - %1 questions").arg(entries)));
    FUZZ_CHECK(resultsHeadline(false, std::nullopt, nullptr)
        == QLatin1String("Aucune donnee disponible pour cette soumission."));

    if (const Json* corrections = jsonMember(payload, "corrections"); corrections && corrections->is_array()) {
        for (const Json& correction : *corrections)
            checkCard(correction);
    }
    // The payload itself read as a correction: every field of another kind than expected.
    checkCard(payload);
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
    if (payload)
        checkPayload(*payload);
    return 0;
}
