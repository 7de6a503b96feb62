#pragma once

#include <QString>

namespace korvane {

class Failure;

// Which screen shows the sentence: the general one (sign-in, registration, evaluations list),
// the exam screen (answers are kept locally there), or the hub's short load-error line.
enum class FriendlyVariant { General, Exam, Hub };

// The French sentence a screen shows for a failure.
QString friendlyErrorMessage(const Failure& failure, FriendlyVariant variant);

// The failure's text with its first "Exception: " removed.
QString withoutExceptionPrefix(const QString& failureText);

} // namespace korvane
