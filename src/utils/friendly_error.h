#pragma once

#include <QString>

namespace korvane {

// Which screen shows the sentence: the general one (sign-in, registration, evaluations list),
// the exam screen (answers are kept locally there), or the hub's short load-error line.
enum class FriendlyVariant { General, Exam, Hub };

// The French sentence a screen shows for a failure with the given text form.
QString friendlyErrorMessage(const QString& failureText, FriendlyVariant variant);

// The failure's text with its first "Exception: " removed.
QString withoutExceptionPrefix(const QString& failureText);

} // namespace korvane
