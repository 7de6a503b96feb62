#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace korvane {

// A value that arrives later, on somebody's command: a dialog's answer, a popped screen's
// result. Giving it resumes the waiting coroutine at once, inside give().
template <typename T> class PendingAnswer {
public:
    PendingAnswer() = default;
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;

    // QCoro's await_transform copies what it is given, so the awaiter only points here.
    struct Awaiter {
        PendingAnswer* answer;
        [[nodiscard]] bool await_ready() const noexcept { return answer->_value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { answer->_waiter = waiter; }
        T await_resume() { return std::move(*answer->_value); }
    };

    [[nodiscard]] Awaiter wait() { return Awaiter { this }; }

    void give(T value)
    {
        if (_value)
            return;
        _value = std::move(value);
        if (auto waiter = std::exchange(_waiter, {}))
            waiter.resume();
    }

private:
    std::optional<T> _value;
    std::coroutine_handle<> _waiter;
};

} // namespace korvane
