#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>

namespace korvane {

// A coroutine that belongs to an object (a screen's controller, a dialog) waits on the network, a
// dialog or a timer; meanwhile its screen may close and the object be destroyed. Awaiting through
// whileAlive hands the result over only while the owner still exists, and nothing once it is gone,
// so the code after the wait cannot reach a destroyed object's members unless it checked first:
//
//     const std::optional<Json> exams = co_await whileAlive(this, api.getExams());
//     if (!exams)
//         co_return; // the screen closed meanwhile
//
// A failure reaches only a living owner: a gone owner has nobody left to tell, and its catch
// blocks would touch the members that are gone.
//
// Three rules keep it sound (the last two hold for every co_await under g++ 12):
// - every wait of such a coroutine goes through it, even one whose result touches no member: once
//   a wait has let a gone owner through, `this` is dangling at the next whileAlive;
// - build the task as a named local when its call takes arguments made in place (a `QString()`, a
//   call's result): when the wait fails and the failure leaves the coroutine, g++ 12 destroys such
//   temporaries inside a nested co_await twice;
// - never co_await inside a condition (`if (!co_await …)`): g++ 12 resumes the wrong frame when
//   the wait completes later. Name the result first, then test it.
template <typename T> QCoro::Task<std::optional<T>> whileAlive(const QObject* owner, QCoro::Task<T> task)
{
    const QPointer<const QObject> alive(owner);
    try {
        T value = co_await std::move(task);
        if (!alive)
            co_return std::nullopt;
        co_return std::optional<T>(std::move(value));
    } catch (...) {
        if (alive)
            throw;
    }
    co_return std::nullopt;
}

// The same for a wait that gives no value: true while the owner still exists.
inline QCoro::Task<bool> whileAlive(const QObject* owner, QCoro::Task<> task)
{
    const QPointer<const QObject> alive(owner);
    try {
        co_await std::move(task);
    } catch (...) {
        if (alive)
            throw;
    }
    co_return !alive.isNull();
}

} // namespace korvane
