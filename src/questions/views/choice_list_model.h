#pragma once

#include "questions/stored_answer.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqml.h>

namespace korvane {

// The choices of a question as its cards show them: the text as given (markup included, what is
// stored when it is chosen), its plain label, whether it is the stored answer, and whether the
// label affirms ("Vrai", "True", "Yes", "Oui").
class ChoiceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QString> choices READ choices WRITE setChoices NOTIFY choicesChanged FINAL)
    // The stored answer: a choice is chosen when the answer is its exact text.
    Q_PROPERTY(korvane::StoredAnswer answer READ answer WRITE setAnswer NOTIFY answerChanged FINAL)

public:
    enum Role { ChoiceTextRole = Qt::UserRole + 1, LabelRole, ChosenRole, AffirmativeRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QStringList choices() const { return _choices; }
    void setChoices(const QStringList& choices);
    [[nodiscard]] StoredAnswer answer() const { return _answer; }
    void setAnswer(const StoredAnswer& answer);

signals:
    void choicesChanged();
    void answerChanged();

private:
    [[nodiscard]] bool _isChosen(const QString& choice) const;

    QStringList _choices;
    StoredAnswer _answer;
};

} // namespace korvane
