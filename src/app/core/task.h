#pragma once
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "core/trace.h"

namespace core {

// Logs a failure of a task nobody awaits. Exported so tests can observe it.
Q_DECL_EXPORT void reportSpawnFailure(const char *where, const char *what);

namespace detail {
template <class T>
QCoro::Task<> guarded(QCoro::Task<T> task, const char *where) {
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        reportSpawnFailure(where, e.what());
    } catch (...) {
        reportSpawnFailure(where, "unknown failure");
    }
}
}  // namespace detail

// Starts a task without waiting for it. A failure is logged with `where`, never thrown into the
// event loop. The coroutine frame keeps itself alive until it finishes.
template <class T>
void spawn(QCoro::Task<T> task, const char *where) {
    detail::guarded(std::move(task), where);
}

// Waits for tasks that already run side by side; the first failure (in argument order) passes on.
inline QCoro::Task<> whenAll(QCoro::Task<> a, QCoro::Task<> b) {
    std::exception_ptr first;
    try { co_await std::move(a); } catch (...) { first = std::current_exception(); }
    try { co_await std::move(b); } catch (...) { if (!first) first = std::current_exception(); }
    if (first) std::rethrow_exception(first);
}

template <class A, class B>
QCoro::Task<std::tuple<A, B>> whenAll(QCoro::Task<A> a, QCoro::Task<B> b) {
    std::exception_ptr first;
    std::optional<A> ra;
    std::optional<B> rb;
    try { ra.emplace(co_await std::move(a)); } catch (...) { first = std::current_exception(); }
    try { rb.emplace(co_await std::move(b)); } catch (...) { if (!first) first = std::current_exception(); }
    if (first) std::rethrow_exception(first);
    co_return std::tuple<A, B>{std::move(*ra), std::move(*rb)};
}

class TaskTimeout : public std::runtime_error {
public:
    TaskTimeout() : std::runtime_error("task did not finish within its time limit") {}
};

namespace detail {
template <class T>
struct RunState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};
template <>
struct RunState<void> {
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template <class T>
QCoro::Task<> runWrapper(QCoro::Task<T> task, std::shared_ptr<RunState<T>> state) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop) state->loop->quit();
}
}  // namespace detail

// Runs a task to its end on a local event loop and returns its value, rethrowing its failure.
// Throws TaskTimeout when the task is still running after `limit`. Meant for tests and tools.
template <class T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    // Shared with the wrapper: a task that outlives its time limit must not write into a dead frame.
    auto state = std::make_shared<detail::RunState<T>>();
    QEventLoop loop;
    auto wrapper = detail::runWrapper(std::move(task), state);
    if (!state->done) {
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done) throw TaskTimeout();
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

}  // namespace core
