/*
 * Serves the correction cards to QML as a flat, read-only list. setCorrections() builds all the
 * cards up front through buildCorrectionCard(), and data() then picks one field of a stored card
 * by role. roleNames() ties those roles to the names the delegate binds to, so a new role needs an
 * entry in both.
 */
#include "screens/results/correction_card_model.h"

namespace korvane {

void CorrectionCardModel::setCorrections(const std::vector<Correction>& corrections)
{
    // Read before the list is cleared, so that countChanged is emitted only for a real change:
    // replacing 5 cards by 5 others resets the model but leaves the count unannounced.
    const int previousCount = count();
    beginResetModel();
    _cards.clear();
    _cards.reserve(static_cast<qsizetype>(corrections.size()));
    for (const Correction& correction : corrections)
        _cards.append(buildCorrectionCard(correction));
    endResetModel();
    if (count() != previousCount)
        emit countChanged();
}

int CorrectionCardModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a card, and cards have no children; returning the count there would make
    // the list look like a tree.
    return parent.isValid() ? 0 : count();
}

QVariant CorrectionCardModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the count because QList::at() requires an index within the list.
    if (!index.isValid() || index.parent().isValid() || index.row() >= count())
        return {};
    const CorrectionCard& card = _cards.at(index.row());
    switch (role) {
    case VerdictRole:
        return QVariant::fromValue(card.verdict);
    case IconRole:
        return card.icon;
    case QuestionTypeRole:
        return card.questionType;
    case QuestionTextRole:
        return card.questionText;
    case PointsRole:
        return card.points;
    case SectionsRole:
        return QVariant::fromValue(card.sections);
    case FeedbackRole:
        return card.feedback;
    case AccessibleNameRole:
        // The accessible texts are not stored in the card but derived from it on each read.
        return cardAccessibleName(card);
    case AccessibleDescriptionRole:
        return cardAccessibleDescription(card);
    default:
        return {};
    }
}

QHash<int, QByteArray> CorrectionCardModel::roleNames() const
{
    return {
        { VerdictRole, QByteArrayLiteral("verdict") },
        { IconRole, QByteArrayLiteral("icon") },
        { QuestionTypeRole, QByteArrayLiteral("questionType") },
        { QuestionTextRole, QByteArrayLiteral("questionText") },
        { PointsRole, QByteArrayLiteral("points") },
        { SectionsRole, QByteArrayLiteral("sections") },
        { FeedbackRole, QByteArrayLiteral("feedback") },
        { AccessibleNameRole, QByteArrayLiteral("accessibleName") },
        { AccessibleDescriptionRole, QByteArrayLiteral("accessibleDescription") },
    };
}

} // namespace korvane
