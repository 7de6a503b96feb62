#pragma once

#include "shell/dialog_presenter.h"

#include <QtQml/qqmlregistration.h>

namespace korvane {

// The tones of a dialog request as QML names them: DialogTone.Danger and so on.
namespace DialogToneForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(korvane::DialogTones)
QML_NAMED_ELEMENT(DialogTone)
} // namespace DialogToneForeign

} // namespace korvane
