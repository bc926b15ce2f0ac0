// The list pieces every list screen shares: the paging trigger, the in-flight guard and the
// pull-to-refresh runner.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <stdexcept>

#include "core/clock.h"
#include "core/task.h"
#include "support.h"
#include "utils/inflightguard.h"
#include "utils/pagingtrigger.h"
#include "utils/refreshrunner.h"

using namespace hometest;

namespace {

// A load the test finishes by hand.
struct Gate {
    bool open = false;
    // Read only once open is true, so a failing load too stays in flight until the test opens it.
    bool fail = false;
};
// The coroutine takes the pointer by value, so its frame keeps the gate alive even when the test
// drops its own copy. It polls every 5 ms, so opening a gate takes effect only once the event loop
// runs again.
QCoro::Task<> waitFor(std::shared_ptr<Gate> gate) {
    while (!gate->open) co_await core::sleepFor(std::chrono::milliseconds(5));
    if (gate->fail) throw std::runtime_error("page failed");
}

TEST(PagingTrigger, APageOnItsWayIsNotAskedForAgainUntilItEnds) {
    PagingTrigger trigger;
    auto gate = std::make_shared<Gate>();
    int started = 0;
    // A plain lambda, not a coroutine: started goes up at the moment the trigger calls it, so a
    // refused fire shows as an unchanged count.
    auto load = [&]() -> QCoro::Task<> {
        ++started;
        return waitFor(gate);
    };
    EXPECT_TRUE(trigger.fire(load, "test"));
    EXPECT_FALSE(trigger.fire(load, "test"));
    EXPECT_EQ(started, 1);
    gate->open = true;
    ASSERT_TRUE(waitUntil([&] { return !trigger.inFlight(); }));
    EXPECT_TRUE(trigger.fire(load, "test"));
    EXPECT_EQ(started, 2);
}

TEST(PagingTrigger, AFailedPageOpensTheTriggerAndResetForgetsAPageOnItsWay) {
    PagingTrigger trigger;
    auto failing = std::make_shared<Gate>();
    failing->fail = true;
    EXPECT_TRUE(trigger.fire([failing] { return waitFor(failing); }, "test"));
    failing->open = true;
    ASSERT_TRUE(waitUntil([&] { return !trigger.inFlight(); }));

    auto slow = std::make_shared<Gate>();
    EXPECT_TRUE(trigger.fire([slow] { return waitFor(slow); }, "test"));
    trigger.reset();
    auto next = std::make_shared<Gate>();
    EXPECT_TRUE(trigger.fire([next] { return waitFor(next); }, "test"));
    slow->open = true;  // the forgotten load ends: the new one is still on its way
    // 50 ms spans about ten polls of 5 ms, enough for the forgotten load to end and, were it still
    // tied to the trigger, to clear inFlight().
    settle(50);
    EXPECT_TRUE(trigger.inFlight());
    next->open = true;
    ASSERT_TRUE(waitUntil([&] { return !trigger.inFlight(); }));
}

TEST(InFlightGuard, OnePassAtATimeAndItOutlivesItsGuard) {
    std::optional<InFlightGuard::Pass> kept;
    {
        InFlightGuard guard;
        auto first = guard.tryEnter();
        ASSERT_TRUE(first);
        EXPECT_TRUE(guard.busy());
        EXPECT_FALSE(guard.tryEnter());
        // Emptying the optional is what frees the guard, so the next tryEnter() succeeds where the
        // one above was refused.
        first.reset();
        EXPECT_FALSE(guard.busy());
        kept = guard.tryEnter();
        ASSERT_TRUE(kept);
    }
    kept.reset();  // the guard is gone: releasing must not touch it
}

TEST(RefreshRunner, ReloadsAfterTheDelayOnTheAppClockOnceAtATime) {
    core::ManualClock clock;
    core::Clock::install(&clock);
    RefreshRunner runner;
    int reloads = 0;
    auto reload = [&]() -> QCoro::Task<> {
        ++reloads;
        return []() -> QCoro::Task<> { co_return; }();
    };
    EXPECT_TRUE(runner.pull(reload, "test"));
    EXPECT_TRUE(runner.refreshing());
    EXPECT_FALSE(runner.pull(reload, "test"));
    // One millisecond short of kDelay, then the last one: the two steps add up to exactly kDelay,
    // so a reload that comes early is caught here.
    clock.advance(RefreshRunner::kDelay - std::chrono::milliseconds(1));
    EXPECT_EQ(reloads, 0);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return !runner.refreshing(); }));
    EXPECT_EQ(reloads, 1);
    core::Clock::install(nullptr);
}

}  // namespace
