#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>

#include "core/task.h"
#include "pages/clips/episodeplayerstate.h"
#include "pages/clips/shortsplayerstate.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "common/stubpages.h"
#include "common/textgeometry.h"
#include "common/viewerinput.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigator.h"

using namespace std::chrono_literals;

namespace clipstest {
namespace {

// Adds to the shared feed fixture a way to reach the state object behind one episode page and a
// way to change season. Both work on the episodes page that is open, so openEpisodes comes first.
class EpisodesFeed : public FeedFixture {
protected:
    // Null while the page at this index, or the state inside it, has not been built. Tests
    // therefore wait for view(i) before they use it, above all after a season change, which builds
    // the feed anew.
    EpisodePlayerState *view(int index) const {
        QQuickItem *page = pageOf(index);
        return page ? page->findChild<EpisodePlayerState *>() : nullptr;
    }
    // Chooses season `position` as the all-episodes sheet does, and waits until it is in.
    void chooseSeason(int position) {
        // The overlay is up as soon as seasonChange returns, so waiting for it to go really waits
        // for the reply. A failed load hides it too, so a caller that needs the new season must
        // check for it. A failed assertion here leaves only this helper, not the test that called
        // it.
        episodes()->seasonChange(position, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !LoadingOverlay::instance().isShown(); }));
    }
};

TEST(EpisodeTimes, MinutesAreNotFoldedIntoHours) {
    // Part seconds are cut, not rounded: 900 ms gives 00:00. Minutes run past 59, so 75 min 3 s,
    // which is 4503 s, reads 75:03 and not 1:15:03.
    const std::pair<std::chrono::microseconds, const char *> cases[] = {
        {900ms, "00:00"}, {1s, "00:01"}, {59min + 59s, "59:59"}, {75min + 3s, "75:03"}, {125min, "125:00"}};
    for (const auto &[duration, text] : cases)
        EXPECT_EQ(EpisodePlayerState::duration2String(duration), QString::fromLatin1(text)) << duration.count();
}

