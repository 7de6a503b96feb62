#include "screens/exam/exam_dialogs.h"

namespace korvane {

DialogSpec examAlert(QString title, QString message, QString icon, QColor accent, std::vector<DialogAction> actions)
{
    DialogSpec spec;
    spec.title = std::move(title);
    spec.message = std::move(message);
    spec.icon = std::move(icon);
    spec.accent = accent;
    spec.actions = std::move(actions);
    return spec;
}

DialogSpec examErrorPopup(const QString& title, const QString& message)
{
    DialogSpec spec = examAlert(title, message, QStringLiteral("alert-triangle"), kExamRed,
        { DialogAction { QStringLiteral("ok"), QStringLiteral("OK") } });
    spec.dismissible = true;
    return spec;
}

} // namespace korvane
