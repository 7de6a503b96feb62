/*
 * Serves a question's choices to a list view and marks as chosen those whose exact text equals the
 * stored answer. Replacing the choices resets the whole model, while a new answer refreshes only
 * the chosen role, so the rows stay in place. A setter given the value already held emits nothing.
 */
#include "choice_list_model.h"

#include "questions/views/question_support.h"

namespace korvane {

int ChoiceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_choices.size());
}

QVariant ChoiceListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString& choice = _choices.at(index.row());
    switch (role) {
    case ChoiceTextRole:
        return choice;
    case LabelRole:
        return QuestionSupport::plainText(choice);
    case ChosenRole:
        return _isChosen(choice);
    case AffirmativeRole:
        return QuestionSupport::isAffirmative(QuestionSupport::plainText(choice));
    default:
        return {};
    }
}

QHash<int, QByteArray> ChoiceListModel::roleNames() const
{
    return { { ChoiceTextRole, "choiceText" }, { LabelRole, "label" }, { ChosenRole, "chosen" },
        { AffirmativeRole, "affirmative" } };
}

void ChoiceListModel::setChoices(const QStringList& choices)
{
    if (choices == _choices)
        return;
    beginResetModel();
    _choices = choices;
    endResetModel();
    emit choicesChanged();
}

void ChoiceListModel::setAnswer(const StoredAnswer& answer)
{
    if (answer == _answer)
        return;
    _answer = answer;
    // With no rows, the last index would be row -1, so there is nothing to signal.
    if (!_choices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), { ChosenRole });
    emit answerChanged();
}

bool ChoiceListModel::_isChosen(const QString& choice) const
{
    // textOr() gives an empty string when no text is stored; without the isText() check an empty
    // choice would then look chosen.
    return _answer.isText() && _answer.textOr() == choice;
}

} // namespace korvane
