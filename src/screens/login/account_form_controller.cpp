/*
 * Runs a form submission from button press to shown outcome. submit() starts the coroutine run(),
 * which checks the fields, raises the busy flag and awaits the subclass's send(). A failure thrown
 * by send() comes back as an Outcome and ends in a popup; success needs nothing more here, since
 * send() has already moved on.
 */
#include "screens/login/account_form_controller.h"

#include "shell/dialog_presenter.h"
#include "shell/message_bar.h"
#include "utils/failure.h"
#include "utils/friendly_error.h"
#include "utils/while_alive.h"

namespace korvane {

AccountFormController::AccountFormController(ScreenServices services, QObject* parent)
    : QObject(parent)
    , _services(std::move(services))
{
}

void AccountFormController::setEmail(const QString& email)
{
    if (_email == email)
        return;
    _email = email;
    emit emailChanged();
}

void AccountFormController::setPassword(const QString& password)
{
    if (_password == password)
        return;
    _password = password;
    emit passwordChanged();
}

void AccountFormController::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged();
}

void AccountFormController::submit()
{
    // run() raises _busy before it first suspends, so a second press during a request stops here.
    if (_busy)
        return;
    run();
}

QCoro::Task<> AccountFormController::run()
{
    if (hasEmptyField()) {
        _services.messages.show(
            tr("Veuillez remplir tous les champs"), MessageBar::Kind::Warning, std::chrono::seconds(4));
        co_return;
    }
    setBusy(true);
    const Outcome<void> sent = co_await guarded(this, send());
    // Once the controller is gone no member may be touched, so the busy flag is not lowered on
    // this path.
    if (sent.gone())
        co_return;
    if (const Failure* failure = sent.failure()) {
        // If building or showing the popup throws, busy must still fall, or submit() would refuse
        // later presses.
        try {
            _showErrorPopup(friendlyErrorMessage(*failure, FriendlyVariant::General));
        } catch (...) {
            setBusy(false);
            throw;
        }
    }
    setBusy(false);
}

void AccountFormController::_showErrorPopup(const QString& message)
{
    DialogRequest spec;
    spec.title = tr("Erreur de connexion");
    spec.message = message;
    spec.tone = DialogRequest::Tone::Danger;
    spec.actions = { DialogAction { QStringLiteral("ok"), tr("OK"), DialogAction::Style::Filled } };
    spec.dismissible = true;
    spec.look = DialogRequest::Look::Standard;
    // Not awaited: the form is usable again at once.
    _services.dialogs.show(std::move(spec));
}

} // namespace korvane
