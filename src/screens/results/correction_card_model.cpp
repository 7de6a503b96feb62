#include "screens/results/correction_card_model.h"

#include "screens/results/correction_cards.h"

namespace korvane {

void CorrectionCardModel::setCorrections(const Json& corrections)
{
    const int previousCount = count();
    beginResetModel();
    _cards.clear();
    if (corrections.is_array()) {
        for (const Json& correction : corrections) {
            if (correction.is_object())
                _cards.append(cardToVariant(buildCorrectionCard(correction)));
        }
    }
    endResetModel();
    if (count() != previousCount)
        emit countChanged();
}

int CorrectionCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CorrectionCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() >= count() || role != CardRole)
        return {};
    return _cards.at(index.row());
}

QHash<int, QByteArray> CorrectionCardModel::roleNames() const
{
    return { { CardRole, QByteArrayLiteral("card") } };
}

} // namespace korvane
