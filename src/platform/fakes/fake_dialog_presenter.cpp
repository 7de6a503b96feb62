#include "platform/fakes/fake_dialog_presenter.h"

#include <QCoro/QCoroSignal>

namespace korvane {

QCoro::Task<std::optional<QString>> FakeDialogPresenter::show(DialogSpec spec)
{
    const int index = int(shown.size());
    shown.append(std::move(spec));
    _open.append(index);
    while (true) {
        const auto [answeredIndex, actionId] = co_await qCoro(this, &FakeDialogPresenter::answered);
        if (answeredIndex == index)
            co_return actionId;
    }
}

void FakeDialogPresenter::answer(std::optional<QString> actionId)
{
    if (_open.isEmpty())
        return;
    emit answered(_open.takeLast(), std::move(actionId));
}

} // namespace korvane