TEST_F(EpisodesFeed, LoadsTheFirstSeasonPlaysItsFirstEpisodeAndCountsEachViewMade) {
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    EXPECT_EQ(Holders::clips()->season(), 0);
    EXPECT_EQ(episodes()->count(), 4);
    EXPECT_EQ(episodes()->players().indexes(), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(playerOf(episodes(), 0)->playing);
    ASSERT_TRUE(waitUntil([this] { return inPage(0, QStringLiteral("episodeViews")) != nullptr; }));
    // The fallback of -1 makes a missing view count fail the check below instead of passing as
    // zero views.
    const qint64 views = Holders::clips()->clipEpisodesModel().result.at(0).totalView.value_or(-1);
    ASSERT_GT(views, 0);
    EXPECT_EQ(inPage(0, QStringLiteral("episodeViews"))->property("label").toString(), QString::number(views));
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_video_view") == 1; }));
    const Json view = bodies("add_video_view").front();
    EXPECT_EQ(view.value("sub_video_type", 0), 3);
    EXPECT_EQ(view.value("video_id", 0), 201);
    // The two fallbacks differ on purpose, 0 for the request and -1 for the model, so an id
    // missing on both sides cannot pass as a match.
    EXPECT_EQ(view.value("episode_id", 0), Holders::clips()->clipEpisodesModel().result.at(0).id.value_or(-1));

    moveTo(episodes(), 1);
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_video_view") == 2; }));
    moveTo(episodes(), 0);
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_video_view") == 3; }))
        << "a view made again is counted again";
}

TEST_F(EpisodesFeed, ForAFreeViewerALockedEpisodeShowsTheOfferAndNeverPlays) {
    // Clearing the user comes before the page opens, so the first season is already loaded for a
    // viewer without an account.
    Constant::userID.reset();
    testsupport::StubPages stubs({QStringLiteral("Subscription")});
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    chooseSeason(1);
    // The season change replaces the players and pages, so each link is checked in turn: the
    // player is ready, the state object exists, and only then is that object asked whether it is
    // ready.
    ASSERT_TRUE(waitUntil([this] { return episodes()->players().isReady(0) && view(0) && view(0)->ready(); }));
    EXPECT_TRUE(episodes()->checkPremium(0));
    FakeVideoController *locked = playerOf(episodes(), 0);
    // A whole warm-up passes, so a player started late or muted would show up. Zero play calls is
    // the stronger check, since a player that started and was paused again would also read as not
    // playing.
    clock.advance(PreparedPlayers::kWarmUp);
    EXPECT_FALSE(locked->playing);
    EXPECT_EQ(locked->playCalls, 0);
    EXPECT_TRUE(view(0)->locked());
    EXPECT_TRUE(inPage(0, QStringLiteral("episodeOffer"))->isVisible());
    EXPECT_FALSE(inPage(0, QStringLiteral("episodeVideo"))->isVisible());
    EXPECT_FALSE(inPage(0, QStringLiteral("episodeCentre"))->isVisible());
    // Neither the centre button nor a tap on the video may get round the lock, even when called
    // directly on the state while the controls are hidden.
    view(0)->centrePressed();
    view(0)->tapVideo();
    EXPECT_FALSE(locked->playing);

    // Season 2 is locked throughout: moving on and back plays nothing.
    moveTo(episodes(), 1);
    EXPECT_FALSE(playerOf(episodes(), 1)->playing);
    moveTo(episodes(), 0);
    EXPECT_FALSE(locked->playing);

    view(0)->subscribe();
    ASSERT_TRUE(waitUntil([&] { return !stubs.opened.isEmpty(); }));
}

TEST_F(EpisodesFeed, ASeasonChangeStartsAfreshAtTheFirstEpisodeWithFivePlayersAtMost) {
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    moveTo(episodes(), 2);
    // A guarded pointer, because the season change destroys this player and the test has to see
    // that it is gone.
    QPointer<FakeVideoController> old = playerOf(episodes(), 2);
    chooseSeason(1);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(Holders::clips()->season(), 1);
    EXPECT_EQ(episodes()->current(), 0);
    EXPECT_LE(alivePlayers(), 5);
    // Season 2 also has four episodes, so the window around episode 0 holds all of them, 0 to 3,
    // and the index left at 2 by the first season is forgotten.
    EXPECT_EQ(episodes()->players().indexes(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(bodies("get_shorts_episode").back().value("shorts_id", 0), 201);

    // The season already chosen: nothing happens.
    const int asked = server().requestCount("get_shorts_episode");
    episodes()->seasonChange(1, nullptr);
    settle(50);
    EXPECT_EQ(server().requestCount("get_shorts_episode"), asked);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

TEST_F(EpisodesFeed, AFailedSeasonChangeHidesTheOverlayKeepsTheSeasonAndSaysSo) {
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    FakeVideoController *playing = playerOf(episodes(), 0);
    // The fault is set only after the first season has loaded, so just the season change meets the
    // HTTP 500.
    server().setFault("get_shorts_episode", standin::Fault::Http500);
    episodes()->seasonChange(1, nullptr);
    EXPECT_TRUE(LoadingOverlay::instance().isShown());
    ASSERT_TRUE(waitUntil([] { return !LoadingOverlay::instance().isShown(); }));
    EXPECT_EQ(Holders::clips()->season(), 0);
    EXPECT_FALSE(Holders::clips()->epiLoading());
    EXPECT_EQ(episodes()->count(), 4);
    EXPECT_TRUE(playing->playing) << "the episode in view goes on";
    const QVariantMap snack = Messenger::instance().snackBar();
    EXPECT_EQ(snack.value(QStringLiteral("kind")).toString(), QStringLiteral("fail"));
    EXPECT_EQ(snack.value(QStringLiteral("message")).toString(), QStringLiteral("season_load_failed"));
}

TEST_F(EpisodesFeed, TheSpeedCyclesFromOneAndTheFullScreenHidesEverythingButItsSwitch) {
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) && view(0)->ready(); }));
    QStringList seen{view(0)->speedText()};
    for (int i = 0; i < 4; ++i) {
        view(0)->changeSpeed();
        seen << view(0)->speedText();
    }
    // Four changes from 1.0x pass 1.5x, 2.0x and 0.5x and come back to 1.0x, so the player must be
    // at speed 1.0 again.
    EXPECT_EQ(seen, (QStringList{"1.0x", "1.5x", "2.0x", "0.5x", "1.0x"}));
    EXPECT_EQ(playerOf(episodes(), 0)->speed, 1.0);

    view(0)->toggleFullScreen();
    EXPECT_FALSE(view(0)->controlsVisible());
    // The depth is read before the hidden back call. The same call must leave it alone in full
    // screen and lower it by one once the controls are back.
    const int depth = Navigator::instance().depth();
    view(0)->back();
    EXPECT_EQ(Navigator::instance().depth(), depth) << "the hidden back button does nothing";
    view(0)->toggleFullScreen();
    view(0)->back();
    EXPECT_EQ(Navigator::instance().depth(), depth - 1);
}

// The speed and full-screen switches answer a click and nothing else: the episode under them
// keeps playing (the player's own tap would pause it).
TEST_F(EpisodesFeed, TheSpeedAndFullScreenSwitchesActByClickAndLeaveTheEpisodePlaying) {
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) && view(0)->ready(); }));
    FakeVideoController *player = playerOf(episodes(), 0);
    ASSERT_TRUE(player->playing);
    // Speed goes first because full screen hides the speed button, and the visibility check would
    // then fail. The wait after each click leaves time for a delayed pause to show.
    for (const char *name : {"episodeSpeed", "episodeFullScreen"}) {
        QQuickItem *button = inPage(0, QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        testsupport::click(button);
        settle(300);
        EXPECT_TRUE(player->playing) << name;
    }
    EXPECT_EQ(view(0)->speedText(), QStringLiteral("1.5x"));
    EXPECT_FALSE(view(0)->controlsVisible());
}

