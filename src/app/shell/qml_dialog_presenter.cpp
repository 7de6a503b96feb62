/*
 * Opens dialogs over the host's view and hands their outcome back to the coroutines that asked. An
 * opening waits in _waiting until a host is set; an alert also has an entry in _requests, under
 * its id, from show until _finished gives the answer. A button press goes from the dialog's report
 * to _actionTriggered, through _check if the request has a condition, and on to _closeWith, which
 * records the choice and closes the dialog; the report of that closing then leads to _finished.
 * The guidelines answer through their controller instead, and the update dialog gives no answer.
 */
#include "app/shell/qml_dialog_presenter.h"

#include "app/shell/dialog_host.h"
#include "screens/guidelines/exam_guidelines_controller.h"
#include "utils/console_log.h"
#include "utils/while_alive.h"
#include "widgets/dialog/dialog_report.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QVariantList>

#include <memory>
#include <utility>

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
        // Filled leaves the switch and shares the final return, so a value outside the enumeration
        // also gives "filled".
        break;
    }
    return QStringLiteral("filled");
}

// The alert dialogs' model of their buttons.
QVariantList actionList(const std::vector<DialogAction>& actions)
{
    QVariantList list;
    for (const DialogAction& action : actions) {
        list.append(QVariantMap { { QStringLiteral("id"), action.id }, { QStringLiteral("label"), action.label },
            { QStringLiteral("style"), styleName(action.style) } });
    }
    return list;
}

} // namespace

// Dismisses whatever is still open or queued, so that no caller is left waiting for an answer.
// Each container is emptied before its entries are handled, so code that reacts to an answer and
// calls back in cannot disturb the loop.
QmlDialogPresenter::~QmlDialogPresenter()
{
    for (const Waiting& waiting : std::exchange(_waiting, {})) {
        if (waiting.drop)
            waiting.drop();
    }
    auto requests = std::move(_requests);
    for (auto& [id, request] : requests)
        request.answer->give(DialogAnswer::dismissal());
}

// A null host only pauses the queue: entries stay until another host comes. The loop tests _host
// on each pass because an opening may itself change it.
void QmlDialogPresenter::setHost(DialogHost* host)
{
    _host = host;
    // One at a time from the front: a dialog asked for while these open queues behind them.
    while (_host && !_waiting.empty()) {
        const Waiting next = std::move(_waiting.front());
        // Removed before it is opened, so a nested call cannot open the same entry again.
        _waiting.erase(_waiting.begin());
        next.open();
    }
}

void QmlDialogPresenter::_whenHosted(Waiting waiting)
{
    // A host alone is not enough: while older entries wait, a new one goes behind them to keep the
    // order of asking.
    if (_host && _waiting.empty())
        waiting.open();
    else
        _waiting.push_back(std::move(waiting));
}

QObject* QmlDialogPresenter::_make(QQmlComponent* component, QVariantMap properties)
{
    QQuickItem* parent = _host ? _host->parentItem() : nullptr;
    if (!component || !parent)
        return nullptr;
    // The component's own context lets the dialog see the names of the document that declared it;
    // the host's context serves when there is none.
    QQmlContext* context = component->creationContext() ? component->creationContext() : qmlContext(_host.data());
    // Creation is split in two so that the parent and the initial properties, required ones
    // included, are in place before the dialog completes.
    QObject* dialog = component->beginCreate(context);
    if (!dialog) {
        qCWarning(lcApp).noquote() << component->errorString();
        return nullptr;
    }
    // Parented before it completes, as a popup finds the item it opens over from its parent.
    dialog->setParent(parent);
    properties.insert(QStringLiteral("parent"), QVariant::fromValue(parent));
    component->setInitialProperties(dialog, properties);
    component->completeCreate();
    // Completion can fail although an object exists, so the unfinished dialog is deleted here and
    // callers see a null like that of any other failure.
    if (component->isError()) {
        qCWarning(lcApp).noquote() << component->errorString();
        delete dialog;
        return nullptr;
    }
    return dialog;
}

QmlDialogPresenter::Tracked QmlDialogPresenter::_makeTracked(QQmlComponent* component, QVariantMap properties)
{
    // Owned here until the dialog exists, so a failed creation frees the report. Afterwards the
    // dialog is its parent, and release() gives up this ownership.
    auto report = std::make_unique<DialogReport>();
    properties.insert(QStringLiteral("report"), QVariant::fromValue(report.get()));
    QObject* dialog = _make(component, std::move(properties));
    if (!dialog)
        return {};
    report->setParent(dialog);
    _shown.emplace_back(dialog);
    // Deleted later rather than at once, because the signal comes from a child of the dialog being
    // deleted.
    connect(report.get(), &DialogReport::closed, dialog, &QObject::deleteLater);
    // Qt clears QPointers before it sends destroyed(), so the dialog that is going is found as a
    // null entry.
    connect(dialog, &QObject::destroyed, this,
        [this] { std::erase_if(_shown, [](const QPointer<QObject>& shown) { return shown.isNull(); }); });
    return { dialog, report.release() };
}

