#pragma once

#include "platform/dialog_presenter.h"

namespace korvane {

// The exam's error popup: the given title and message, a warning triangle, red, one "OK"; a
// click outside also closes it.
DialogSpec examErrorPopup(const QString& title, const QString& message);

} // namespace korvane
