#pragma once

#include "platform/dialog_presenter.h"

#include <QList>
#include <QObject>

namespace korvane {

// Keeps every dialog asked for. A test answers the newest open one with answer().
class FakeDialogPresenter final : public QObject, public DialogPresenter {
    Q_OBJECT

public:
    QList<DialogSpec> shown;

    QCoro::Task<std::optional<QString>> show(DialogSpec spec) override;

    [[nodiscard]] qsizetype openCount() const { return _open.size(); }
    [[nodiscard]] const DialogSpec& newestOpen() const { return shown.at(_open.constLast()); }

    // Chooses an action (or dismisses, with nothing) on the newest open dialog.
    void answer(std::optional<QString> actionId);

signals:
    void answered(int index, std::optional<QString> actionId);

private:
    QList<int> _open;
};

} // namespace korvane
