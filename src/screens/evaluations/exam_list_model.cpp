/*
 * Holds ready-made texts for the exam list and hands them out by role. setRows() replaces
 * everything within one model reset, so a view never sees a mix of old and new rows; nothing here
 * formats, sorts or filters.
 */
#include "screens/evaluations/exam_list_model.h"

namespace korvane {

void ExamListModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

int ExamListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant ExamListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case TitleRole:
        return row.title;
    case DurationRole:
        return row.duration;
    case QuestionsRole:
        return row.questions;
    case ScheduleRole:
        return row.schedule;
    case StatusLabelRole:
        return row.statusLabel;
    case StatusToneRole:
        // The tone is an enum and needs fromValue() to become a QVariant, where the strings above
        // convert by themselves.
        return QVariant::fromValue(row.statusTone);
    default:
        return {};
    }
}

QHash<int, QByteArray> ExamListModel::roleNames() const
{
    return { { TitleRole, "title" }, { DurationRole, "duration" }, { QuestionsRole, "questions" },
        { ScheduleRole, "schedule" }, { StatusLabelRole, "statusLabel" }, { StatusToneRole, "statusTone" } };
}

} // namespace korvane
