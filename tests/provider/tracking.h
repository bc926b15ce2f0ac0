#pragma once
// Starts a holder operation without waiting and lets the test look at how it ended.
#include <QCoro/QCoroTask>
#include <exception>
#include <memory>

namespace tracking {

struct Outcome {
    bool done = false;
    std::exception_ptr error;
};

inline QCoro::Task<> run(QCoro::Task<> task, std::shared_ptr<Outcome> outcome) {
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Keeps the wrapper task alive with the outcome.
struct Started {
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    QCoro::Task<> wrapper;
    explicit Started(QCoro::Task<> task) : wrapper(run(std::move(task), outcome)) {}
    bool done() const { return outcome->done; }
    bool failed() const { return outcome->error != nullptr; }
};

}  // namespace tracking
