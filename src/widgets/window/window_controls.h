#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace korvane {

class WindowManager;

// The window actions of the title bar, for QML. The views only say what was pressed; the window
// manager does the work. The application hands over its window manager with setWindowManager()
// before the first engine loads a view; without one, every action does nothing.
class WindowControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whether the machine has the Windows icon font the window buttons draw their glyphs with.
    Q_PROPERTY(bool hasIconFont READ hasIconFont CONSTANT FINAL)

public:
    // No default constructor on purpose: QML would create the singleton with `new` and skip create().
    explicit WindowControls(WindowManager* windowManager, QObject* parent = nullptr);

    static void setWindowManager(WindowManager* windowManager);
    static WindowControls* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    [[nodiscard]] static bool hasIconFont();

    Q_INVOKABLE void minimize();
    // Restores a maximised window and maximises any other.
    Q_INVOKABLE void toggleMaximized();
    Q_INVOKABLE void close();
    Q_INVOKABLE void startDrag();

private:
    WindowManager* _windowManager;
};

} // namespace korvane
