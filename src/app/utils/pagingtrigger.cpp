/*
 * Each load runs as its own task and shares ownership of the state, so it may outlive the trigger.
 */
#include "utils/pagingtrigger.h"

#include "core/task.h"

bool PagingTrigger::fire(Load load, const char *where) {
    if (m_state->inFlight) return false;
    m_state->inFlight = true;
    core::spawn(run(m_state, m_state->generation, std::move(load)), where);
    return true;
}

void PagingTrigger::reset() {
    ++m_state->generation;
    m_state->inFlight = false;
}

QCoro::Task<> PagingTrigger::run(std::shared_ptr<State> state, quint64 generation, Load load) {
    struct Release {
        std::shared_ptr<State> state;
        quint64 generation;
        ~Release() {
            // After reset() moves generation 0 to 1, a load from 0 must leave the newer load's
            // flag alone.
            if (state->generation == generation) state->inFlight = false;
        }
    } release{state, generation};
    QCoro::Task<> task = load();
    co_await std::move(task);
}
