#pragma once

#include "utils/json_text.h"

#include <QAbstractListModel>
#include <QVariantMap>

namespace korvane {

// The correction cards of the results screen, one row per correction object, in the payload's
// order. Each row has one role, "card": the map that CorrectionCard.qml lays out (see
// cardToVariant in correction_cards.h for its keys).
class CorrectionCardModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CardRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // The payload's "corrections": entries that are not objects get no card, and a value that is
    // not a list gives none at all. Every call replaces all the cards.
    void setCorrections(const Json& corrections);

    [[nodiscard]] int count() const { return static_cast<int>(_cards.size()); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<QVariantMap> _cards;
};

} // namespace korvane
