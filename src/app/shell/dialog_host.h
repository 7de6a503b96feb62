#pragma once

#include "app/shell/qml_dialog_presenter.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The main view's side of the dialog presenter: which component each kind of dialog is made from
// and the item they open over. It only hands these over; the presenter makes, tracks and closes
// the dialogs.
class DialogHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvane::QmlDialogPresenter* presenter READ presenter WRITE setPresenter NOTIFY changed FINAL)
    Q_PROPERTY(QQuickItem* parentItem READ parentItem WRITE setParentItem NOTIFY changed FINAL)
    // The toolkit's plain alert dialog and the application's own one.
    Q_PROPERTY(QQmlComponent* standardDialog MEMBER _standardDialog NOTIFY changed FINAL)
    Q_PROPERTY(QQmlComponent* desktopDialog MEMBER _desktopDialog NOTIFY changed FINAL)
    // The exam room's rules; required property: controller.
    Q_PROPERTY(QQmlComponent* guidelinesDialog MEMBER _guidelinesDialog NOTIFY changed FINAL)
    // The blocking update dialog; required property: controller.
    Q_PROPERTY(QQmlComponent* forcedUpdateDialog MEMBER _forcedUpdateDialog NOTIFY changed FINAL)

public:
    using QObject::QObject;
    ~DialogHost() override;

    [[nodiscard]] QmlDialogPresenter* presenter() const { return _presenter; }
    void setPresenter(QmlDialogPresenter* presenter);
    [[nodiscard]] QQuickItem* parentItem() const { return _parentItem; }
    void setParentItem(QQuickItem* item);

    [[nodiscard]] QQmlComponent* standardDialog() const { return _standardDialog; }
    [[nodiscard]] QQmlComponent* desktopDialog() const { return _desktopDialog; }
    [[nodiscard]] QQmlComponent* guidelinesDialog() const { return _guidelinesDialog; }
    [[nodiscard]] QQmlComponent* forcedUpdateDialog() const { return _forcedUpdateDialog; }

signals:
    void changed();

private:
    QPointer<QmlDialogPresenter> _presenter;
    QPointer<QQuickItem> _parentItem;
    // Declared beside this host in the same document, so they live as long as it does.
    QQmlComponent* _standardDialog = nullptr;
    QQmlComponent* _desktopDialog = nullptr;
    QQmlComponent* _guidelinesDialog = nullptr;
    QQmlComponent* _forcedUpdateDialog = nullptr;
};

} // namespace korvane
