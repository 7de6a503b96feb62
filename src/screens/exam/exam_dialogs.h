#pragma once

#include "shell/dialog_presenter.h"

namespace korvane {

// The accents of the exam's dialogs: red for errors and endings, amber for the first warning,
// green for success, dark slate for information.
inline const QColor kExamRed(0xD9, 0x2D, 0x20);
inline const QColor kExamAmber(0xDC, 0x68, 0x03);
inline const QColor kExamGreen(0x07, 0x94, 0x55);
inline const QColor kExamDark(0x1D, 0x29, 0x39);

// The exam's own alert dialog; none of them closes by a click outside.
DialogRequest examAlert(QString title, QString message, QString icon, QColor accent, std::vector<DialogAction> actions);

// The exam's error popup: the given title and message, a warning triangle, red, one "OK"; a
// click outside also closes it.
DialogRequest examErrorPopup(const QString& title, const QString& message);

} // namespace korvane
