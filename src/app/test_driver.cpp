/*
 * Reads commands from standard input, carries them out on the current screen's controller and
 * writes replies and events to standard output. Input is gathered until a line is whole, then
 * _run() handles it. Two commands may have to wait: join leaves a title for _watch(), which polls
 * the screen stack, and accept-rules leaves a wish that _tryAcceptRules() checks again as the
 * countdown moves. Everything runs from the Qt event loop, so nothing happens until that loop
 * turns.
 */
#include "app/test_driver.h"

#include "app/application.h"
#include "app/shell/qml_dialog_presenter.h"
#include "screens/evaluations/home_screen_controller.h"
#include "screens/exam/exam_screen_state.h"
#include "screens/guidelines/exam_guidelines_controller.h"
#include "utils/bounded_json.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <unistd.h>

namespace korvane {

namespace {

using namespace std::chrono_literals;

// The view's class name without what the QML engine appends to it: "ExamScreen".
QString viewName(const QObject* item)
{
    // The engine names such a type like "ExamScreen_QMLTYPE_12"; the suffix is found at 10, so the
    // first ten characters are kept. A name without it is returned whole.
    const QString name = QString::fromLatin1(item->metaObject()->className());
    const qsizetype suffix = name.indexOf(QLatin1String("_QML"));
    return suffix < 0 ? name : name.left(suffix);
}

QString compact(const Json& value)
{
    return QString::fromStdString(value.dump());
}

} // namespace

bool TestDriver::requested(const QProcessEnvironment& environment)
{
    return environment.value(QStringLiteral("KORVANE_TEST_DRIVER")) == QLatin1String("1");
}

Timings TestDriver::timings(const QProcessEnvironment& environment)
{
    Timings timings;
    timings.splashWait = 200ms;
    timings.splashCrossFade = 100ms;
    timings.logoAnimation = 200ms;
    // A test that listens to the rules' countdown asks for a few real seconds of it.
    bool given = false;
    // toInt() clears the flag when the variable is unset or not a number. "3" gives 3000 ms, while
    // "11", "-1" and "abc" all fall back to 500 ms.
    const int countdownSeconds = environment.value(QStringLiteral("KORVANE_TEST_RULES_SECONDS")).toInt(&given);
    timings.guidelineCountdown = given && countdownSeconds >= 0 && countdownSeconds <= 10
        ? std::chrono::milliseconds(countdownSeconds * 1000)
        : 500ms;
    timings.typewriterBudget = 300ms;
    timings.minimumRefresh = 50ms;
    return timings;
}

TestDriver::TestDriver(Application& application, QObject* parent)
    : QObject(parent)
    , _input(STDIN_FILENO, QSocketNotifier::Read)
{
    // The main view must be loaded before the driver is made, as the window and its dialogs are
    // looked up just this once. Without a window the driver still starts and answers commands with
    // errors.
    const auto roots = application.engine()->rootObjects();
    _window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.constFirst());
    if (_window)
        _dialogs = _window->property("dialogs").value<QmlDialogPresenter*>();
    if (_dialogs) {
        connect(_dialogs, &QmlDialogPresenter::alertShown, this,
            [this](const QString& title) { _emit(QStringLiteral("dialog ") + title); });
        connect(_dialogs, &QmlDialogPresenter::guidelinesShown, this, [this](QObject* state) {
            _rules = qobject_cast<ExamGuidelinesController*>(state);
            if (!_rules)
                return;
            // Each tick of the countdown tries again, so an accept that came too early goes
            // through once the button is enabled.
            connect(_rules, &ExamGuidelinesController::secondsLeftChanged, this, &TestDriver::_tryAcceptRules);
            _emit(QStringLiteral("rules"));
            // Covers an accept-rules command that arrived before the rules were opened.
            _tryAcceptRules();
        });
    }
    connect(&_input, &QSocketNotifier::activated, this, &TestDriver::_readCommands);
    // The screens change through the view's stack and its transitions: looked at often enough
    // that a test waiting for one hardly waits longer than the transition itself.
    _watcher.setInterval(20);
    connect(&_watcher, &QTimer::timeout, this, &TestDriver::_watch);
    _watcher.start();
    _emit(QStringLiteral("ready"));
}

