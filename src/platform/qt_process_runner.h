#pragma once

#include "platform/process_runner.h"

namespace korvane {

class QtProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override;
    void startDetached(const QString& program, const QStringList& arguments) override;
    [[nodiscard]] qint64 ownProcessId() const override;
};

} // namespace korvane
