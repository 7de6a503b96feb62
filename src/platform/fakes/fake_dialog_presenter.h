#pragma once

#include "platform/dialog_presenter.h"
#include "utils/pending_answer.h"

#include <QList>

namespace korvane {

// Keeps every dialog asked for. A test answers the newest open one with answer(); dialogs
// still open when the fake goes away are dismissed, as a closing window would.
class FakeDialogPresenter final : public DialogPresenter {
public:
    QList<DialogRequest> shown;

    ~FakeDialogPresenter() override;

    QCoro::Task<std::optional<QString>> show(DialogRequest spec) override;

    [[nodiscard]] qsizetype openCount() const { return _open.size(); }
    [[nodiscard]] const DialogRequest& newestOpen() const { return shown.at(_open.constLast().first); }

    void closeAll() override;
    int closeAllCalls = 0;

    // Chooses an action (or dismisses, with nothing) on the newest open dialog.
    void answer(std::optional<QString> actionId);

private:
    using Answer = PendingAnswer<std::optional<QString>>;
    QList<std::pair<qsizetype, std::shared_ptr<Answer>>> _open;
};

} // namespace korvane
