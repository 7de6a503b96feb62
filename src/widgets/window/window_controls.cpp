/*
 * Passes the title bar's actions on to a window manager: setWindowManager() stores it file-wide,
 * create() copies the pointer into the new instance, and the actions use that copy.
 */
#include "window_controls.h"

#include "platform/window_manager.h"

#include <QFontDatabase>
#include <QQmlEngine>

namespace korvane {

namespace {

// Not owned here. Only create() reads it, so a later setWindowManager() leaves existing instances
// with the pointer they were built with.
WindowManager* g_windowManager = nullptr;

} // namespace

WindowControls::WindowControls(WindowManager* windowManager, QObject* parent)
    : QObject(parent)
    , _windowManager(windowManager)
{
}

void WindowControls::setWindowManager(WindowManager* windowManager)
{
    g_windowManager = windowManager;
}

WindowControls* WindowControls::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/)
{
    // One instance per engine, owned by it as a child: the engine's garbage collector never
    // deletes it behind the parent's back.
    auto* controls = new WindowControls(g_windowManager, engine);
    QQmlEngine::setObjectOwnership(controls, QQmlEngine::CppOwnership);
    return controls;
}

void WindowControls::minimize()
{
    if (_windowManager)
        _windowManager->minimize();
}

void WindowControls::toggleMaximized()
{
    if (!_windowManager)
        return;
    // Asked afresh on each call; no copy of the state is kept here that could drift from the
    // window's.
    if (_windowManager->isMaximized())
        _windowManager->restore();
    else
        _windowManager->maximize();
}

void WindowControls::close()
{
    if (_windowManager)
        _windowManager->close();
}

void WindowControls::startDrag()
{
    if (_windowManager)
        _windowManager->startDragging();
}

bool WindowControls::hasIconFont()
{
    // Matches the whole family name, case included. The property is CONSTANT, so QML gets no
    // change signal if the font is installed later.
    return QFontDatabase::families().contains(QStringLiteral("Segoe Fluent Icons"));
}

} // namespace korvane
