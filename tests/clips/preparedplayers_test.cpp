/*
 * Tests the window of video players kept ready around the item in view, using fake controllers and
 * a manual clock. The fixture hands out controllers through a factory and remembers the newest one
 * for each index, so a test can steer PreparedPlayers and look directly at what its players did.
 * Warm-up and settling advance only with the manual clock, while failures, retries and releases
 * need the real event loop to run. The load switches are read when a controller is made, so they
 * must be set before the players are prepared.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QVideoSink>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "core/clock.h"
#include "pages/clips/preparedplayers.h"
#include "players/fakevideocontroller.h"
#include "players/playervideostate.h"

using namespace std::chrono_literals;

namespace {

// Owns the feed under test and the clock it runs on. The factory and the clock are global, so
// SetUp installs both and TearDown takes them out again.
class PreparedPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::Clock::install(&clock);
        PlayerVideoState::setControllerFactory([this](const QUrl &source) {
            auto made = std::make_unique<FakeVideoController>(source);
            if (failing.contains(source.path().mid(1).toInt())) made->loadError = QStringLiteral("bad");
            made->loadDone = loadsAtOnce || !made->loadError.isEmpty();
            byIndex[source.path().mid(1).toInt()] = made.get();
            return made;
        });
    }
    void TearDown() override {
        // The players go first, while their factory and clock are still installed; the clock is a
        // member of this fixture and must be uninstalled before it is destroyed.
        players.reset();
        QTest::qWait(1);  // the released players' waiters learn of the release
        PlayerVideoState::setControllerFactory({});
        core::Clock::install(nullptr);
    }

    // A call replaces the earlier feed and releases its players. With no playable function, items
    // count as playable.
    void makeFeed(int count, std::function<bool(int)> playable = {}) {
        players = std::make_unique<PreparedPlayers>(PreparedPlayers::Feed{
            .count = [count] { return count; },
            .source = [](int i) { return QUrl(QStringLiteral("http://clips.test/%1").arg(i)); },
            .playable = std::move(playable)});
    }
    // Null when no controller was made for the index or the last one has been released; after a
    // fresh start it gives the replacement.
    QPointer<FakeVideoController> at(int index) const { return byIndex.value(index); }
    QList<int> sorted() const {
        QList<int> out = players->indexes();
        std::sort(out.begin(), out.end());
        return out;
    }
    // Both ends are included, so range(0, 4) has five indexes.
    static QList<int> range(int from, int to) {
        QList<int> out;
        for (int i = from; i <= to; ++i) out.append(i);
        return out;
    }

    core::ManualClock clock;
    bool loadsAtOnce = true;
    QSet<int> failing;
    // Guarded pointers that own nothing: the players own the controllers, and an entry turns null
    // when its controller is destroyed.
    QHash<int, QPointer<FakeVideoController>> byIndex;
    std::unique_ptr<PreparedPlayers> players;
};

TEST_F(PreparedPlayersTest, TheItemInViewPlaysAndItsNeighboursWarmUpMutedThenWaitAtTheStart) {
    makeFeed(10);
    players->prepareAll(range(0, 4));
    ASSERT_EQ(sorted(), range(0, 4));
    EXPECT_TRUE(at(0)->playing);
    EXPECT_TRUE(at(0)->looping);
    EXPECT_EQ(at(0)->volume, 1.0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(at(i)->playing) << i;
        EXPECT_EQ(at(i)->volume, 0.0) << "a neighbour is heard while it warms: " << i;
        EXPECT_EQ(at(i)->seeks, QList<qint64>{0}) << i;
    }
    // One step short of the warm-up and then the last millisecond pin its length at exactly 150
    // ms.
    clock.advance(149ms);
    EXPECT_TRUE(at(1)->playing);
    clock.advance(1ms);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(at(i)->playing) << i;
        EXPECT_EQ(at(i)->volume, 1.0) << i;
    }
    EXPECT_TRUE(at(0)->playing);
}

TEST_F(PreparedPlayersTest, OutsideTheFeedOrTwiceNothingIsPrepared) {
    makeFeed(3);
    // With three items the valid indexes are 0 to 2, so -1, 3 and 7 are dropped and the repeated 1
    // gives one player.
    players->prepareAll({-1, 3, 7, 1, 1});
    EXPECT_EQ(players->indexes(), QList<int>{1});
}

TEST_F(PreparedPlayersTest, AMoveKeepsFourOnEachSidePlaysTheNewItemAndRewindsTheOld) {
    makeFeed(30);
    // Placing the feed at 10 gives the window 10 - 4 to 10 + 4, that is 6 to 14. Moving on to 11
    // makes it 7 to 15, so 6 leaves and 15 joins.
    players->resetCurrent(10);
    players->moveTo(10);
    clock.advance(200ms);
    ASSERT_EQ(sorted(), range(6, 14));
    QPointer<FakeVideoController> six = at(6);
    // A player on its way out is not set seeking: the seek would end in its release.
    int seeksOfSix = 0;
    // The seek count is copied at each change because the controller is gone by the time it is
    // checked. With the controller as context, the connection ends along with it.
    QObject::connect(six, &VideoController::changed, six, [&] { seeksOfSix = int(six->seeks.size()); });
    const int seeksBefore = int(six->seeks.size());
    players->moveTo(11);
    EXPECT_LE(seeksOfSix, seeksBefore);
    EXPECT_EQ(sorted(), range(7, 15));
    EXPECT_TRUE(six.isNull()) << "a player outside the window is released";
    EXPECT_TRUE(at(11)->playing);
    EXPECT_FALSE(at(10)->playing);
    EXPECT_EQ(at(10)->seeks.last(), 0);
    // Longer than one warm-up, so the newly added 15 has paused too and only 11 may still play.
    clock.advance(200ms);
    for (int i : range(7, 15))
        EXPECT_EQ(at(i)->playing, i == 11) << i;
}

TEST_F(PreparedPlayersTest, FastPageChangesSettleOnceOnTheLast) {
    makeFeed(30);
    players->prepareAll(range(0, 4));
    clock.advance(200ms);
    QSignalSpy moved(players.get(), &PreparedPlayers::currentChanged);
    // Each page change restarts the wait: 500 ms pass in all without a move, since no gap exceeds
    // 100 ms. The extra 20 ms brings the quiet time after page 5 to 120 ms, and the move happens
    // once.
    for (int i = 1; i <= 5; ++i) {
        players->pageChanged(i);
        clock.advance(100ms);
    }
    EXPECT_EQ(moved.count(), 0);
    EXPECT_TRUE(at(0)->playing) << "the players wait for the pager to settle";
    EXPECT_EQ(sorted(), range(0, 4));
    clock.advance(20ms);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(players->current(), 5);
    EXPECT_TRUE(at(0).isNull());
    EXPECT_EQ(sorted(), range(1, 9));
    EXPECT_TRUE(at(5)->playing);
    EXPECT_FALSE(at(4)->playing);
}

TEST_F(PreparedPlayersTest, AFarJumpPreparesItsTargetAndPlaysIt) {
    makeFeed(30);
    players->prepareAll(range(0, 4));
    players->moveTo(20);
    // The new window shares no index with 0 to 4, so the target has no warmed player to use and
    // must be made and played within the move.
    EXPECT_EQ(sorted(), range(16, 24));
    EXPECT_TRUE(at(20)->playing);
    EXPECT_EQ(at(20)->volume, 1.0);
}

TEST_F(PreparedPlayersTest, ALockedItemWarmsOffScreenButNeverPlaysInView) {
    makeFeed(5, [](int i) { return i != 1; });
    players->prepareAll(range(0, 4));
    EXPECT_EQ(at(1)->playCalls, 1) << "warmed like any neighbour";
    clock.advance(150ms);
    players->moveTo(1);
    EXPECT_FALSE(at(1)->playing);
    // Lets the warm-ups begun by the move run out; their end must not start the locked item
    // either.
    clock.advance(150ms);
    EXPECT_FALSE(at(1)->playing);

    // Set up while in view: it stays paused.
    makeFeed(5, [](int i) { return i != 0; });
    players->prepare(0);
    EXPECT_FALSE(at(0)->playing);
    EXPECT_EQ(at(0)->playCalls, 0);
}

TEST_F(PreparedPlayersTest, AWarmUpThatEndsAfterItsItemCameIntoViewPlaysOn) {
    makeFeed(10);
    players->prepareAll(range(0, 4));
    // Item 1 comes into view 50 ms into its 150 ms warm-up. The end of that warm-up, due 100 ms
    // later, would normally pause it and must now leave it playing.
    clock.advance(50ms);
    players->moveTo(1);
    clock.advance(200ms);
    EXPECT_TRUE(at(1)->playing);
    EXPECT_EQ(at(1)->volume, 1.0);
    EXPECT_FALSE(at(0)->playing);
}

TEST_F(PreparedPlayersTest, AVolumeSetDuringTheWarmUpHoldsAfterIt) {
    makeFeed(10);
    players->prepareAll(range(0, 2));
    // The warm-up is muted anyway, so the value has to be remembered: its end restores the item's
    // own volume, here 0, and not the full 1.0. Volume is kept per item, so item 0 stays at 1.0.
    players->setVolume(2, 0);
    clock.advance(150ms);
    EXPECT_EQ(at(2)->volume, 0.0);
    players->moveTo(2);
    EXPECT_TRUE(at(2)->playing);
    EXPECT_EQ(at(2)->volume, 0.0);
    EXPECT_EQ(players->volume(2), 0.0);
    EXPECT_EQ(players->volume(0), 1.0);
}

TEST_F(PreparedPlayersTest, AFailedSetUpStartsFreshThenShowsItsFailureUntilARetryPlaysIt) {
    failing = {0, 2};
    makeFeed(20);
    players->prepareAll(range(0, 4));
    QSignalSpy ready(players.get(), &PreparedPlayers::readyChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return players->failed(0) && players->failed(2); }));
    // Two items fail, and each announces every fresh start, hence twice kFreshStarts as the lower
    // bound.
    EXPECT_GE(ready.count(), 2 * PreparedPlayers::kFreshStarts) << "each fresh start is told to the item";
    EXPECT_FALSE(players->isReady(0));
    EXPECT_TRUE(players->isReady(3));
    EXPECT_FALSE(players->failed(3));

    failing.clear();  // the link is back
    players->retry(0);
    EXPECT_FALSE(players->failed(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return players->isReady(0); }));
    EXPECT_TRUE(at(0)->playing) << "the item in view plays once it loads";
    // The window around 7 is 3 to 11, so item 2 is dropped although it failed and was never
    // retried.
    players->moveTo(7);
    EXPECT_FALSE(players->indexes().contains(2));
}

TEST_F(PreparedPlayersTest, AStreamThatStopsWithAnErrorMidPlayIsMadeAgainAndPlays) {
    makeFeed(10);
    players->prepareAll(range(0, 2));
    QPointer<FakeVideoController> broken = at(0);
    ASSERT_TRUE(broken && broken->playing);
    // The error is set on the running controller alone, not in the failing set, so the replacement
    // loads normally.
    broken->loadError = QStringLiteral("Internal data stream error.");
    broken->tick(1s);
    // Waiting for the old controller to go comes first; otherwise the ready check could be met by
    // the broken player before it is replaced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broken.isNull(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return players->isReady(0); }));
    EXPECT_NE(at(0), nullptr);
    EXPECT_TRUE(at(0)->playing);
    EXPECT_FALSE(players->failed(0));
}

TEST_F(PreparedPlayersTest, PlayersReleasedWhileLoadingNeverPlay) {
    // Keeps the loads pending, so the release below hits five set-ups that are still waiting.
    loadsAtOnce = false;
    makeFeed(10);
    players->prepareAll(range(0, 4));
    QPointer<FakeVideoController> first = at(0);
    QSignalSpy ready(players.get(), &PreparedPlayers::readyChanged);
    players->releaseAll();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(players->size(), 0);
    // One signal for each released index, 0 to 4, although none of them had become ready.
    EXPECT_EQ(ready.count(), 5);
    QTest::qWait(5);  // the set-ups hear of the release and end quietly
    players.reset();
    QTest::qWait(5);
}

TEST_F(PreparedPlayersTest, APlayerMadeAfterItsViewGetsTheViewsSinkAndAGoneViewTakesItsSinkAlong) {
    makeFeed(5);
    QVideoSink sink;
    // The sink is stored for the index before a player exists and handed over when prepare makes
    // one.
    players->setVideoSink(0, &sink);
    players->prepare(0);
    EXPECT_EQ(at(0)->sink, &sink);
    QVideoSink other;
    players->clearVideoSink(0, &other);  // a stale view forgets only its own
    EXPECT_EQ(at(0)->sink, &sink);
    players->clearVideoSink(0, &sink);
    EXPECT_EQ(at(0)->sink, nullptr);
}

}  // namespace
