#pragma once

#include "screens/screen_services.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace korvane {

class DisplayList;
class ProctoringHost;
class WindowManager;

// What the evaluations screen works with beyond every screen's services: the window it switches
// to full-screen for an exam, the machine's facts it reports when joining, and the rules dialog.
struct EvaluationsServices {
    ScreenServices screen;
    WindowManager& windowManager;
    ProctoringHost& proctoringHost;
    DisplayList& displays;
    // Shows the exam room's rules for the exam titled so; true only when the student accepted.
    std::function<QCoro::Task<bool>(QString examTitle)> showGuidelines;
};

} // namespace korvane
