#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace korvane {

// What a dialog is about, which its view shows in the theme's colour of that meaning; in a
// namespace of its own so that QML can name them (DialogTone.Danger…).
namespace DialogTones {
Q_NAMESPACE
enum class Tone { Information, Success, Warning, Danger };
Q_ENUM_NS(Tone)
} // namespace DialogTones

struct DialogAction {
    enum class Style { Filled, Outlined, Text };

    QString id;
    QString label;
    Style style = Style::Filled;
};

// What an alert dialog shows. The view draws it; the controller that asked decides
// everything it says.
struct DialogRequest {
    // The application's own alert dialog (dark header band, icon badge), or the toolkit's
    // plain one (bold coloured title, text, buttons).
    enum class Look { DesktopAlert, Standard };
    using Tone = DialogTones::Tone;

    QString title;
    QString message;
    QString icon; // name of an icon of the icon set
    Tone tone = Tone::Information; // errors and endings Danger, warnings Warning, anything else Information
    std::vector<DialogAction> actions;
    bool dismissible = false; // whether a click outside closes it
    Look look = Look::DesktopAlert;
    // When set, an action closes the dialog only once this gives true for it; until then the
    // dialog stays on screen as it is, and further presses wait for the answer. The application's
    // own dialog honours it.
    std::function<QCoro::Task<bool>(QString actionId)> closesWhen;
    // The stage of its screen the dialog belongs to, if any: closeScope() closes the dialogs of a
    // stage that is over.
    QString scope;
};

// How a dialog ended: with the id of the action chosen, or dismissed (a click outside, or closed
// from outside) with none.
struct DialogAnswer {
    QString action;
    bool dismissed = false;

    static DialogAnswer dismissal() { return { {}, true }; }
    bool operator==(const DialogAnswer&) const = default;
};

// Opens modal dialogs on behalf of controllers.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;

    // Completes with the action chosen, or as dismissed. The dialog is closed when the answer
    // arrives.
    virtual QCoro::Task<DialogAnswer> show(DialogRequest spec) = 0;
    // Closes every open dialog, each completing as dismissed: the screens they belonged to are
    // being left.
    virtual void closeAll() = 0;
    // Closes the open dialogs asked for with this scope, each completing as dismissed.
    virtual void closeScope(const QString& scope) = 0;
};

} // namespace korvane
