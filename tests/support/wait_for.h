#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace korvane::test {

// Runs a task to its end in a nested event loop and gives its result, rethrowing its failure.
// QCoro 0.8's own waitFor never returns when the task throws after it first suspended.
namespace detail {

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>& result,
    std::exception_ptr& error, bool& done, QEventLoop& loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result = true;
        } else {
            result.emplace(co_await task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

template <typename T> T waitFor(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result {};
    auto driver = detail::drive<T>(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace korvane::test
