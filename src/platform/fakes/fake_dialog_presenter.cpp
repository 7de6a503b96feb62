/*
 * Each show() records its request and suspends until answer() takes its entry off the end of the
 * open list.
 */
#include "platform/fakes/fake_dialog_presenter.h"

namespace korvane {

FakeDialogPresenter::~FakeDialogPresenter()
{
    while (!_open.isEmpty())
        answer(std::nullopt);
}

QCoro::Task<std::optional<QString>> FakeDialogPresenter::show(DialogRequest spec)
{
    shown.append(std::move(spec));
    auto pending = std::make_shared<Answer>();
    // The index finds the request in shown, which keeps answered dialogs too.
    _open.append({ shown.size() - 1, pending });
    co_return co_await pending->wait();
}

void FakeDialogPresenter::closeAll()
{
    ++closeAllCalls;
    while (!_open.isEmpty())
        answer(std::nullopt);
}

void FakeDialogPresenter::answer(std::optional<QString> actionId)
{
    if (_open.isEmpty())
        return;
    // Removed before the answer is given, so code resumed by it no longer counts this dialog as
    // open.
    const auto pending = _open.takeLast().second;
    pending->give(std::move(actionId));
}

} // namespace korvane
