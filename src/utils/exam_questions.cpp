#include "utils/exam_questions.h"

#include <random>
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

} // namespace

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

} // namespace korvane
