#pragma once

#include <QtQml/qqmlextensionplugin.h>

// The screens' QML modules, linked statically: a binary that loads screen views includes this
// once, so that each module registers its types.
Q_IMPORT_QML_PLUGIN(Korvane_Screens_WorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_SplashPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_LoginPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_HubPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_EvaluationsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_GuidelinesPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_ExamPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_ResultsPlugin)
Q_IMPORT_QML_PLUGIN(Korvane_Screens_UpdatePlugin)
