#pragma once

#include "utils/timings.h"

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QQuickItem>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

class QQuickWindow;

namespace korvane {

class Application;
class ExamGuidelinesController;
class ExamScreenState;
class QmlDialogPresenter;

// Lets a test program drive the running client through the same controller calls the views
// make, one command per line on standard input, and watch it through lines on standard output
// that all start with "@driver ". It exists only in builds with developer options, and only
// runs when KORVANE_TEST_DRIVER=1: the tests that kill the client at random moments need the
// real executable, with its real storage and its real start-up, under their control.
//
// Commands (one per line):
//   signin EMAIL PASSWORD    the sign-in screen's fields, then its main button
//   form                     -> form JSON (what the sign-in screen's fields hold: email, password)
//   evaluations              the hub's evaluations tile
//   join TITLE               the exam list's row with that title (once the list has loaded)
//   accept-rules             the rules' accept button, as soon as its countdown allows it
//   question                 -> question INDEX COUNT KEY TYPE ANSWERED(0|1)
//   answer JSON              the shown question's view reports this value -> answered KEY JSON
//   next                     the next-question control -> ok next INDEX
//   answers                  -> answers JSON (every answer the exam screen holds)
//   submit                   the finish control -> ok submit
// Events: ready, screen NAME (once its transition is over), rules, dialog TITLE, error TEXT.
class TestDriver : public QObject {
    Q_OBJECT

public:
    // Whether this run is driven: KORVANE_TEST_DRIVER=1.
    static bool requested(const QProcessEnvironment& environment);
    // The real timings, with the pauses that only pace the screens for a person shortened; how
    // answers are saved and synced keeps its real timing.
    static Timings timings(const QProcessEnvironment& environment);

    explicit TestDriver(Application& application, QObject* parent = nullptr);

private:
    void _readCommands();
    void _run(const QString& line);
    void _watch();
    void _tryAcceptRules();
    void _emit(const QString& line);

    QQuickItem* _screens();
    QQuickItem* _currentScreen();
    QObject* _controller();
    ExamScreenState* _exam();

    QPointer<QQuickWindow> _window;
    QPointer<QQuickItem> _stack;
    QPointer<QmlDialogPresenter> _dialogs;
    QPointer<ExamGuidelinesController> _rules;
    QSocketNotifier _input;
    QByteArray _pending;
    QTimer _watcher;
    QString _shownScreen;
    QString _pendingJoin;
    bool _acceptWanted = false;
};

} // namespace korvane
