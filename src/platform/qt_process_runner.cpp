#include "platform/qt_process_runner.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QProcess>

#include <memory>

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

} // namespace

QCoro::Task<ProcessResult> QtProcessRunner::run(QString program, QStringList arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());

    RunOver runOver(process.get());
    process->start(QIODevice::ReadOnly);
    if (process->state() != QProcess::NotRunning)
        co_await qCoro(&runOver, &RunOver::reached);
    if (process->error() == QProcess::FailedToStart)
        throw ProcessError(QStringLiteral("Could not start %1: %2").arg(program, process->errorString()).toStdString());

    ProcessResult result;
    result.crashed = process->exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process->exitCode();
    result.output = process->readAllStandardOutput();
    result.errorOutput = process->readAllStandardError();
    co_return result;
}

void QtProcessRunner::startDetached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        throw ProcessError(QStringLiteral("Could not start %1: %2").arg(program, process.errorString()).toStdString());
}

qint64 QtProcessRunner::ownProcessId() const
{
    return QCoreApplication::applicationPid();
}

} // namespace korvane

#include "qt_process_runner.moc"
