#include "app/shell/dialog_host.h"

#include "app/shell/qml_dialog_presenter.h"

namespace korvane {

DialogHost::~DialogHost()
{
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
    if (_presenter)
        _presenter->setHost(this);
    emit changed();
}

void DialogHost::setParentItem(QQuickItem* item)
{
    if (_parentItem == item)
        return;
    _parentItem = item;
    emit changed();
}

} // namespace korvane