TEST_F(EpisodesFeed, TheLastEpisodeStopsAtItsEndWithTheControlsShown) {
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    moveTo(episodes(), 3);
    ASSERT_TRUE(waitUntil([this] { return view(3) && view(3)->ready(); }));
    // Full screen hides the controls first, so finding them visible at the end proves that the
    // stop brought them back.
    view(3)->toggleFullScreen();
    FakeVideoController *last = playerOf(episodes(), 3);
    ASSERT_TRUE(last->playing);
    // The tick falls 100 ms short of the duration, which already counts as the end. With four
    // episodes, index 3 has no successor, so the feed stays where it is.
    last->tick(last->dur - 100ms);
    EXPECT_FALSE(last->playing);
    EXPECT_TRUE(view(3)->controlsVisible());
    EXPECT_EQ(episodes()->current(), 3);
}

}  // namespace
}  // namespace clipstest

namespace clipstest {
namespace {

TEST_F(EpisodesFeed, AClipWithoutASeriesShowsNoOtherSeriesEpisodesAndOffersAWayBack) {
    openEpisodes(201);
    ASSERT_TRUE(waitEpisodesReady());
    Navigator::instance().pop();
    // The old page must be gone before the next one opens, or episodes() could still return the
    // first page and the later checks would read the wrong one.
    ASSERT_TRUE(waitUntil([this] { return episodes() == nullptr; }));
    const int madeBefore = made.size();

    openEpisodes(204);  // a plain clip: its details hold no season
    // The second details request shows that the new page has asked; the loading flag alone could
    // still be false from before. Only both together mean the reply for clip 204 has been handled.
    ASSERT_TRUE(waitUntil([] { return server().requestCount("content_detail") == 2 && !Holders::clips()->epiLoading(); }));
    // Lets a pending page change run out, so that a player wrongly made for the old series would
    // be counted below.
    clock.advance(PreparedPlayers::kSettle);
    settle(50);
    EXPECT_EQ(Holders::clips()->clipEpisodesModel().result.size(), 4) << "the holder keeps the last series";
    EXPECT_EQ(episodes()->count(), 0);
    EXPECT_TRUE(episodes()->episodes().isEmpty());
    EXPECT_EQ(made.size(), madeBefore) << "nothing of the other series plays";
    // The single request is the one made for clip 201; a clip without a season asks for no
    // episodes.
    EXPECT_EQ(server().requestCount("get_shorts_episode"), 1);
    ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("episodesEmptyBack"))->isVisible(); }));
}

// A plain clip's Episodes button leads to a page that says there is nothing, not a black one.
TEST_F(EpisodesFeed, EpisodesOfAClipWithoutASeriesSayThereAreNoneAndLeadBack) {
    openClips(203);  // a plain clip
    ASSERT_TRUE(waitFeedReady());
    QQuickItem *button = nullptr;
    // The assignment inside the wait keeps the button that ended it, so the click below uses the
    // item just found.
    ASSERT_TRUE(waitUntil([&] { return (button = inPage(0, QStringLiteral("clipEpisodes"))) != nullptr; }));
    testsupport::click(button, QPointF(button->width() / 2, 10));
    ASSERT_TRUE(waitUntil([this] { return episodes() != nullptr && episodes()->empty(); }));
    settle(100);
    QQuickItem *empty = item(QStringLiteral("episodesEmpty"));
    ASSERT_TRUE(empty && empty->isVisible());
    EXPECT_EQ(testsupport::shownTextOf(testsupport::findItem(empty, QStringLiteral("noDataTitle"))),
              QStringLiteral("No episodes yet"));
    QQuickItem *back = item(QStringLiteral("episodesEmptyBack"));
    ASSERT_TRUE(back && back->isVisible());
    testsupport::click(back);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("Clips"); }));
}

TEST_F(EpisodesFeed, TheClipsEpisodesButtonOpensTheSeriesWithItsFirstSeason) {
    openClips(201);
    ASSERT_TRUE(waitFeedReady());
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = pageOf(0)) != nullptr; }));
    auto *clip = page->findChild<ShortsPlayerState *>();
    ASSERT_TRUE(clip);
    clip->episodesPressed();
    ASSERT_TRUE(waitUntil([this] { return episodes() != nullptr; }));
    ASSERT_TRUE(waitEpisodesReady());
    EXPECT_EQ(episodes()->count(), 4);
    // Passes both when the clip's player has been released and when it is kept but paused; it must
    // just not play behind the episodes.
    EXPECT_FALSE(playerOf(clips(), 0) && playerOf(clips(), 0)->playing);
}

}  // namespace
}  // namespace clipstest
