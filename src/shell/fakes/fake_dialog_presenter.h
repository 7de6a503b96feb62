#pragma once

#include "shell/dialog_presenter.h"
#include "utils/pending_answer.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace korvane {

// Keeps every dialog asked for. A test answers the newest open one with answer(); dialogs
// still open when the fake goes away are dismissed, as a closing window would.
class FakeDialogPresenter final : public DialogPresenter {
public:
    QList<DialogRequest> shown;

    ~FakeDialogPresenter() override;

    QCoro::Task<DialogAnswer> show(DialogRequest spec) override;

    [[nodiscard]] qsizetype openCount() const { return _open.size(); }
    [[nodiscard]] const DialogRequest& newestOpen() const { return shown.at(_open.constLast().first); }

    void closeAll() override;
    int closeAllCalls = 0;
    void closeScope(const QString& scope) override;
    // Whether a dialog of this title is open.
    [[nodiscard]] bool isOpen(const QString& title) const;

    // Chooses an action (or dismisses, with nothing) on the newest open dialog. A dialog that
    // closes only when its check agrees stays open otherwise.
    void answer(std::optional<QString> actionId);

private:
    QCoro::Task<> _answerWhenChecked(std::shared_ptr<PendingAnswer<DialogAnswer>> pending,
        std::function<QCoro::Task<bool>(QString)> closesWhen, QString actionId);

    using Answer = PendingAnswer<DialogAnswer>;
    QList<std::pair<qsizetype, std::shared_ptr<Answer>>> _open;
    // A check still running when the fake goes finds this gone.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace korvane
