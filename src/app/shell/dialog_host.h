#pragma once

#include "app/shell/qml_dialog_presenter.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvane {

// The main view's side of the dialog presenter: which component each kind of dialog is made from
// and the item they open over. It only hands these over; the presenter makes, tracks and closes
// the dialogs.
//
// The components come from a document of their own, made once the window's first frame is on
// the screen: compiling the four dialogs and what they import would otherwise delay that frame.
// Only then does the host offer itself to the presenter, which keeps what is asked for until then.
class DialogHost : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(korvane::QmlDialogPresenter* presenter READ presenter WRITE setPresenter NOTIFY changed FINAL)
    Q_PROPERTY(QQuickItem* parentItem READ parentItem WRITE setParentItem NOTIFY changed FINAL)
    // A document whose root holds the components as properties: standardDialog (the toolkit's
    // plain alert dialog), desktopDialog (the application's own), guidelinesDialog (the exam
    // room's rules; required property: controller) and forcedUpdateDialog (the blocking update
    // dialog; required property: controller).
    Q_PROPERTY(QUrl kinds MEMBER _kinds NOTIFY changed FINAL)

public:
    using QObject::QObject;
    ~DialogHost() override;

    [[nodiscard]] QmlDialogPresenter* presenter() const { return _presenter; }
    void setPresenter(QmlDialogPresenter* presenter);
    [[nodiscard]] QQuickItem* parentItem() const { return _parentItem; }
    void setParentItem(QQuickItem* item);

    // None before the components are made.
    [[nodiscard]] QQmlComponent* standardDialog() const { return _component("standardDialog"); }
    [[nodiscard]] QQmlComponent* desktopDialog() const { return _component("desktopDialog"); }
    [[nodiscard]] QQmlComponent* guidelinesDialog() const { return _component("guidelinesDialog"); }
    [[nodiscard]] QQmlComponent* forcedUpdateDialog() const { return _component("forcedUpdateDialog"); }

    void classBegin() override { }
    void componentComplete() override;

signals:
    void changed();

private:
    void _makeKinds();
    void _offerToPresenter();
    [[nodiscard]] QQmlComponent* _component(const char* name) const;

    QPointer<QmlDialogPresenter> _presenter;
    QPointer<QQuickItem> _parentItem;
    QUrl _kinds;
    // Made from _kinds, a child of this host: its components live as long as the host does.
    QObject* _kindsObject = nullptr;
    QMetaObject::Connection _firstFrame;
};

} // namespace korvane
