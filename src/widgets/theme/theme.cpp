/*
 * Turns a dialog tone, passed as a plain int, into its theme colour.
 */
#include "widgets/theme/theme.h"

#include "shell/dialog_presenter.h"

namespace korvane {

QColor Theme::dialogToneColor(int tone) const
{
    switch (static_cast<DialogTones::Tone>(tone)) {
    case DialogTones::Tone::Success:
        return dialogSuccess();
    case DialogTones::Tone::Warning:
        return dialogWarning();
    case DialogTones::Tone::Danger:
        return dialogDanger();
    case DialogTones::Tone::Information:
        // Leaves the switch to share the final return with numbers that match no case.
        break;
    }
    return dialogInformation();
}

} // namespace korvane
