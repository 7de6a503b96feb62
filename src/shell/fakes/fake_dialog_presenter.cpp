#include "shell/fakes/fake_dialog_presenter.h"

#include <algorithm>

namespace korvane {

FakeDialogPresenter::~FakeDialogPresenter()
{
    while (!_open.isEmpty())
        answer(std::nullopt);
}

QCoro::Task<DialogAnswer> FakeDialogPresenter::show(DialogRequest spec)
{
    shown.append(std::move(spec));
    auto pending = std::make_shared<Answer>();
    _open.append({ shown.size() - 1, pending });
    co_return co_await pending->wait();
}

void FakeDialogPresenter::closeAll()
{
    ++closeAllCalls;
    while (!_open.isEmpty())
        answer(std::nullopt);
}

void FakeDialogPresenter::closeScope(const QString& scope)
{
    for (qsizetype i = _open.size() - 1; i >= 0; --i) {
        if (i >= _open.size() || shown.at(_open.at(i).first).scope != scope)
            continue;
        const auto closed = _open.takeAt(i).second;
        closed->give(DialogAnswer::dismissal());
    }
}

bool FakeDialogPresenter::isOpen(const QString& title) const
{
    return std::any_of(
        _open.cbegin(), _open.cend(), [&](const auto& open) { return shown.at(open.first).title == title; });
}

void FakeDialogPresenter::answer(std::optional<QString> actionId)
{
    if (_open.isEmpty())
        return;
    const auto& [index, pending] = _open.constLast();
    const DialogRequest& spec = shown.at(index);
    if (actionId && spec.closesWhen) {
        _answerWhenChecked(pending, spec.closesWhen, *actionId);
        return;
    }
    const auto answered = _open.takeLast().second;
    answered->give(actionId ? DialogAnswer { std::move(*actionId) } : DialogAnswer::dismissal());
}

QCoro::Task<> FakeDialogPresenter::_answerWhenChecked(std::shared_ptr<PendingAnswer<DialogAnswer>> pending,
    std::function<QCoro::Task<bool>(QString)> closesWhen, QString actionId)
{
    const std::weak_ptr<int> alive = _alive;
    const bool close = co_await closesWhen(actionId);
    if (!close || alive.expired())
        co_return;
    // Still open: not dismissed or closed meanwhile.
    for (qsizetype i = 0; i < _open.size(); ++i) {
        if (_open.at(i).second == pending) {
            _open.removeAt(i);
            pending->give(DialogAnswer { std::move(actionId) });
            co_return;
        }
    }
}

} // namespace korvane
