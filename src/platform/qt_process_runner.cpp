#include "platform/qt_process_runner.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QFutureWatcher>
#include <QProcess>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <thread>

namespace korvane {

namespace {

// Fires once a run is over: the program never started, or it ran to its end.
class RunOver : public QObject {
    Q_OBJECT

public:
    explicit RunOver(QProcess* process)
    {
        connect(process, &QProcess::finished, this, &RunOver::reached);
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                emit reached();
        });
    }

signals:
    void reached();
};

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(double(duration.count()) / 1000.0);
}

// Empty when the program was started, the reason otherwise.
QString startOnItsOwn(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached())
        return {};
    return QStringLiteral("Could not start %1: %2").arg(program, process.errorString());
}

} // namespace

QCoro::Task<ProcessResult> QtProcessRunner::run(QString program, QStringList arguments, RunOptions options)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    if (!options.environment.isEmpty() || !options.inheritEnvironment) {
        // A default-made environment is empty: set on a process, it removes the client's own
        // variables (on Windows Qt keeps PATH and SystemRoot, which the caller sets anyway).
        QProcessEnvironment environment
            = options.inheritEnvironment ? QProcessEnvironment::systemEnvironment() : QProcessEnvironment();
        for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        process->setProcessEnvironment(environment);
    }

    // The program is killed, not asked to end: a program stuck past its limit is not trusted
    // to honour a request.
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, process.get(), [&timedOut, &process] {
        timedOut = true;
        process->kill();
    });

    RunOver runOver(process.get());
    process->start(QIODevice::ReadOnly);
    if (process->state() != QProcess::NotRunning) {
        if (options.timeLimit.count() > 0)
            limit.start(options.timeLimit);
        co_await qCoro(&runOver, &RunOver::reached);
    }
    limit.stop();
    if (process->error() == QProcess::FailedToStart)
        throw ProcessError(QStringLiteral("Could not start %1: %2").arg(program, process->errorString()).toStdString());
    if (timedOut) {
        throw ProcessTimeout(QStringLiteral("%1 did not finish within %2 seconds")
                                 .arg(program, seconds(options.timeLimit))
                                 .toStdString());
    }

    ProcessResult result;
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process->exitCode();
    result.output = process->readAllStandardOutput();
    result.errorOutput = process->readAllStandardError();
    co_return result;
}

QCoro::Task<> QtProcessRunner::startDetached(
    QString program, QStringList arguments, std::chrono::milliseconds timeLimit)
{
    if (timeLimit.count() <= 0) {
        const QString refusal = startOnItsOwn(program, arguments);
        if (!refusal.isEmpty())
            throw ProcessError(refusal.toStdString());
        co_return;
    }

    // Starting a program blocks until the system has it running, which an antivirus scan of a
    // large installer can stretch without end; a thread of its own takes that wait so the
    // client can give up on it. The thread owns only copies: it may finish after this returns.
    QPromise<QString> promise;
    QFutureWatcher<QString> watcher;
    watcher.setFuture(promise.future());
    std::thread([promise = std::move(promise), program, arguments]() mutable {
        promise.start();
        promise.addResult(startOnItsOwn(program, arguments));
        promise.finish();
    }).detach();

    const auto finished = co_await qCoro(&watcher, &QFutureWatcher<QString>::finished, timeLimit);
    if (!finished.has_value()) {
        throw ProcessTimeout(
            QStringLiteral("%1 was not started within %2 seconds").arg(program, seconds(timeLimit)).toStdString());
    }
    const QString refusal = watcher.result();
    if (!refusal.isEmpty())
        throw ProcessError(refusal.toStdString());
}

qint64 QtProcessRunner::ownProcessId() const
{
    return QCoreApplication::applicationPid();
}

} // namespace korvane

#include "qt_process_runner.moc"
