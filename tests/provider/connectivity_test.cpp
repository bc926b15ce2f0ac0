/*
 * Drives ConnectivityProvider with a fake link service and a manual clock, and checks when its
 * online flag rises and falls. A usable link raises the flag at once, while losing it lowers the
 * flag after three seconds, counted from the latest offline report. A test calls start to set the
 * first links and run the first check, then moves on with at and advanceTo. The spy counts change
 * notifications, so a change that should pass silently can be told from one that is announced.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <chrono>

#include "core/clock.h"
#include "core/task.h"
#include "platform/fakeconnectivity.h"
#include "platform/platformerror.h"
#include "provider/connectivityprovider.h"

using platform::ConnectivityResult;
using namespace std::chrono_literals;

namespace {

using Links = QList<ConnectivityResult>;

// A connectivity service whose first check fails the way a platform fails.
class FailingCheck : public platform::FakeConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override {
        throw platform::PlatformError("no network service");
        // Never reached, but it makes this function a coroutine, so the error is stored in the
        // task and surfaces where the task is awaited, not at the call.
        co_return {};
    }
};

class Connectivity : public ::testing::Test {
protected:
    void SetUp() override { core::Clock::install(&clock); }
    void TearDown() override { core::Clock::install(nullptr); }

    // Starts watching with `first` as the current links.
    void start(const Links &first) {
        service.setLinks(first);
        core::runTask(holder.initConnectivity());
    }
    // The time is a point on the manual clock, not a delay, and must not lie before the current
    // one. The clock moves first, so timers due by then fire before the new links are reported.
    void at(std::chrono::milliseconds when, const Links &links) {
        clock.advance(when - std::chrono::milliseconds(clock.nowMs()));
        service.setLinks(links);
    }
    void advanceTo(std::chrono::milliseconds when) { clock.advance(when - std::chrono::milliseconds(clock.nowMs())); }

    core::ManualClock clock;
    // Declared before the holder, which keeps a pointer to it: members are destroyed in reverse
    // order, so the service outlives the holder.
    platform::FakeConnectivity service;
    ConnectivityProvider holder{nullptr, &service};
    QSignalSpy spy{&holder, &Holder::changed};
};

}  // namespace

TEST_F(Connectivity, StartsOfflineAndALinkRaisesTheFlagAtOnce) {
    EXPECT_FALSE(holder.isOnline());
    start({ConnectivityResult::None});
    EXPECT_FALSE(holder.isOnline());
    at(0ms, {ConnectivityResult::Wifi});
    EXPECT_TRUE(holder.isOnline());
    EXPECT_EQ(spy.count(), 1);
    at(0ms, {ConnectivityResult::Ethernet, ConnectivityResult::Vpn});
    EXPECT_EQ(spy.count(), 1);  // already online: nothing to tell
}

TEST_F(Connectivity, NoLinkLowersTheFlagAtExactlyThreeSeconds) {
    start({ConnectivityResult::Ethernet});
    // Drops the notification sent when start raised the flag, leaving the drop as the one signal
    // counted below.
    spy.clear();
    at(0ms, {ConnectivityResult::None});
    advanceTo(2999ms);
    EXPECT_TRUE(holder.isOnline());
    advanceTo(3000ms);
    EXPECT_FALSE(holder.isOnline());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(Connectivity, ALinkWithinTheGraceKeepsTheFlagUp) {
    start({ConnectivityResult::Mobile});
    spy.clear();
    at(0ms, {ConnectivityResult::None});
    // The link returns one second before the deadline; running on to 10 s shows that the drop was
    // cancelled, not just postponed.
    at(2000ms, {ConnectivityResult::Ethernet});
    advanceTo(10000ms);
    EXPECT_TRUE(holder.isOnline());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(Connectivity, EveryOfflineReportRestartsTheGrace) {
    start({ConnectivityResult::Wifi});
    at(0ms, {ConnectivityResult::None});
    // The second report moves the deadline from 3000 to 5000 ms, so the flag must still be up at
    // 4999.
    at(2000ms, {ConnectivityResult::None});
    advanceTo(4999ms);
    EXPECT_TRUE(holder.isOnline());
    advanceTo(5000ms);
    EXPECT_FALSE(holder.isOnline());
}

TEST_F(Connectivity, LinksOtherThanMobileWifiOrEthernetCountAsOffline) {
    for (const Links &links : {Links{ConnectivityResult::Vpn}, Links{ConnectivityResult::Bluetooth},
                               Links{ConnectivityResult::Other}, Links{}}) {
        // Ends the previous round's watch so that the same holder can be started again with a
        // usable link.
        holder.dispose();
        start({ConnectivityResult::Wifi});
        // Passing the current time makes the change happen now, without moving the clock, which
        // isn't at zero after the first round.
        at(std::chrono::milliseconds(clock.nowMs()), links);
        clock.advance(3000ms);
        EXPECT_FALSE(holder.isOnline()) << links.size();
    }
}

TEST_F(Connectivity, APlatformErrorOfTheFirstCheckStillStartsWatching) {
    FailingCheck failing;
    ConnectivityProvider watching(nullptr, &failing);
    EXPECT_NO_THROW(core::runTask(watching.initConnectivity()));
    EXPECT_FALSE(watching.isOnline());
    // The flag can rise here only if the provider subscribed to link changes despite the failed
    // first check.
    failing.setLinks({ConnectivityResult::Wifi});
    EXPECT_TRUE(watching.isOnline());
}

TEST_F(Connectivity, DisposeCancelsThePendingDrop) {
    start({ConnectivityResult::Wifi});
    at(0ms, {ConnectivityResult::None});
    // The drop was due at 3000 ms; the flag still being up at 5000 shows that it was cancelled.
    holder.dispose();
    advanceTo(5000ms);
    EXPECT_TRUE(holder.isOnline());
    // A report after dispose must be ignored too: had it been heard, the flag would have dropped
    // at 8000 ms, before the check at 9000.
    service.setLinks({ConnectivityResult::None});
    advanceTo(9000ms);
    EXPECT_TRUE(holder.isOnline());
}
