#pragma once

#include <QLoggingCategory>
#include <QString>

namespace korvane {

// Every console line of the client goes through the category of the layer it comes from, one
// line per event, so QT_LOGGING_RULES can single a layer out or silence it
// ("korvane.*=false\nkorvane.exam=true"). Never pass a token, a password or an answer text.
Q_DECLARE_LOGGING_CATEGORY(lcApp) // korvane.app: start-up, profile folder, navigation, dialogs
Q_DECLARE_LOGGING_CATEGORY(lcApi) // korvane.api: server exchanges and the stored session
Q_DECLARE_LOGGING_CATEGORY(lcExam) // korvane.exam: the attempt, its sync and draft, integrity
Q_DECLARE_LOGGING_CATEGORY(lcUpdate) // korvane.update: version migration and required updates
Q_DECLARE_LOGGING_CATEGORY(lcProctoring) // korvane.proctoring: the host and display snapshots
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // korvane.platform: preferences file and secret vault

// A category as Q_DECLARE_LOGGING_CATEGORY declares it: the function that returns it.
using ConsoleCategory = const QLoggingCategory& (*)();

// Writes the line as consoleLineText gives it: whatever the line quotes, it stays one plain line.
void writeConsoleLine(ConsoleCategory category, const QString& line);

// The line with every control character (C0 with tab and line breaks, DEL, C1, the line and
// paragraph separators) as a space, and the bidirectional controls removed: a quoted text can
// neither start a forged line, nor drive the terminal, nor show itself in another order.
QString consoleLineText(const QString& line);

} // namespace korvane
