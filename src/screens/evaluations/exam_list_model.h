#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace korvane {

// The rows of the evaluations screen, one per exam shown, as the row says them.
class ExamListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the evaluations screen")

public:
    // The colour of an exam's state badge.
    enum class Tone { Neutral, Success, Warning, Danger };
    Q_ENUM(Tone)

    enum Role {
        TitleRole = Qt::UserRole + 1,
        DurationRole,
        QuestionsRole,
        ScheduleRole,
        StatusLabelRole,
        StatusToneRole
    };

    struct Row {
        QString title;
        QString duration; // "1h30"
        QString questions; // "12 questions"
        QString schedule; // empty without a scheduled start
        QString statusLabel;
        Tone statusTone = Tone::Neutral;
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<Row> rows);
    [[nodiscard]] const std::vector<Row>& rows() const { return _rows; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> _rows;
};

} // namespace korvane
