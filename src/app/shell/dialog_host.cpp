/*
 * Makes the dialog components from the document named by _kinds and offers this host to the
 * presenter once both exist. The presenter may be set before or after the components are made, so
 * setPresenter and _makeKinds both end in _offerToPresenter, which does nothing until the second
 * of the two arrives.
 */
#include "app/shell/dialog_host.h"

#include "app/shell/qml_dialog_presenter.h"
#include "utils/console_log.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

namespace korvane {

DialogHost::~DialogHost()
{
    // The presenter may outlive this host and must not open dialogs through it any more.
    if (_presenter)
        _presenter->setHost(nullptr);
}

void DialogHost::setPresenter(QmlDialogPresenter* presenter)
{
    if (_presenter == presenter)
        return;
    if (_presenter)
        _presenter->setHost(nullptr);
    _presenter = presenter;
    _offerToPresenter();
    emit changed();
}

void DialogHost::setParentItem(QQuickItem* item)
{
    if (_parentItem == item)
        return;
    _parentItem = item;
    emit changed();
}

void DialogHost::componentComplete()
{
    // A window already on the screen may draw no other frame for a while.
    QQuickWindow* window = _parentItem ? _parentItem->window() : nullptr;
    if (!window || window->isVisible()) {
        _makeKinds();
        return;
    }
    // Queued: a threaded render loop tells of its frames from the render thread.
    _firstFrame = connect(window, &QQuickWindow::frameSwapped, this, &DialogHost::_makeKinds, Qt::QueuedConnection);
}

void DialogHost::_makeKinds()
{
    // Frames already queued can still arrive after the disconnect; the test of _kindsObject keeps
    // them from making the components twice.
    disconnect(_firstFrame);
    if (_kindsObject || !_kinds.isValid())
        return;
    QQmlContext* context = qmlContext(this);
    if (!context)
        return;
    QQmlComponent component(context->engine(), _kinds);
    QObject* kinds = component.create(context);
    if (!kinds) {
        qCWarning(lcApp).noquote() << component.errorString();
        return;
    }
    // Ownership passes to this host, which also keeps the QML engine from collecting the object.
    kinds->setParent(this);
    _kindsObject = kinds;
    _offerToPresenter();
}

void DialogHost::_offerToPresenter()
{
    if (_presenter && _kindsObject)
        _presenter->setHost(this);
}

QQmlComponent* DialogHost::_component(const char* name) const
{
    return _kindsObject ? _kindsObject->property(name).value<QQmlComponent*>() : nullptr;
}

} // namespace korvane
