#pragma once

#include "shell/dialog_presenter.h"

namespace korvane {

// The exam's own alert dialog; none of them closes by a click outside.
DialogRequest examAlert(
    QString title, QString message, QString icon, DialogRequest::Tone tone, std::vector<DialogAction> actions);

// The exam's error popup: the given title and message, a warning triangle, red, one "OK"; a
// click outside also closes it.
DialogRequest examErrorPopup(const QString& title, const QString& message);

} // namespace korvane
