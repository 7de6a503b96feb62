/*
 * Builds the exam's dialog requests for callers to adjust and show; the error popup is the plain
 * alert with a fixed icon, tone and button.
 */
#include "screens/exam/exam_dialogs.h"

#include <QCoreApplication>

namespace korvane {

DialogRequest examAlert(
    QString title, QString message, QString icon, DialogRequest::Tone tone, std::vector<DialogAction> actions)
{
    DialogRequest spec;
    spec.title = std::move(title);
    spec.message = std::move(message);
    spec.icon = std::move(icon);
    spec.tone = tone;
    spec.actions = std::move(actions);
    return spec;
}

DialogRequest examErrorPopup(const QString& title, const QString& message)
{
    DialogRequest spec = examAlert(title, message, QStringLiteral("alert-triangle"), DialogRequest::Tone::Danger,
        { DialogAction { QStringLiteral("ok"), QCoreApplication::translate("ExamDialogs", "OK") } });
    // examAlert leaves this at its default, under which a click outside doesn't close the dialog.
    spec.dismissible = true;
    return spec;
}

} // namespace korvane