void QmlDialogPresenter::closeAll()
{
    // The update dialog waits on: it is never closed from here.
    std::vector<Waiting> dropped;
    std::vector<Waiting> kept;
    // An entry without a drop function is one that must not be cancelled, and it stays queued in
    // its old order.
    for (Waiting& waiting : std::exchange(_waiting, {}))
        (waiting.drop ? dropped : kept).push_back(std::move(waiting));
    _waiting = std::move(kept);
    for (const Waiting& waiting : dropped)
        waiting.drop();
    // A copy, since closing a dialog may change _shown during the loop. The update dialog is not
    // in this list, as it is made without tracking.
    const auto shown = _shown;
    for (const QPointer<QObject>& dialog : shown) {
        if (dialog)
            QMetaObject::invokeMethod(dialog, "close");
    }
}

void QmlDialogPresenter::closeScope(const QString& scope)
{
    // Alerts asked for without a scope hold an empty one, and would all match an empty argument.
    if (scope.isEmpty())
        return;
    // Collected first and acted on afterwards, because finishing a request erases it from the map
    // being walked. An alert still queued has no dialog and counts as never shown; its opening
    // later finds the id gone and does nothing.
    std::vector<QPointer<QObject>> closing;
    std::vector<int> neverShown;
    for (const auto& [id, request] : _requests) {
        if (request.scope != scope)
            continue;
        if (request.dialog)
            closing.push_back(request.dialog);
        else
            neverShown.push_back(id);
    }
    // Each finishes as dismissed once its dialog has closed; one that no view could show, at once.
    for (const QPointer<QObject>& dialog : closing) {
        if (dialog)
            QMetaObject::invokeMethod(dialog, "close");
    }
    for (const int id : neverShown)
        _finished(id);
}

QCoro::Task<DialogAnswer> QmlDialogPresenter::show(DialogRequest spec)
{
    const int id = _nextId++;
    auto answer = std::make_shared<PendingAnswer<DialogAnswer>>();
    // Only the application's own dialog waits for its check.
    std::function<QCoro::Task<bool>(QString)> closesWhen;
    if (spec.look == DialogRequest::Look::DesktopAlert)
        closesWhen = spec.closesWhen;
    // Registered before the opening is handed on, since that may run at once and looks the request
    // up by its id.
    _requests.emplace(id, Request { answer, std::move(closesWhen), nullptr, {}, spec.scope, false });
    _whenHosted({ [this, id, spec] {
                     // Its scope may have closed while it waited.
                     if (!_requests.contains(id))
                         return;
                     // If no dialog could be made, the request stays without one until closeScope
                     // or the destructor dismisses it.
                     if (QObject* dialog = _openAlert(id, spec)) {
                         _requests.at(id).dialog = dialog;
                         QMetaObject::invokeMethod(dialog, "open");
                     }
                     emit alertShown(spec.title);
                 },
        [this, id] { _finished(id); } });
    // The coroutine holds its own share of the answer, so the wait does not depend on the request,
    // which is erased before the answer is given.
    co_return co_await answer->wait();
}

QObject* QmlDialogPresenter::_openAlert(int id, const DialogRequest& spec)
{
    const bool standard = spec.look == DialogRequest::Look::Standard;
    QVariantMap properties { { QStringLiteral("title"), spec.title }, { QStringLiteral("message"), spec.message },
        { QStringLiteral("tone"), static_cast<int>(spec.tone) },
        { QStringLiteral("actions"), actionList(spec.actions) }, { QStringLiteral("dismissible"), spec.dismissible } };
    if (!standard)
        properties.insert(QStringLiteral("icon"), spec.icon);
    // Without a host the component is null, which _make turns into an empty result.
    const Tracked made
        = _makeTracked(_host ? (standard ? _host->standardDialog() : _host->desktopDialog()) : nullptr, properties);
    if (!made.dialog)
        return nullptr;
    // Both report a press and close only when told to; a closing without a choice is a dismissal.
    connect(made.report, &DialogReport::actionTriggered, this,
        [this, id](const QString& actionId) { _actionTriggered(id, actionId); });
    connect(made.report, &DialogReport::closed, this, [this, id] { _finished(id); });
    return made.dialog;
}

