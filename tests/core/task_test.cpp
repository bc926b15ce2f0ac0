/*
 * Drives the coroutine helpers and the replaceable clock through core::runTask and core::spawn,
 * checking values, failures, time limits and waits that can end in several ways. The Task cases
 * wait for real milliseconds in the event loop. The Clock cases install a ManualClock that lives
 * on the test's stack, so time moves there when advance() is called. They install nullptr at the
 * end, because the installed pointer would otherwise outlive that clock.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QTimer>

#include "common/testsupport.h"
#include "common/tracebuilt.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"

namespace {

// The await comes before the throw, so the failure is raised after the coroutine has been
// suspended and resumed by the event loop.
QCoro::Task<int> failAfterAwait() {
    co_await core::sleepFor(std::chrono::milliseconds(1));
    throw core::TransportError(QStringLiteral("boom"), 500);
    co_return 0;
}

QCoro::Task<int> valueAfter(int value, int ms) {
    co_await core::sleepFor(std::chrono::milliseconds(ms));
    co_return value;
}

// Waits an hour, far beyond the 20 ms limit used below. The timer lives in the coroutine frame and
// goes with it.
QCoro::Task<> never() {
    QTimer timer;
    timer.start(std::chrono::hours(1));
    co_await timer;
}

QtMessageHandler g_previous = nullptr;
QStringList g_messages;
// A Qt message handler is a plain function pointer and cannot capture, so the messages go to a
// global list.
void capture(QtMsgType, const QMessageLogContext &, const QString &message) { g_messages << message; }

}  // namespace

TEST(Task, RunTaskReturnsTheValue) { EXPECT_EQ(core::runTask(valueAfter(7, 1)), 7); }

TEST(Task, RunTaskRethrowsAFailureAfterAnAwait) {
    try {
        core::runTask(failAfterAwait());
        FAIL() << "no failure";
    } catch (const core::TransportError &e) {
        EXPECT_EQ(e.httpStatus(), 500);
    }
}

TEST(Task, RunTaskGivesUpAfterItsLimit) {
    EXPECT_THROW(core::runTask(never(), std::chrono::milliseconds(20)), core::TaskTimeout);
}

TEST(Task, WhenAllWaitsForBothAndPassesTheFirstFailure) {
    // The first task takes 5 ms and the second 1 ms, so the results must follow argument order,
    // not the order of finishing.
    auto [a, b] = core::runTask(core::whenAll(valueAfter(1, 5), valueAfter(2, 1)));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_THROW(core::runTask(core::whenAll(valueAfter(1, 1), failAfterAwait())), core::TransportError);
}

TEST(Task, SpawnedFailureIsLoggedNotThrown) {
    // The category has to be on before the task fails, or its message would be filtered out ahead
    // of the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.trace.debug=true"));
    g_messages.clear();
    g_previous = qInstallMessageHandler(capture);
    core::spawn(failAfterAwait(), "loadHome");
    // Let the task fail inside the event loop; an escaping exception would end the process.
    core::runTask(core::sleepFor(std::chrono::milliseconds(20)));
    qInstallMessageHandler(g_previous);
    QLoggingCategory::setFilterRules(QString());
    // The process is still here: the failure did not escape. Where it is logged:
    SKIP_WHERE_TRACE_IS_COMPILED_OUT();
    EXPECT_TRUE(g_messages.contains(QStringLiteral("loadHome ========>>> boom"))) << g_messages.join('\n').toStdString();
}

TEST(Clock, ManualClockFiresTimersAtExactInstantsInOrder) {
    core::ManualClock clock;
    core::Clock::install(&clock);
    QStringList fired;
    core::ClockTimer grace, beat;
    grace.setSingleShot(true);
    QObject::connect(&grace, &core::ClockTimer::timeout, [&] { fired << QStringLiteral("grace@%1").arg(clock.nowMs()); });
    QObject::connect(&beat, &core::ClockTimer::timeout, [&] { fired << QStringLiteral("beat@%1").arg(clock.nowMs()); });
    grace.start(std::chrono::seconds(3));
    beat.start(std::chrono::seconds(2));
    clock.advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(fired, QStringList{QStringLiteral("beat@2000")});
    // 2999 + 1001 = 4000, so one step crosses both due times. The callbacks must still read 3000
    // and 4000 from the clock, not the end of the step twice.
    clock.advance(std::chrono::milliseconds(1001));
    EXPECT_EQ(fired, (QStringList{QStringLiteral("beat@2000"), QStringLiteral("grace@3000"), QStringLiteral("beat@4000")}));
    EXPECT_FALSE(grace.isActive());
    beat.stop();
    // A running beat would fire five more times here, at 6000 to 14000.
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(fired.size(), 3);
    core::Clock::install(nullptr);
}

TEST(Clock, SleepForRunsOnTheManualClock) {
    core::ManualClock clock;
    core::Clock::install(&clock);
    bool done = false;
    // The flag is a parameter because parameters are kept in the coroutine frame, while a capture
    // would die with this temporary lambda at the end of the statement.
    auto task = [](bool *flag) -> QCoro::Task<> {
        co_await core::sleepFor(std::chrono::seconds(300));
        *flag = true;
    }(&done);
    clock.advance(std::chrono::seconds(299));
    EXPECT_FALSE(done);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(done);
    core::Clock::install(nullptr);
}

// A wait on a signal or a bound: whatever ends it, the waiter goes on once, also when two ends
// come before it has gone on (its signal, then its sender's end).
TEST(Clock, AWaitForASignalEndsOnceHoweverManyEndsCome) {
    core::ManualClock clock;
    core::Clock::install(&clock);
    const auto waitOn = [](QObject *sender, int *resumed) -> QCoro::Task<> {
        co_await core::waitForSignal(sender, &QObject::objectNameChanged, std::chrono::seconds(5));
        ++*resumed;
    };
    enum End { Signal, SignalThenGone, Gone, Bound };
    for (const End end : {Signal, SignalThenGone, Gone, Bound}) {
        SCOPED_TRACE(int(end));
        auto *sender = new QObject;
        int resumed = 0;
        core::spawn(waitOn(sender, &resumed), "test wait");
        if (end == Signal || end == SignalThenGone) sender->setObjectName(QStringLiteral("ended"));
        // For SignalThenGone the sender goes before the event loop has run again, so both ends can
        // be pending for one waiter.
        if (end == SignalThenGone || end == Gone) delete sender;
        if (end == Bound) clock.advance(std::chrono::seconds(5));
        testsupport::settle(30);
        EXPECT_EQ(resumed, 1);
        // The sender survived these two cases. Deleting it now adds a late end, which must not
        // resume the finished wait again.
        if (end == Signal || end == Bound) delete sender;
        testsupport::settle(30);
        EXPECT_EQ(resumed, 1);
    }
    core::Clock::install(nullptr);
}
