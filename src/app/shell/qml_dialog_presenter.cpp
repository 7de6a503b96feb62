#include "app/shell/qml_dialog_presenter.h"

#include "screens/guidelines/exam_guidelines_state.h"
#include "utils/while_alive.h"

#include <QVariantList>

namespace korvane {

namespace {

QString styleName(DialogAction::Style style)
{
    switch (style) {
    case DialogAction::Style::Outlined:
        return QStringLiteral("outlined");
    case DialogAction::Style::Text:
        return QStringLiteral("text");
    case DialogAction::Style::Filled:
        break;
    }
    return QStringLiteral("filled");
}

QVariantMap toVariant(const DialogRequest& spec)
{
    QVariantList actions;
    for (const DialogAction& action : spec.actions) {
        actions.append(QVariantMap { { QStringLiteral("id"), action.id }, { QStringLiteral("label"), action.label },
            { QStringLiteral("style"), styleName(action.style) } });
    }
    return { { QStringLiteral("title"), spec.title }, { QStringLiteral("message"), spec.message },
        { QStringLiteral("icon"), spec.icon }, { QStringLiteral("accent"), spec.accent },
        { QStringLiteral("dismissible"), spec.dismissible },
        { QStringLiteral("look"),
            spec.look == DialogRequest::Look::Standard ? QStringLiteral("standard") : QStringLiteral("desktop") },
        { QStringLiteral("actions"), actions }, { QStringLiteral("checked"), bool(spec.closesWhen) } };
}

} // namespace

QmlDialogPresenter::~QmlDialogPresenter()
{
    auto open = std::move(_open);
    for (auto& [id, pending] : open)
        pending->give(std::nullopt);
}

QCoro::Task<std::optional<QString>> QmlDialogPresenter::show(DialogRequest spec)
{
    const int id = _nextId++;
    auto pending = std::make_shared<PendingAnswer<std::optional<QString>>>();
    _open.emplace(id, pending);
    if (spec.closesWhen)
        _checks.emplace(id, spec.closesWhen);
    emit openDialog(id, toVariant(spec));
    co_return co_await pending->wait();
}

QCoro::Task<bool> QmlDialogPresenter::showGuidelines(QString examTitle, Timings timings)
{
    // The view owns the state once it shows it, and drops it when the dialog closes.
    auto* state = new ExamGuidelinesState(std::move(examTitle), timings);
    auto answer = std::make_shared<PendingAnswer<bool>>();
    connect(state, &ExamGuidelinesState::finished, state, [answer](bool accepted) { answer->give(accepted); });
    connect(state, &QObject::destroyed, state, [answer] { answer->give(false); });
    emit openGuidelines(state);
    state->start();
    co_return co_await answer->wait();
}

void QmlDialogPresenter::finish(int id, const QString& actionId)
{
    const auto found = _open.find(id);
    if (found == _open.end())
        return;
    const auto pending = found->second;
    _open.erase(found);
    _checks.erase(id);
    pending->give(actionId.isEmpty() ? std::nullopt : std::optional<QString>(actionId));
}

void QmlDialogPresenter::act(int id, const QString& actionId)
{
    _check(id, actionId);
}

QCoro::Task<> QmlDialogPresenter::_check(int id, QString actionId)
{
    const auto check = _checks.find(id);
    if (check == _checks.end()) {
        emit closeDialog(id, actionId);
        co_return;
    }
    // A second press while the check runs changes nothing.
    if (!_checking.insert(id).second)
        co_return;
    const auto closesWhen = check->second;
    bool close = false;
    try {
        const std::optional<bool> agreed = co_await whileAlive(this, closesWhen(actionId));
        if (!agreed)
            co_return;
        close = *agreed;
    } catch (...) {
        // A check that fails keeps the dialog open.
    }
    _checking.erase(id);
    if (close && _open.count(id) > 0)
        emit closeDialog(id, actionId);
}

} // namespace korvane
