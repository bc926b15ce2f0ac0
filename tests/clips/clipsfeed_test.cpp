/*
 * Drives the clips feed in a window against a test server and checks which clip plays, which
 * requests go out and what the viewer is shown. A test opens the feed, waits for its first page,
 * then acts through a clip's view, a fake player, or key and mouse events. Two kinds of time are
 * at work: clock moves by hand through advance, while waitUntil and settle let real events run, so
 * polls that depend on both advance the clock inside the wait. The clip data sits in the shared
 * holder, so flags and counts are read there after each action.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QVideoSink>
#include <QtTest/QTest>

#include "auth/oauthflowrunner.h"
#include "common/providerrunner.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/clips/shortsplayerstate.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "common/stubpages.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"

using namespace std::chrono_literals;

namespace clipstest {
namespace {

// Adds shortcuts to the shared fixture for the three things a feed test touches: the view on a
// page, the data of a clip and the position of its player. All three go by the index in the feed,
// not by the clip's id.
class ClipsFeed : public FeedFixture {
protected:
    // Null while the page or the view in it does not exist. Views are destroyed and made again as
    // the feed moves, so tests wait for a non-null result and look the view up afresh instead of
    // keeping it across a move.
    ShortsPlayerState *view(int index) const {
        QQuickItem *page = pageOf(index);
        return page ? page->findChild<ShortsPlayerState *>() : nullptr;
    }
    // Gives a reference into the holder's list, so the first page must be in. A test that compares
    // with an earlier state has to copy the value before acting, or it would compare the clip with
    // itself.
    const clipsmodel::Result &clip(int index) const { return Holders::clips()->shortsList().at(index); }
    // Reports a position 150 ms short of the duration, which the feed already takes as the end: a
    // clip of 10 s is ticked to 9.85 s. The duration must be known by then, as a zero one would
    // give a negative position.
    void endOf(FakeVideoController *player) { player->tick(player->dur - 150ms); }
};

TEST_F(ClipsFeed, OpensOnTheRequestedClipAndPlaysItWhileItsNeighboursWaitAtTheStart) {
    openClips(205);
    // Checked before waiting, while the first page has not been taken in: the placeholder has to
    // be up from the start and gone once the clip plays.
    EXPECT_TRUE(clips()->showPlaceholder());
    ASSERT_TRUE(waitFeedReady());
    ASSERT_EQ(bodies("get_shorts_list").size(), 1u);
    EXPECT_EQ(bodies("get_shorts_list").front().value("shorts_id", 0), 205);
    EXPECT_EQ(clip(0).id, 205);
    EXPECT_EQ(clips()->title(), clip(0).name.value_or(QString()));
    // At index 0 the window has nothing behind it, so it holds the current clip and the four
    // ahead.
    EXPECT_EQ(clips()->players().indexes(), (QList<int>{0, 1, 2, 3, 4}));
    // The neighbours are judged once the warm-up time has passed on the test clock; from then on
    // index 0 alone may be playing.
    clock.advance(PreparedPlayers::kWarmUp);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(playerOf(clips(), i)->playing, i == 0) << i;
    EXPECT_FALSE(clips()->showPlaceholder());
    ASSERT_TRUE(waitUntil([this] { return view(0) && view(0)->ready(); }));
}

TEST_F(ClipsFeed, TheTabSendsNoClipAndHasNoAppBar) {
    // Clip 0 means that no clip is asked for. The request must then leave the key out altogether,
    // not send it as 0.
    openClips(0, QStringLiteral("bottom"));
    ASSERT_TRUE(waitFeedReady());
    EXPECT_FALSE(bodies("get_shorts_list").front().contains("shorts_id"));
    EXPECT_TRUE(clips()->tabMode());
    EXPECT_FALSE(item(QStringLiteral("clipsAppBar"))->isVisible());
}

TEST_F(ClipsFeed, MovingDownPlaysTheNextClipAndRewindsThePrevious) {
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    clock.advance(PreparedPlayers::kWarmUp);
    FakeVideoController *first = playerOf(clips(), 0);
    // Moves the first clip off its start. Without this the later check for position 0 would pass
    // even if nothing had rewound it.
    first->tick(3s);
    moveTo(clips(), 1);
    EXPECT_EQ(clips()->current(), 1);
    EXPECT_TRUE(playerOf(clips(), 1)->playing);
    EXPECT_FALSE(first->playing);
    EXPECT_EQ(first->pos, 0s);
    // From index 1 the window reaches back to 0 and four ahead to 5, which makes six players. The
    // first clip's player therefore survives the move and can be inspected after it.
    EXPECT_EQ(clips()->players().indexes().size(), 6) << "0 to 5";
    // The page of the next clip shows its player's frames.
    ASSERT_TRUE(waitUntil([this] { return view(1) != nullptr; }));
    QQuickItem *output = inPage(1, QStringLiteral("clipVideo"));
    ASSERT_TRUE(output);
    EXPECT_EQ(playerOf(clips(), 1)->sink, output->property("videoSink").value<QVideoSink *>());
    // Needed beside the comparison above, which would also hold if the player and the video output
    // both had no sink.
    EXPECT_NE(playerOf(clips(), 1)->sink, nullptr);
}

TEST_F(ClipsFeed, DownAndPageUpMoveOneClipAndSpacePausesTheClipInView) {
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    // Each poll moves the test clock by 10 ms and lets events run, so a page move that needs both
    // can come to its end.
    const auto settleOn = [this](int index) {
        return waitUntil([this, index] {
            clock.advance(10ms);
            return clips()->current() == index;
        });
    };
    // Keys go to the window and not to the page's methods, so the test also covers that the feed
    // has the keyboard focus.
    QTest::keyClick(&window->view, Qt::Key_Down);
    ASSERT_TRUE(settleOn(1));
    QTest::keyClick(&window->view, Qt::Key_PageUp);
    ASSERT_TRUE(settleOn(0));
    FakeVideoController *player = playerOf(clips(), 0);
    // The clip must be seen playing first; otherwise the check after Space would pass for a clip
    // that had never started again.
    ASSERT_TRUE(waitUntil([&] { return player->playing; }));
    QTest::keyClick(&window->view, Qt::Key_Space);
    EXPECT_FALSE(player->playing);
}

TEST_F(ClipsFeed, NearTheEndTheNextPageLoadsAndItsLastClipsArePrepared) {
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_EQ(clips()->count(), 10);
    // With 10 clips, index 7 has two clips after it and asks for nothing, while index 8 has one
    // after it and asks for page 2. The two moves pin the threshold from both sides.
    moveTo(clips(), 7);
    EXPECT_EQ(server().requestCount("get_shorts_list"), 1) << "index 7 of 10 is not near the end yet";
    moveTo(clips(), 8);
    ASSERT_TRUE(waitUntil([this] { return clips()->count() == 18; }));
    EXPECT_EQ(bodies("get_shorts_list").back().value("page_no", 0), 2);
    // The window around index 8 ends at 12, so a player for 17 can come only from preparing the
    // tail of the page that has just loaded.
    EXPECT_TRUE(clips()->players().indexes().contains(17));

    // No more pages: nothing is asked.
    moveTo(clips(), 16);
    // A request that must not happen cannot be waited for, so the test gives it 50 ms to show up.
    // Index 16 of 18 is as near the end as 8 was of 10, which leaves the missing further page as
    // the reason for the silence.
    settle(50);
    EXPECT_EQ(server().requestCount("get_shorts_list"), 2);
}

// Walks through all 18 clips and records the peak number of living players, so a player that is
// dropped from the index list but not destroyed still counts.
TEST_F(ClipsFeed, NoMoreThanTheWindowOfPlayersExistsWhileBrowsingTheWholeFeed) {
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    int most = 0;
    for (int i = 1; i < 18; ++i) {
        moveTo(clips(), i);
        // Lets a page load finish before counting. At index 7 the wait ends at once, as 10 is more
        // than 9; at index 8 it lasts until the count is 18. The result is not asserted, and the
        // wait gives up after 2000 ms.
        waitUntil([this, i] { return clips()->count() > i + 2 || clips()->count() == 18; }, 2000);
        most = std::max(most, alivePlayers());
        // The window, and the last four clips a page load has just prepared.
        const int n = clips()->count();
        // A held player must lie within four places of the current clip or among the last four of
        // the list. With 18 clips at index 8 that allows 4 to 12 and 14 to 17.
        for (int held : clips()->players().indexes())
            EXPECT_TRUE(std::abs(held - i) <= 4 || held >= n - 4) << i << " holds " << held;
    }
    // Nine is the clip in view with four on either side; four more are the tail prepared by a page
    // load.
    EXPECT_LE(most, 9 + 4);
    EXPECT_EQ(playerOf(clips(), 17)->playing, true);
}

// Takes a clip to its end in three situations: under an open comment sheet it stays, with the
// sheet closed the feed moves on, and at the last clip playback stops with the controls shown.
TEST_F(ClipsFeed, AClipThatEndsMovesTheFeedOnUnlessTheSheetIsOpenAndTheLastOneStops) {
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) && view(0)->ready(); }));
    // Sets the holder's flag alone, without opening a sheet. That flag is what the feed has to
    // consult when a clip ends.
    Holders::clips()->setDialogState(true);
    endOf(playerOf(clips(), 0));
    clock.advance(PreparedPlayers::kSettle);
    // Real time for a move to show itself, on top of the clock step above, so that staying at
    // index 0 means something.
    settle(700);
    EXPECT_EQ(clips()->current(), 0) << "a clip under the comment sheet loops";
    Holders::clips()->setDialogState(false);
    // Takes the player back from the end first, so that the next endOf is a new arrival there and
    // not a repeat of the same position.
    playerOf(clips(), 0)->tick(1s);
    endOf(playerOf(clips(), 0));
    ASSERT_TRUE(waitUntil([this] {
        clock.advance(10ms);
        return clips()->current() == 1;
    }));

    // The last clip: paused with its button shown.
    Holders::clips()->setDialogState(false);
    // Answers the next page with no clips and no further page. Moving to index 9 asks for that
    // page, and with this answer the list stays at 10 and index 9 is truly the last.
    server().setFault("get_shorts_list", standin::Fault::custom(200, R"({"status":200,"message":"","result":[],"more_page":false})"));
    moveTo(clips(), 9);
    settle(100);
    ASSERT_TRUE(waitUntil([this] { return view(9) && view(9)->ready(); }));
    clock.advance(PreparedPlayers::kWarmUp);
    FakeVideoController *last = playerOf(clips(), 9);
    ASSERT_TRUE(last->playing);
    endOf(last);
    EXPECT_FALSE(last->playing);
    EXPECT_TRUE(view(9)->showControls());
    EXPECT_EQ(clips()->current(), 9);
}

TEST_F(ClipsFeed, ADoubleClickLikesOnceWithTheHeartAndASecondDoesNothing) {
    openClips(203);  // not liked by the demo viewer
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    ASSERT_EQ(clip(0).isUserLike.value_or(0), 0);
    // Copied as a number before the taps, because clip(0) reads the live data that the taps are
    // about to change.
    const qint64 likes = clip(0).totalLike.value_or(0);
    QSignalSpy hearts(view(0), &ShortsPlayerState::heartBurst);
    view(0)->doubleTap();
    // The second double tap meets a clip that is already liked. It must not take the like back:
    // one heart, one more like and one request are expected for the pair.
    view(0)->doubleTap();
    EXPECT_EQ(hearts.count(), 1);
    // The test accepts whichever colour of the set the view holds, since it does not fix which one
    // a burst gets.
    EXPECT_TRUE(ShortsPlayerState::heartColors().contains(view(0)->heartColor()));
    EXPECT_EQ(clip(0).isUserLike, 1);
    EXPECT_EQ(clip(0).totalLike, likes + 1);
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_remove_like") == 1; }));
    // The wait above ends with the first request; this pause gives a wrong second one the time to
    // arrive before the count is checked again.
    settle(50);
    EXPECT_EQ(server().requestCount("add_remove_like"), 1);
    ASSERT_TRUE(waitUntil([this] {
        QQuickItem *like = inPage(0, QStringLiteral("clipLike"));
        return like && like->property("icon").toString() == QLatin1String("ic_heartfill");
    }));

    // The like button on a liked clip takes the like back, without a heart.
    view(0)->likePressed();
    EXPECT_EQ(clip(0).isUserLike, 0);
    EXPECT_EQ(hearts.count(), 1);
    // Its request reaches the stand-in within this test, not in the journal of the next one.
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_remove_like") == 2; }));
    settle(50);
}

// Each tap changes the clip at once and a refusal undoes it. From not liked, two taps go 0, 1, 0;
// if the second refusal put back what stood before its own tap, the clip would end at 1. The
// expected end is the state before the first tap.
TEST_F(ClipsFeed, TwoQuickRefusedTapsEndWhereTheFirstBegan) {
    openClips(203);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    // A copy, not a reference, as the holder's entry changes under the taps.
    const clipsmodel::Result before = clip(0);
    // Both replies come after both taps.
    server().setFault("add_remove_like", standin::Fault(standin::Fault::Http500).after(300));
    // The 300 ms hold keeps both refusals back until both taps have been made; an earlier answer
    // would test two separate taps instead.
    server().setFault("add_remove_bookmark", standin::Fault(standin::Fault::Http500).after(300));
    view(0)->likePressed();
    view(0)->likePressed();
    view(0)->bookmarkPressed();
    view(0)->bookmarkPressed();
    ASSERT_TRUE(waitUntil([] {
        return server().requestCount("add_remove_like") == 2 && server().requestCount("add_remove_bookmark") == 2;
    }));
    // Longer than the 300 ms hold, so the refusals have come back and been applied before the
    // flags are compared.
    settle(700);
    EXPECT_EQ(clip(0).isUserLike, before.isUserLike);
    EXPECT_EQ(clip(0).totalLike, before.totalLike);
    EXPECT_EQ(clip(0).isBookmark, before.isBookmark);
}

TEST_F(ClipsFeed, SignedOutLikeCommentAndBookmarkOpenSignInWithNoRequest) {
    // An empty user id means signed out. It is cleared before the feed opens, so that the page is
    // loaded without a viewer as well.
    Constant::userID.reset();
    testsupport::StubPages stubs({QStringLiteral("LoginSocial")});
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    const auto before = Holders::clips()->shortsList().at(0);
    view(0)->doubleTap();
    EXPECT_FALSE(stubs.openedNames().contains(QStringLiteral("LoginSocial"))) << "a double click signed out does nothing";
    // Runs the three actions through pointers to members. Each round looks view(0) up again, since
    // the sign-in page has been over the feed in between.
    for (auto press : {&ShortsPlayerState::likePressed, &ShortsPlayerState::commentPressed,
                       &ShortsPlayerState::bookmarkPressed}) {
        (view(0)->*press)();
        ASSERT_TRUE(waitUntil([&] { return Navigator::instance().current().name == QLatin1String("LoginSocial"); }));
        Navigator::instance().pop();
        ASSERT_TRUE(waitUntil([this] { return clips() != nullptr; }));
    }
    // One opening for each press; a double tap that led to sign-in as well would make it four.
    EXPECT_EQ(stubs.openedNames().count(QStringLiteral("LoginSocial")), 3);
    settle(50);
    EXPECT_EQ(server().requestCount("add_remove_like"), 0);
    EXPECT_EQ(server().requestCount("add_remove_bookmark"), 0);
    EXPECT_EQ(Holders::clips()->shortsList().at(0).isUserLike, before.isUserLike);
    EXPECT_EQ(Holders::clips()->shortsList().at(0).isBookmark, before.isBookmark);
}

// Signed out, Like on the second clip, then a Google sign-in as the demo viewer: the viewer is
// back on that clip of the feed, not on the home, and the feed shows the viewer's own likes and
// bookmarks. The like tapped while signed out is not sent.
TEST_F(ClipsFeed, SigningInFromALikeComesBackToTheClipWithTheViewersOwnFlags) {
    Constant::userID.reset();
    server().setBookmarks(standin::Server::kDemoUserId, {202});  // the demo viewer likes 201
    // Kept as a named object so that it lives until the end of the test, through the whole
    // sign-in. LoginSocial is left out of the stubs below, because its real Google button is
    // clicked.
    const testsupport::DemoGoogleSignIn demo(server().baseUrl(), server().port());
    testsupport::StubPages stubs({QStringLiteral("Bottombar")});
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    QTest::keyClick(&window->view, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([this] {
        clock.advance(10ms);
        return clips()->current() == 1 && view(1) != nullptr;
    }));
    ASSERT_EQ(clip(0).id, 201);
    ASSERT_EQ(clip(1).id, 202);
    // Both flags are 0 while signed out, so finding them at 1 later proves that the feed was read
    // again for the viewer.
    ASSERT_EQ(clip(0).isUserLike.value_or(0), 0);
    ASSERT_EQ(clip(1).isBookmark.value_or(0), 0);

    QQuickItem *like = inPage(1, QStringLiteral("clipLike"));
    ASSERT_TRUE(like && like->isVisible());
    // Aims at the middle of the width and 10 pixels below the top edge, not at the button's
    // centre.
    testsupport::click(like, QPointF(like->width() / 2, 10));
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("LoginSocial"); }));
    QQuickItem *google = item(QStringLiteral("googleButton"));
    // A button without a width has not been laid out yet, and a click on it would land nowhere
    // useful.
    ASSERT_TRUE(waitUntil([&] { return google && google->isVisible() && google->width() > 0; }));
    testsupport::click(google);

    // Waits for the user id and the feed together, as neither alone shows that the sign-in has led
    // back to the feed.
    ASSERT_TRUE(waitUntil([this] {
        clock.advance(10ms);
        return clips() != nullptr && Constant::userID == QString::number(standin::Server::kDemoUserId);
    }));
    EXPECT_FALSE(stubs.openedNames().contains(QStringLiteral("Bottombar"))) << "the sign-in went to the main frame";
    EXPECT_EQ(clips()->current(), 1);
    ASSERT_TRUE(waitUntil([this] { return clip(1).isBookmark == 1 && clip(0).isUserLike == 1; }));
    EXPECT_EQ(clip(1).id, 202);
    QQuickItem *bookmark = inPage(1, QStringLiteral("clipBookmark"));
    ASSERT_TRUE(bookmark);
    EXPECT_TRUE(waitUntil([&] { return bookmark->property("icon").toString() == QLatin1String("ic_bookmarkfill"); }));
    EXPECT_EQ(server().requestCount("add_remove_like"), 0);
}

TEST_F(ClipsFeed, AClipPausedByTheApplicationPlaysOnTheFirstTap) {
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    FakeVideoController *player = playerOf(clips(), 0);
    ASSERT_TRUE(player->playing);
    // The pause comes from outside the view. The tap after it must go by what the player is really
    // doing: a view that still believed the clip was playing would pause it and need a second tap.
    lifecycle->report(platform::LifecycleState::Inactive);
    EXPECT_FALSE(player->playing);
    view(0)->tapVideo();
    EXPECT_TRUE(player->playing);
}

// Sets an ordinary page against the comment sheet: the first pauses the clip and its closing
// resumes it, while under the sheet the clip plays on throughout.
TEST_F(ClipsFeed, APageOverTheFeedPausesTheClipAndItsClosingResumesItButTheCommentSheetDoesNeither) {
    testsupport::StubPages stubs({QStringLiteral("SomePage"), QStringLiteral("ClipCommentSheet")});
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    clock.advance(PreparedPlayers::kWarmUp);
    FakeVideoController *player = playerOf(clips(), 0);
    FakeVideoController *neighbour = playerOf(clips(), 1);

    openRoute(QStringLiteral("SomePage"), {});
    ASSERT_TRUE(waitUntil([&] { return !player->playing; }));
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([&] { return player->playing; }));
    EXPECT_FALSE(neighbour->playing) << "only the clip in view resumes";

    // Taken while the feed is on top and used once, to open the sheet. The player pointers serve
    // for the checks while something covers the feed.
    ShortsPlayerState *v = view(0);
    v->commentPressed();
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("ClipCommentSheet"); }));
    EXPECT_EQ(stubs.opened.last().args.value(QStringLiteral("index")).toInt(), 0);
    EXPECT_TRUE(Holders::clips()->dialogOpen());
    EXPECT_TRUE(player->playing);
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([] { return !Holders::clips()->dialogOpen(); }));
    EXPECT_TRUE(player->playing);
}

TEST_F(ClipsFeed, TheEpisodesButtonOpensTheSeriesOfTheClip) {
    testsupport::StubPages stubs({QStringLiteral("ClipsEpisodes")});
    openClips(201);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    view(0)->episodesPressed();
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("ClipsEpisodes"); }));
    const QVariantMap args = stubs.opened.last().args;
    EXPECT_EQ(args.value(QStringLiteral("videoId")).toLongLong(), 201);
    EXPECT_EQ(args.value(QStringLiteral("videoType")).toLongLong(), 8);
    EXPECT_EQ(args.value(QStringLiteral("subVideoType")).toLongLong(), 0);
    // The fallback of -1 makes a clip without a type fail here, because an argument that is not
    // set reads as 0.
    EXPECT_EQ(args.value(QStringLiteral("typeId")).toLongLong(), clip(0).typeId.value_or(-1));
    EXPECT_TRUE(Holders::clips()->epiLoading());
    ASSERT_TRUE(waitUntil([] { return server().requestCount("content_detail") == 1; }));
}

// Muting lives in the player's volume, not in the view. Player 0 stays within the window while the
// feed is at index 1, but its view is destroyed, so the new view has to read the mute state back
// from the player.
TEST_F(ClipsFeed, TheMuteIconFollowsThePlayerWhenTheViewIsMadeAgain) {
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    view(0)->toggleMute();
    EXPECT_EQ(playerOf(clips(), 0)->volume, 0.0);
    moveTo(clips(), 1);
    // Seeing the old view gone guarantees that the one found later is newly made.
    ASSERT_TRUE(waitUntil([this] { return view(0) == nullptr; }));
    moveTo(clips(), 0);
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr && view(0)->ready(); }));
    EXPECT_TRUE(view(0)->muted());
    EXPECT_EQ(playerOf(clips(), 0)->volume, 0.0);
    EXPECT_TRUE(playerOf(clips(), 0)->playing);
}

// The page is closed while its first request is still held. The late answer must end the loading
// without creating players for a page that no longer exists.
TEST_F(ClipsFeed, APageClosedBeforeItsFirstClipsArriveMakesNoPlayers) {
    server().setFault("get_shorts_list", standin::Fault::delay(300));
    openClips(0);
    // The request has to be on its way before the page closes, or the late answer would not be
    // exercised.
    ASSERT_TRUE(waitUntil([] { return server().requestCount("get_shorts_list") == 1; }));
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([] { return !Holders::clips()->loading(); }));
    settle(50);
    EXPECT_EQ(made.size(), 0);
}

TEST_F(ClipsFeed, SharingAClipOpensTheShareSheetWithItsName) {
    testsupport::StubPages stubs({QStringLiteral("ShareSheet")});
    openClips(204);
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    view(0)->sharePressed();
    ASSERT_TRUE(waitUntil([&] { return !stubs.opened.isEmpty(); }));
    EXPECT_EQ(stubs.opened.last().args.value(QStringLiteral("title")).toString(), clip(0).name.value_or(QString()));
}

// The feed moving on by itself does not swallow a tap: Share pressed and released as a viewer
// does (a moment apart), while the next clip slides in and just after, shares the clip that was
// under the pointer when the tap was made.
TEST_F(ClipsFeed, ShareTappedAsTheFeedMovesOnByItselfSharesTheClipTapped) {
    testsupport::StubPages stubs({QStringLiteral("ShareSheet")});
    openClips(0);
    ASSERT_TRUE(waitFeedReady());
    QQuickWindow *win = &window->view;
    int shared = 0;
    // The delays put the press before, during and after the move. Six rounds take the feed from
    // clip 0 to clip 6, short of index 8 where another page would load.
    for (const int after : {100, 300, 500, 700, 900, 1200}) {
        SCOPED_TRACE(after);
        const int from = clips()->current();
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(10ms);
            return view(from) && view(from)->ready() && playerOf(clips(), from) && playerOf(clips(), from)->playing;
        }));
        endOf(playerOf(clips(), from));
        // Real time passes here and the test clock stands still, so the press falls into the move
        // as it looks to a viewer.
        QTest::qWait(after);
        // The page most in view, and its Share button where it is now.
        int tapped = -1;
        qreal most = 0;
        for (int i : {from, from + 1}) {
            QQuickItem *page = pageOf(i);
            if (!page) continue;
            // Clips the page to the window to get its visible part. In a window 800 high that has
            // moved on by 300, the old page shows 500 and the next 300, so the old one is the one
            // tapped.
            const QRectF box = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()))
                                   .intersected(QRectF(0, 0, win->width(), win->height()));
            if (box.height() > most) {
                most = box.height();
                tapped = i;
            }
        }
        ASSERT_GE(tapped, 0);
        QQuickItem *share = inPage(tapped, QStringLiteral("clipShare"));
        ASSERT_NE(share, nullptr);
        const QPoint at = share->mapToScene(QPointF(share->width() / 2, 10)).toPoint();
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(80);
        // Released at the point of the press even if the page has slid on during the 80 ms. That
        // is the situation in which a tap could be lost.
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at);
        // Compares with a running count, since the stubs also remember the sheets opened in
        // earlier rounds.
        ASSERT_TRUE(waitUntil([&] { return stubs.openedNames().count(QStringLiteral("ShareSheet")) == shared + 1; }))
            << "the tap on clip " << tapped << " was lost";
        ++shared;
        EXPECT_EQ(stubs.opened.last().name, "ShareSheet");
        EXPECT_EQ(stubs.opened.last().args.value(QStringLiteral("title")).toString(), clip(tapped).name.value_or(QString()));
        Navigator::instance().pop();
        // Whichever clip was shared, the feed must still finish its own move by exactly one, so
        // the next round starts from a known clip.
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(10ms);
            return Navigator::instance().current().name == QLatin1String("Clips") && clips()->current() == from + 1;
        }));
        settle(700);  // the move's end
    }
}

// A click on a side button does what the button says and nothing else: the clip under it keeps
// playing (the player's own tap would pause it).
TEST_F(ClipsFeed, TheSideButtonsActByClickAndLeaveTheClipPlaying) {
    testsupport::StubPages stubs({QStringLiteral("ClipCommentSheet"), QStringLiteral("ClipsEpisodes")});
    openClips(203);  // not liked by the demo viewer
    ASSERT_TRUE(waitFeedReady());
    ASSERT_TRUE(waitUntil([this] { return view(0) != nullptr; }));
    FakeVideoController *player = playerOf(clips(), 0);
    ASSERT_TRUE(player->playing);
    // A single tap on the video is known only once no second one can follow.
    const int tapWindow = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150;
    // A failed ASSERT in this lambda leaves the lambda and not the test; the name is printed to
    // tell which button was missing.
    const auto press = [&](const char *name) {
        QQuickItem *button = inPage(0, QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        testsupport::click(button, QPointF(button->width() / 2, 10));
    };

    ASSERT_EQ(clip(0).isUserLike.value_or(0), 0);
    press("clipLike");
    EXPECT_EQ(clip(0).isUserLike, 1);
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_remove_like") == 1; }));
    // Waits out the double-click time before looking at the player: had the click also reached the
    // video, the pause would come only after that time.
    settle(tapWindow);
    EXPECT_TRUE(player->playing);

    press("clipComment");
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("ClipCommentSheet"); }));
    settle(tapWindow);
    EXPECT_TRUE(player->playing);
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([] { return !Holders::clips()->dialogOpen(); }));

    press("clipEpisodes");
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("ClipsEpisodes"); }));

}

}  // namespace
}  // namespace clipstest
