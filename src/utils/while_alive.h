#pragma once

#include "utils/failure.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <cassert>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace korvane {

// A coroutine that belongs to an object (a screen's controller, a dialog) waits on the network, a
// dialog or a timer; meanwhile its screen may close and the object be destroyed. Awaiting through
// guarded gives the wait's outcome: gone when the owner was destroyed meanwhile, else the value or
// the failure. The code after the wait reads straight on, and cannot reach a destroyed object's
// members unless it checked first:
//
//     const Outcome<std::vector<ExamSummary>> exams = co_await guarded(this, api.getExams());
//     if (exams.gone())
//         co_return; // the screen closed meanwhile
//     if (const Failure* failure = exams.failure()) {
//         _showError(*failure); // no catch block: the handling may wait in turn
//         co_return;
//     }
//     _setExams(*exams);
//
// A failure reaches only a living owner: a gone owner has nobody left to tell. A caller that
// leaves the failure to its own caller reads value(), which throws it again.
//
// Three rules keep it sound (the last two hold for every co_await under g++ 12):
// - every wait of such a coroutine goes through it, even one whose result touches no member: once
//   a wait has let a gone owner through, `this` is dangling at the next guarded wait;
// - build the task as a named local when its call takes arguments made in place (a `QString()`, a
//   call's result): when the wait fails and the failure leaves the coroutine, g++ 12 destroys such
//   temporaries inside a nested co_await twice;
// - never co_await inside a condition (`if ((co_await …).gone())`): g++ 12 resumes the wrong frame
//   when the wait completes later. Name the result first, then test it.
template <typename T> class Outcome {
public:
    Outcome() = default; // gone
    explicit Outcome(T value)
        : _state(std::in_place_index<1>, std::move(value))
    {
    }
    explicit Outcome(Failure failure)
        : _state(std::in_place_index<2>, std::move(failure))
    {
    }

    // The owner was destroyed during the wait: nothing else may be touched.
    [[nodiscard]] bool gone() const { return _state.index() == 0; }
    // The wait's failure, or none.
    [[nodiscard]] const Failure* failure() const { return std::get_if<2>(&_state); }

    // The value; a failure is thrown again. Never read on a gone outcome.
    T& value() &
    {
        _rethrow();
        return std::get<1>(_state);
    }
    const T& value() const&
    {
        _rethrow();
        return std::get<1>(_state);
    }
    T&& value() &&
    {
        _rethrow();
        return std::get<1>(std::move(_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    void _rethrow() const
    {
        assert(!gone());
        if (const Failure* failed = failure())
            throw *failed;
    }

    std::variant<std::monostate, T, Failure> _state;
};

template <> class Outcome<void> {
public:
    Outcome() = default; // gone
    explicit Outcome(std::optional<Failure> failure)
        : _gone(false)
        , _failure(std::move(failure))
    {
    }

    [[nodiscard]] bool gone() const { return _gone; }
    [[nodiscard]] const Failure* failure() const { return _failure ? &*_failure : nullptr; }
    // Throws the failure again, if any.
    void value() const
    {
        assert(!gone());
        if (_failure)
            throw *_failure;
    }

private:
    bool _gone = true;
    std::optional<Failure> _failure;
};

template <typename T> QCoro::Task<Outcome<T>> guarded(const QObject* owner, QCoro::Task<T> task)
{
    const QPointer<const QObject> alive(owner);
    std::optional<Failure> failure;
    try {
        T value = co_await std::move(task);
        if (!alive)
            co_return Outcome<T>();
        co_return Outcome<T>(std::move(value));
    } catch (...) {
        failure = Failure::caught(std::current_exception());
    }
    if (!alive)
        co_return Outcome<T>();
    co_return Outcome<T>(std::move(*failure));
}

inline QCoro::Task<Outcome<void>> guarded(const QObject* owner, QCoro::Task<> task)
{
    const QPointer<const QObject> alive(owner);
    std::optional<Failure> failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = Failure::caught(std::current_exception());
    }
    if (!alive)
        co_return Outcome<void>();
    co_return Outcome<void>(std::move(failure));
}

} // namespace korvane