void TestDriver::_emit(const QString& line)
{
    const QByteArray bytes = QByteArrayLiteral("@driver ") + line.toUtf8() + '\n';
    // Written as one block and flushed at once: stdout is usually fully buffered when it goes to a
    // pipe, and the test would wait for a line still held here.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void TestDriver::_readCommands()
{
    char buffer[4096];
    // One read per activation, as a second could block. Bytes beyond the buffer stay readable and
    // make the notifier fire again.
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // Whoever drove the client is gone: nothing will ever tell it what to do again.
        _input.setEnabled(false);
        // exit() only asks the event loop to end. The notifier is switched off first because a
        // closed input stays readable and would keep firing until then.
        QCoreApplication::exit(0);
        return;
    }
    _pending.append(buffer, got);
    qsizetype end = 0;
    // One read may bring several lines or part of one: "next\nans" runs "next" and keeps "ans" for
    // the following read. Decoding whole lines also keeps a UTF-8 character split between two
    // reads intact.
    while ((end = _pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(_pending.left(end)).trimmed();
        _pending.remove(0, end + 1);
        if (!line.isEmpty())
            _run(line);
    }
}

QQuickItem* TestDriver::_screens()
{
    // Found once: the stack lives as long as the window, and the search walks every item.
    if (!_stack && _window)
        _stack = _window->findChild<QQuickItem*>(QStringLiteral("screens"));
    return _stack;
}

QQuickItem* TestDriver::_currentScreen()
{
    QQuickItem* stack = _screens();
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QObject* TestDriver::_controller()
{
    QQuickItem* screen = _currentScreen();
    return screen ? screen->property("controller").value<QObject*>() : nullptr;
}

ExamScreenState* TestDriver::_exam()
{
    return qobject_cast<ExamScreenState*>(_controller());
}

void TestDriver::_watch()
{
    QQuickItem* stack = _screens();
    QQuickItem* screen = _currentScreen();
    // While the stack is busy a transition is running, so both the screen event and a waiting join
    // are put off to a later tick.
    if (!stack || !screen || stack->property("busy").toBool())
        return;
    const QString name = viewName(screen);
    if (name != _shownScreen) {
        _shownScreen = name;
        _emit(QStringLiteral("screen ") + name);
    }
    // A join asked for before the list loaded goes through once it has.
    if (!_pendingJoin.isEmpty()) {
        // On another screen, or while the list loads, the title is kept and tried again at the
        // next tick.
        auto* home = qobject_cast<HomeScreenController*>(_controller());
        if (!home || home->loading())
            return;
        const std::vector<ExamListModel::Row>& rows = home->exams()->rows();
        // The title must match exactly, and the first of equal titles wins. With "Algebra" and
        // "Biology" listed, "join Biology" replies "ok join 1".
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            if (rows.at(static_cast<std::size_t>(row)).title == _pendingJoin) {
                _pendingJoin.clear();
                home->join(row);
                _emit(QStringLiteral("ok join %1").arg(row));
                return;
            }
        }
        _emit(QStringLiteral("error no exam titled ") + _pendingJoin);
        _pendingJoin.clear();
    }
}

void TestDriver::_tryAcceptRules()
{
    if (!_acceptWanted || !_rules || !_rules->acceptEnabled())
        return;
    // Cleared before accept(), so a countdown change raised during that call cannot accept a
    // second time.
    _acceptWanted = false;
    _rules->accept();
    _emit(QStringLiteral("ok accept-rules"));
}

void TestDriver::_run(const QString& line)
{
    // Split at the first space only, so "join Final exam" keeps the title "Final exam" whole, and
    // JSON may contain spaces.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString command = space < 0 ? line : line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    QObject* controller = _controller();

    if (command == QLatin1String("signin")) {
        const QStringList fields = rest.split(QLatin1Char(' '));
        // The screen is recognised by its controller having a "password" property. Exactly two
        // fields are needed, so a password with a space is refused.
        if (!controller || fields.size() != 2 || controller->metaObject()->indexOfProperty("password") < 0) {
            _emit(QStringLiteral("error not on the sign-in screen"));
            return;
        }
        controller->setProperty("email", fields.at(0));
        controller->setProperty("password", fields.at(1));
        QMetaObject::invokeMethod(controller, "submit");
        _emit(QStringLiteral("ok signin"));
    } else if (command == QLatin1String("form")) {
        if (!controller || controller->metaObject()->indexOfProperty("password") < 0) {
            _emit(QStringLiteral("error not on the sign-in screen"));
            return;
        }
        const Json form = {
            { "email", controller->property("email").toString().toStdString() },
            { "password", controller->property("password").toString().toStdString() },
        };
        _emit(QStringLiteral("form ") + compact(form));
    } else if (command == QLatin1String("evaluations")) {
        // indexOfMethod() needs the normalised signature, with parameter types and no spaces; a
        // bare name would not be found.
        if (!controller || controller->metaObject()->indexOfMethod("openModule(int)") < 0) {
            _emit(QStringLiteral("error not on the hub"));
            return;
        }
        QMetaObject::invokeMethod(controller, "openModule", Q_ARG(int, 2));
        _emit(QStringLiteral("ok evaluations"));
    } else if (command == QLatin1String("join")) {
        // Nothing is replied here: _watch() answers once the list is there. A second join before
        // that replaces the first.
        _pendingJoin = rest;
    } else if (command == QLatin1String("accept-rules")) {
        _acceptWanted = true;
        _tryAcceptRules();
    } else if (ExamScreenState* exam = _exam(); !exam) {
        // The commands below need the exam, so on other screens an unknown command gets this reply
        // as well.
        _emit(QStringLiteral("error not on the exam screen"));
    } else if (command == QLatin1String("question")) {
        const QuestionView shown = exam->currentQuestion();
        const QString key = shown.key;
        // An entry under the question's key counts as answered, whatever its value.
        const auto answer = exam->attempt().answers.find(key.toStdString());
        _emit(QStringLiteral("question %1 %2 %3 %4 %5")
                  .arg(exam->currentIndex())
                  .arg(exam->questionCount())
                  .arg(key, shown.type)
                  .arg(answer == exam->attempt().answers.end() ? 0 : 1));
    } else if (command == QLatin1String("answer")) {
        const BoundedJson parsed = parseBoundedJson(rest.toStdString());
        if (!parsed.value) {
            _emit(QStringLiteral("error unreadable answer"));
            return;
        }
        exam->recordAnswerJson(*parsed.value);
        // Echoes the value as parsed, not the text received, so spacing may differ from what the
        // test sent.
        _emit(QStringLiteral("answered %1 %2").arg(exam->currentQuestion().key, compact(*parsed.value)));
    } else if (command == QLatin1String("next")) {
        exam->goToNextQuestion();
        // Read after the move, so the reply tells where the exam now stands.
        _emit(QStringLiteral("ok next %1").arg(exam->currentIndex()));
    } else if (command == QLatin1String("answers")) {
        _emit(QStringLiteral("answers ") + compact(exam->attempt().answers));
    } else if (command == QLatin1String("submit")) {
        exam->submitExam();
        // Says that the call has returned, not that the submission has gone through.
        _emit(QStringLiteral("ok submit"));
    } else {
        _emit(QStringLiteral("error unknown command ") + command);
    }
}

} // namespace korvane
