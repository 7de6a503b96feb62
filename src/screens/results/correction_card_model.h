#pragma once

#include "screens/results/correction_cards.h"
#include "services/api/exam_results.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace korvane {

// The correction cards of the results screen, one row per correction, in the results' order.
// Each role is one thing CorrectionCard.qml shows, by the name of its required property.
class CorrectionCardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the results screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        VerdictRole = Qt::UserRole + 1, // ResultsTone::Verdict: the card's colours
        IconRole, // the verdict's icon
        QuestionTypeRole,
        QuestionTextRole, // formatted text
        PointsRole, // "7.5/10"
        SectionsRole, // QList<AnswerSection>
        FeedbackRole, // formatted text
        AccessibleNameRole,
        AccessibleDescriptionRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Every call replaces all the cards.
    void setCorrections(const std::vector<Correction>& corrections);

    [[nodiscard]] int count() const { return static_cast<int>(_cards.size()); }
    [[nodiscard]] const CorrectionCard& card(int row) const { return _cards.at(row); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<CorrectionCard> _cards;
};

} // namespace korvane
