#pragma once

#include "shell/dialog_presenter.h"
#include "utils/pending_answer.h"
#include "utils/timings.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <set>

namespace korvane {

// Opens the dialogs controllers ask for in the main view, and hands back what was chosen.
class QmlDialogPresenter : public QObject, public DialogPresenter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    using QObject::QObject;
    ~QmlDialogPresenter() override;

    QCoro::Task<std::optional<QString>> show(DialogRequest spec) override;
    // The view closes each open dialog, which then finishes as dismissed.
    void closeAll() override { emit closeAllDialogs(); }

    // The exam room's rules for the exam titled so; true only when the student accepted them.
    QCoro::Task<bool> showGuidelines(QString examTitle, Timings timings);

    // From the view: the rules dialog has closed and its state can go.
    Q_INVOKABLE void releaseGuidelines(QObject* state) { state->deleteLater(); }

    // The blocking update dialog over whatever is shown, once the current frame is drawn. It is
    // never closed from here: it ends with the client.
    void showForcedUpdate(QObject* state) { emit openForcedUpdate(state); }

    // From the view: the dialog `id` closed with the action chosen, or dismissed (empty id).
    Q_INVOKABLE void finish(int id, const QString& actionId);
    // From the view: an action of a dialog that closes only once its check agrees. The answer
    // comes back as closeDialog().
    Q_INVOKABLE void act(int id, const QString& actionId);

signals:
    // spec: title, message, icon, accent, dismissible, look ("desktop" or "standard"),
    // actions: [{id, label, style}], checked (its actions go through act())
    void openDialog(int id, const QVariantMap& spec);
    // The check of dialog `id` agreed: close it with `actionId` as the choice.
    void closeDialog(int id, const QString& actionId);
    void closeAllDialogs();
    // state: the rules dialog's controller, which says when it is finished.
    void openGuidelines(QObject* state);
    // state: the update dialog's controller.
    void openForcedUpdate(QObject* state);

private:
    QCoro::Task<> _check(int id, QString actionId);

    int _nextId = 1;
    std::map<int, std::function<QCoro::Task<bool>(QString)>> _checks;
    std::set<int> _checking;
    std::map<int, std::shared_ptr<PendingAnswer<std::optional<QString>>>> _open;
};

} // namespace korvane