void QmlDialogPresenter::_actionTriggered(int id, const QString& actionId)
{
    const auto request = _requests.find(id);
    // An empty chosen means that nothing is decided yet. Once a choice is recorded, further
    // presses while the dialog closes are ignored.
    if (request == _requests.end() || !request->second.chosen.isEmpty())
        return;
    if (request->second.closesWhen)
        _check(id, actionId);
    else
        _closeWith(id, actionId);
}

// Only notes the choice and asks the dialog to close; the caller gets its answer when the report
// says that it has closed.
void QmlDialogPresenter::_closeWith(int id, const QString& actionId)
{
    const auto request = _requests.find(id);
    if (request == _requests.end())
        return;
    request->second.chosen = actionId;
    if (request->second.dialog)
        QMetaObject::invokeMethod(request->second.dialog, "close");
}

void QmlDialogPresenter::_finished(int id)
{
    const auto found = _requests.find(id);
    if (found == _requests.end())
        return;
    // Taken out of the map before the answer is given, so a second call for the same id finds
    // nothing and no request is answered twice.
    const Request request = std::move(found->second);
    _requests.erase(found);
    // A press on "save" leaves chosen at "save" and gives that id, while closing without a press
    // gives a dismissal. An action therefore needs a non-empty id, or its press would read as a
    // dismissal.
    request.answer->give(request.chosen.isEmpty() ? DialogAnswer::dismissal() : DialogAnswer { request.chosen });
}

QCoro::Task<> QmlDialogPresenter::_check(int id, QString actionId)
{
    const auto request = _requests.find(id);
    // A second press while the check runs changes nothing.
    if (request == _requests.end() || request->second.checking)
        co_return;
    request->second.checking = true;
    // Copied, because the request may be erased while the check is awaited.
    const auto closesWhen = request->second.closesWhen;
    QCoro::Task<bool> checking = closesWhen(actionId);
    const Outcome<bool> agreed = co_await guarded(this, std::move(checking));
    // The presenter was destroyed during the wait, so no member may be touched from here on.
    if (agreed.gone())
        co_return;
    // A check that fails keeps the dialog open.
    const bool close = !agreed.failure() && *agreed;
    // The dialog may have closed meanwhile, and its request with it.
    const auto still = _requests.find(id);
    if (still == _requests.end())
        co_return;
    // Cleared so that after a refusal or a failure another press can start a new check.
    still->second.checking = false;
    if (close)
        _closeWith(id, actionId);
}

QCoro::Task<bool> QmlDialogPresenter::showGuidelines(QString examTitle, Timings timings)
{
    auto* state = new ExamGuidelinesController(std::move(examTitle), timings);
    auto answer = std::make_shared<PendingAnswer<bool>>();
    connect(state, &ExamGuidelinesController::finished, state, [answer](bool accepted) { answer->give(accepted); });
    // Covers a controller destroyed before it finished, for example when its queued opening is
    // dropped: the caller then gets false.
    connect(state, &QObject::destroyed, state, [answer] { answer->give(false); });
    const QPointer<ExamGuidelinesController> waiting(state);
    _whenHosted({ [this, waiting] {
                     if (!waiting)
                         return;
                     // _host needs no test here, as openings run only while a host is set.
                     const Tracked made = _makeTracked(_host->guidelinesDialog(),
                         { { QStringLiteral("controller"), QVariant::fromValue<QObject*>(waiting.data()) } });
                     if (made.dialog) {
                         // The state goes with its dialog, so no binding of the dialog outlives it.
                         connect(made.dialog, &QObject::destroyed, waiting.data(), &QObject::deleteLater);
                         QMetaObject::invokeMethod(made.dialog, "open");
                     }
                     emit guidelinesShown(waiting.data());
                     waiting->start();
                 },
        [waiting] { delete waiting.data(); } });
    co_return co_await answer->wait();
}

void QmlDialogPresenter::showForcedUpdate(QObject* state)
{
    // Queued, so this returns before any dialog is made. The QPointer notices if the state is
    // destroyed before the call runs or while it waits for a host.
    QMetaObject::invokeMethod(
        this,
        [this, state = QPointer<QObject>(state)] {
            _whenHosted({ [this, state] {
                             if (!state)
                                 return;
                             // Made without a report or tracking, and queued with an empty drop
                             // function, so closeAll neither closes it nor removes it from the
                             // queue.
                             if (QObject* dialog = _make(_host->forcedUpdateDialog(),
                                     { { QStringLiteral("controller"), QVariant::fromValue(state.data()) } }))
                                 QMetaObject::invokeMethod(dialog, "open");
                         },
                {} });
        },
        Qt::QueuedConnection);
}

} // namespace korvane
