#include "screens/exam/exam_dialogs.h"

namespace korvane {

DialogSpec examErrorPopup(const QString& title, const QString& message)
{
    DialogSpec spec;
    spec.title = title;
    spec.message = message;
    spec.icon = QStringLiteral("alert-triangle");
    spec.accent = QColor(0xD9, 0x2D, 0x20);
    spec.actions = { DialogAction { QStringLiteral("ok"), QStringLiteral("OK") } };
    spec.dismissible = true;
    return spec;
}

} // namespace korvane
