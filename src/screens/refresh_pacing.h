#pragma once

#include <QCoro/QCoroTimer>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <chrono>

namespace korvane {

// A refresh the student asked for shows its spinner for at least `minimum`, however quick the
// load was, so the press is seen to have done something.
inline QCoro::Task<> waitOutMinimum(QElapsedTimer started, std::chrono::milliseconds minimum)
{
    const auto elapsed = std::chrono::milliseconds(started.elapsed());
    if (elapsed < minimum)
        co_await QCoro::sleepFor(minimum - elapsed);
}

} // namespace korvane
