#pragma once

#include "shell/dialog_presenter.h"
#include "utils/pending_answer.h"
#include "utils/timings.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QQmlComponent;

namespace korvane {

class DialogHost;
class DialogReport;

// Opens the dialogs controllers ask for in the main view, and hands back what was chosen. It makes
// each dialog from the component the view's DialogHost names, keeps count of the open ones and
// closes them; the dialogs themselves only draw and report presses. What is asked for while no
// host is there, as before the window's first frame, waits and opens in turn once one is.
class QmlDialogPresenter : public QObject, public DialogPresenter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")

public:
    using QObject::QObject;
    ~QmlDialogPresenter() override;

    // Completes as dismissed, at the latest when the presenter goes, while no view hosts dialogs.
    QCoro::Task<DialogAnswer> show(DialogRequest spec) override;
    // Each open dialog closes and finishes as dismissed; each waiting one finishes so unshown.
    void closeAll() override;
    void closeScope(const QString& scope) override;

    // The exam room's rules for the exam titled so; true only when the student accepted them.
    QCoro::Task<bool> showGuidelines(QString examTitle, Timings timings);

    // The blocking update dialog over whatever is shown, once the current frame is drawn. It is
    // never closed from here, not even by closeAll(): it ends with the client.
    void showForcedUpdate(QObject* state);

    // The view's host once it can make dialogs, or none when the view goes. The dialogs asked
    // for meanwhile open now.
    void setHost(DialogHost* host);

signals:
    // For whoever watches the client from outside, such as the line-command driver.
    void alertShown(const QString& title);
    void guidelinesShown(QObject* state);

private:
    struct Request {
        std::shared_ptr<PendingAnswer<DialogAnswer>> answer;
        std::function<QCoro::Task<bool>(QString)> closesWhen;
        QPointer<QObject> dialog;
        QString chosen;
        QString scope;
        bool checking = false;
    };

    // A dialog closeAll() closes, and the report it tells the presenter through; both go when
    // it has closed.
    struct Tracked {
        QObject* dialog = nullptr;
        DialogReport* report = nullptr;
    };

    // A dialog asked for, to open once a host is there; drop ends it unshown (none: only
    // the client's end does).
    struct Waiting {
        std::function<void()> open;
        std::function<void()> drop;
    };

    void _whenHosted(Waiting waiting);
    QObject* _make(QQmlComponent* component, QVariantMap properties);
    Tracked _makeTracked(QQmlComponent* component, QVariantMap properties);
    QObject* _openAlert(int id, const DialogRequest& spec);
    void _actionTriggered(int id, const QString& actionId);
    void _closeWith(int id, const QString& actionId);
    void _finished(int id);
    QCoro::Task<> _check(int id, QString actionId);

    QPointer<DialogHost> _host;
    int _nextId = 1;
    std::map<int, Request> _requests;
    // Every dialog on screen that closeAll() closes: the alerts and the rules.
    std::vector<QPointer<QObject>> _shown;
    // In the order they were asked for.
    std::vector<Waiting> _waiting;
};

} // namespace korvane
