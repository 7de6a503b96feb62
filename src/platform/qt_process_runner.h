/*
 * Runs programs through QProcess, either awaited to their end with their output collected or
 * started detached, and throws when a start fails or a limit passes.
 */
#pragma once

#include "platform/process_runner.h"

namespace korvane {

class QtProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments, RunOptions options = {}) override;
    QCoro::Task<> startDetached(QString program, QStringList arguments,
        std::chrono::milliseconds timeLimit = std::chrono::milliseconds(0)) override;
    [[nodiscard]] qint64 ownProcessId() const override;
};

} // namespace korvane
