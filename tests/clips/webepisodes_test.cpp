/*
 * Drives the browser-layout episode page through its address, its state object and its items, and
 * checks the players, the provider's data and the requests that reach the server. A test opens the
 * page with openWeb, acts on the state, then waits for whatever finishes later through the event
 * loop. Settle and warm-up times pass only when the manual clock is advanced. Request counts are
 * compared as absolute numbers, which relies on the server reset in FeedFixture::SetUp. The viewer
 * is held both in the settings store and in Constant::userID, and tests that change the viewer
 * change both.
 */
#include <gtest/gtest.h>

#include <QQuickItem>

#include "common/stubpages.h"
#include "core/task.h"
#include "pages/clips/clipcommentsheetstate.h"
#include "pages/clips/episodeplayerstate.h"
#include "pages/clips/webclipsepisodesstate.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/sharedpre.h"

namespace clipstest {
namespace {

// Both limits are tested on either side: 1200 is still the column layout and 1201 is not, and a
// width of 656 holds four tiles where 657 holds five. The count stays at four down to a width of 0
// and at ten for very wide rows.
TEST(WebEpisodeLayout, SideBySideAboveTwelveHundredAndFourToTenTilesARow) {
    EXPECT_FALSE(WebClipsEpisodesState::rowLayout(1200));
    EXPECT_TRUE(WebClipsEpisodesState::rowLayout(1201));
    const std::pair<qreal, int> cases[] = {{0, 4}, {300, 4}, {656, 4}, {657, 5}, {1322, 10}, {3000, 10}};
    for (const auto &[width, tiles] : cases) EXPECT_EQ(WebClipsEpisodesState::tilesPerRow(width), tiles) << width;
}

// The browser-layout page of series 201 (video type 8, type id 1: two seasons of four episodes,
// the second one premium), opened by its address in router mode, for the demo viewer, who is
// signed in and has no plan.
class WebEpisodes : public FeedFixture {
protected:
    void SetUp() override {
        FeedFixture::SetUp();
        // The page frame takes the signed-in viewer from the settings store.
        SharedPre().save(QStringLiteral("userid"), QStringLiteral("1"));
    }
    // The stored id has to go as well, or the next test would start with this viewer in the
    // settings store.
    void TearDown() override {
        WebRouter::instance().reset();
        SharedPre().remove(QStringLiteral("userid"));
        FeedFixture::TearDown();
    }
    static void signOut() {
        SharedPre().remove(QStringLiteral("userid"));
        Constant::userID.reset();
    }

    // The parts of the default address are video type 8, type id 1, series 201 and sub video type
    // 2, as the content_detail body in the first test shows.
    void openWeb(const QString &location = QStringLiteral("/episodes/8/1/201/2")) {
        Holders::clips()->setEpiLoading();
        WebRouter::instance().enable(location);
        WebRouter::instance().start();
        // The second wait uses web() without a null check, so the first one must have succeeded.
        ASSERT_TRUE(waitUntil([this] { return web() != nullptr; }));
        ASSERT_TRUE(waitUntil([this] { return web()->count() > 0 && web()->players().isReady(0); }));
    }
    // Null while a dialog or another page is on top, because only the current page is searched.
    // Tests that need the state during a dialog keep a pointer from before.
    WebClipsEpisodesState *web() const {
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<WebClipsEpisodesState *>() : nullptr;
    }
    // Refers to the provider's live data, so call it only after the page has loaded, and copy a
    // value that is to be compared after a change.
    const contentdetailmodel::Result &series() const { return Holders::clips()->contentDetailModel().result.first(); }
    // The pager's page of `index`, while it exists.
    QQuickItem *webPage(int index) const {
        // This pager has its own object name, so FeedFixture::pageOf, which looks for feedPager,
        // cannot find it.
        QQuickItem *pager = item(QStringLiteral("webEpisodesPager"));
        QQuickItem *page = nullptr;
        if (pager) QMetaObject::invokeMethod(pager, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, page), Q_ARG(int, index));
        return page;
    }
    // Null when the pager has no page for this index at the moment.
    EpisodePlayerState *viewOf(int index) const {
        QQuickItem *page = webPage(index);
        return page ? page->findChild<EpisodePlayerState *>() : nullptr;
    }
    QQuickItem *inWebPage(int index, const QString &name) const {
        QQuickItem *page = webPage(index);
        return page ? page->findChild<QQuickItem *>(name) : nullptr;
    }
    // Call this after asking for a move: the clock step lets the settle time pass, and the wait
    // covers what the event loop still has to do.
    void settleOn(int index) {
        clock.advance(PreparedPlayers::kSettle);
        ASSERT_TRUE(waitUntil([&] { return web()->current() == index; }));
    }
    // Null until the dialog is the top route and its state object exists, so tests can wait on it.
    ClipCommentSheetState *dialog() const {
        if (Navigator::instance().current().name != QLatin1String("WebClipsCommentDialog")) return nullptr;
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<ClipCommentSheetState *>() : nullptr;
    }
    // Finds the first comment with exactly this text, or gives -1. Rows shift when comments are
    // added or deleted, so ask again before each use.
    int rowOf(const QString &text) const {
        const auto &list = Holders::clips()->commentList();
        for (int i = 0; i < list.size(); ++i)
            if (list.at(i).comment == text) return i;
        return -1;
    }
};

TEST_F(WebEpisodes, TheAddressOpensTheSeriesWhichMovesOnlyByItsOwnJumps) {
    openWeb();
    EXPECT_EQ(bodies("content_detail").back(),
              (Json{{"user_id", "1"}, {"type_id", 1}, {"video_type", 8}, {"video_id", 201}, {"sub_video_type", 2},
                    {"device_id", "dev-1"}, {"is_kids_profile", 0}}))
        << bodies("content_detail").back().dump();
    EXPECT_EQ(web()->seriesName(), series().name.value_or(QString()));
    EXPECT_FALSE(item(QStringLiteral("webScrollButton"))->isVisible()) << "no footer and no scroll button";
    EXPECT_TRUE(playerOf(web(), 0)->playing);

    // Neighbours warm up muted, then wait paused with their own volume.
    FakeVideoController *next = playerOf(web(), 1);
    // The neighbour must be seen playing before the clock moves; otherwise the paused state
    // checked below could be that of a player that never started.
    ASSERT_TRUE(waitUntil([&] { return next->playing; }));
    EXPECT_EQ(next->volume, 0.0);
    clock.advance(PreparedPlayers::kWarmUp);
    ASSERT_TRUE(waitUntil([&] { return !next->playing; }));
    EXPECT_EQ(next->volume, 1.0);

    // A move that must not happen cannot be waited for, so the full settle time passes before the
    // index is compared.
    web()->up();
    clock.advance(PreparedPlayers::kSettle);
    EXPECT_EQ(web()->current(), 0) << "nothing above the first episode";
    web()->down();
    settleOn(1);
    EXPECT_TRUE(playerOf(web(), 1)->playing);
    EXPECT_FALSE(playerOf(web(), 0)->playing);
    // The season has four episodes, so index 3 is the last one.
    web()->jumpTo(3);
    settleOn(3);
    web()->down();
    clock.advance(PreparedPlayers::kSettle);
    EXPECT_EQ(web()->current(), 3) << "nothing below the last episode";
}

TEST_F(WebEpisodes, ThePlayersGoWithThePage) {
    // The address "/" leads to the Splash route, where a stub takes the place of the real page.
    testsupport::StubPages stubs({QStringLiteral("Splash")});
    openWeb();
    ASSERT_GT(alivePlayers(), 0);
    WebRouter::instance().go(QStringLiteral("/"));
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("Splash"); }));
    // Zero means that the players are destroyed, not just paused, since the count goes by guarded
    // pointers.
    ASSERT_TRUE(waitUntil([this] { return alivePlayers() == 0; }));
}

TEST_F(WebEpisodes, TheVideoPlaysWhileMostOfItIsInSightAndATapPauseHolds) {
    openWeb();
    ASSERT_TRUE(waitUntil([this] { return viewOf(0) && viewOf(0)->ready(); }));
    settle(50);  // the page's own first report of what is in sight
    FakeVideoController *player = playerOf(web(), 0);
    // The limit is strict: exactly 0.8 in sight pauses the video, and 0.81 lets it play again.
    viewOf(0)->visibleFraction(0.8);
    EXPECT_FALSE(player->playing);
    viewOf(0)->visibleFraction(0.81);
    ASSERT_TRUE(waitUntil([&] { return player->playing; }));
    viewOf(0)->playPausePressed();
    EXPECT_FALSE(player->playing);
    viewOf(0)->playPausePressed();
    ASSERT_TRUE(waitUntil([&] { return player->playing; }));
    // A tap on the playing video pauses it. The wait then gives the sight check time to run, and
    // it must leave the pause alone.
    viewOf(0)->tapVideo();
    settle(50);
    EXPECT_FALSE(player->playing) << "the page's own sight check must not undo a pause";
}

TEST_F(WebEpisodes, InTheColumnLayoutAPortraitVideoFitsTheWindowAndPlays) {
    // At 900 the window is below the 1201 that the side-by-side layout needs. The size is set
    // before the page opens.
    window->view.resize(900, 700);
    openWeb();
    ASSERT_TRUE(waitUntil([this] { return viewOf(0) && viewOf(0)->ready(); }));
    QQuickItem *video = inWebPage(0, QStringLiteral("webEpisodePlayer_0"));
    ASSERT_NE(video, nullptr);
    // (900 - 50) / 0.8 would be taller than the window: the box shrinks, keeping its shape.
    ASSERT_TRUE(waitUntil([&] { return video->height() > 0 && video->height() <= window->view.height(); }))
        << video->height();
    // The unshrunk box would be 850 / 0.8 = 1062.5 tall in a window of 700. Its shape is 900 /
    // 1062.5, about 0.847, so at the full window height it would be about 593 wide.
    EXPECT_NEAR(video->width() / video->height(), 900.0 / ((900 - 50) / 0.8), 0.01);
    FakeVideoController *player = playerOf(web(), 0);
    settle(50);
    // This depends on the fit: of a box 1062.5 tall at most 700, about 0.66, could be in sight,
    // which is below the share needed for playing.
    EXPECT_TRUE(player->playing);
}

TEST_F(WebEpisodes, ForAViewerWithoutAPlanALockedEpisodeOffersThePlansAndNeverPlays) {
    // A fresh account has its own id, which must be in both places before the page opens.
    const QString viewer = QString::number(server().addUser({.fullName = "No Plan", .email = "free@velmora.example"}));
    SharedPre().save(QStringLiteral("userid"), viewer);
    Constant::userID = viewer;
    testsupport::StubPages stubs({QStringLiteral("Subscription")});
    openWeb();
    // Seasons count from 0, so this is the second, premium one.
    web()->selectSeason(1);
    // The overlay has to be gone first, as isReady(0) could otherwise still be answered by the
    // first season's player.
    ASSERT_TRUE(waitUntil([] { return !LoadingOverlay::instance().isShown(); }));
    // A locked episode gets a player that becomes ready too; the lock shows in the view and in the
    // play calls.
    ASSERT_TRUE(waitUntil([this] { return web()->players().isReady(0) && viewOf(0) && viewOf(0)->ready(); }));
    EXPECT_EQ(Holders::clips()->season(), 1);
    EXPECT_EQ(web()->current(), 0);
    EXPECT_TRUE(viewOf(0)->locked());
    EXPECT_TRUE(inWebPage(0, QStringLiteral("webEpisodeOffer"))->isVisible());
    EXPECT_FALSE(inWebPage(0, QStringLiteral("webEpisodeVideo"))->isVisible());
    EXPECT_FALSE(inWebPage(0, QStringLiteral("webEpisodeTopBar"))->isVisible());
    // Warm-up, full sight, the play button, a tap and the centre button are tried in turn.
    // Counting play calls also catches a start that was paused again at once, which a look at the
    // playing flag would miss.
    clock.advance(PreparedPlayers::kWarmUp);
    viewOf(0)->visibleFraction(1.0);
    viewOf(0)->playPausePressed();
    viewOf(0)->tapVideo();
    viewOf(0)->centrePressed();
    EXPECT_EQ(playerOf(web(), 0)->playCalls, 0);
    viewOf(0)->subscribe();
    ASSERT_TRUE(waitUntil([&] { return stubs.openedNames().contains(QStringLiteral("Subscription")); }));
}

TEST_F(WebEpisodes, APageAboveItPausesTheEpisodeUntilItClosesButTheCommentDialogDoesNot) {
    testsupport::StubPages stubs({QStringLiteral("LoginSocial")});
    openWeb();
    ASSERT_TRUE(waitUntil([this] { return viewOf(0) && viewOf(0)->ready(); }));
    FakeVideoController *player = playerOf(web(), 0);
    ASSERT_TRUE(player->playing);
    // The push is spawned and not awaited, so the test goes on while the cover is open.
    core::spawn(Navigator::instance().push(QStringLiteral("LoginSocial")), "test cover");
    ASSERT_TRUE(waitUntil([&] { return !player->playing; }));
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([&] { return player->playing; }));

    web()->openComments();
    ASSERT_TRUE(waitUntil([this] { return dialog() != nullptr; }));
    // The dialog is a route on top as well, so a wrong pause gets time to happen before the check.
    settle(50);
    EXPECT_TRUE(player->playing);
    Navigator::instance().pop();
    ASSERT_TRUE(waitUntil([] { return !Holders::clips()->dialogOpen(); }));
    EXPECT_TRUE(player->playing);
}

TEST_F(WebEpisodes, LikeAndBookmarkChangeTheSeriesAtOnceAndSignedOutOpenSignIn) {
    openWeb();
    // Copies are taken here because series() shows the changed values after the calls below.
    const qint64 likes = series().totalLike.value_or(0);
    const bool liked = series().isUserLike.value_or(0) == 1;
    web()->like();
    // There is no wait before these checks: the page must change its data at once, without the
    // server's answer.
    EXPECT_EQ(series().isUserLike.value_or(0) == 1, !liked);
    // Taking a like away never goes below zero: 0 stays 0 and 5 becomes 4, while a new like turns
    // 5 into 6.
    EXPECT_EQ(series().totalLike.value_or(0), liked ? std::max<qint64>(0, likes - 1) : likes + 1);
    const bool marked = web()->bookmarked();
    web()->bookmark();
    EXPECT_EQ(web()->bookmarked(), !marked);
    ASSERT_TRUE(waitUntil([] {
        return server().requestCount("add_remove_like") == 1 && server().requestCount("add_remove_bookmark") == 1;
    }));
    // Likes and bookmarks belong to the series, so sub_video_type is 0 here although the address
    // carries 2.
    const Json toggle{{"user_id", "1"}, {"sub_video_type", 0}, {"video_type", 8}, {"video_id", 201}, {"is_kids_profile", 0}};
    EXPECT_EQ(bodies("add_remove_like").front(), toggle) << bodies("add_remove_like").front().dump();
    EXPECT_EQ(bodies("add_remove_bookmark").front(), toggle) << bodies("add_remove_bookmark").front().dump();

    // Signed out, the browser layout's sign-in panel opens over the page.
    signOut();
    testsupport::StubPages stubs({QStringLiteral("WebDialogs")});
    // The route name alone is not enough, since the kind of dialog is passed as an argument.
    const auto signInShown = [] {
        const RouteInfo route = Navigator::instance().current();
        return route.name == QLatin1String("WebDialogs") &&
               route.arguments.value(QStringLiteral("dialogType")).toString() == QLatin1String("loginsocial");
    };
    web()->like();
    ASSERT_TRUE(waitUntil(signInShown));
    Navigator::instance().pop();
    // The page must be the current one again before web() can be used.
    ASSERT_TRUE(waitUntil([this] { return web() != nullptr; }));
    web()->openComments();
    ASSERT_TRUE(waitUntil(signInShown));
    // Unwanted requests get time to arrive. The one like counted below is from the signed-in part.
    settle(50);
    EXPECT_EQ(server().requestCount("add_remove_like"), 1);
    EXPECT_EQ(server().requestCount("get_comment"), 0);
    EXPECT_FALSE(Holders::clips()->dialogOpen());
}

TEST_F(WebEpisodes, TheCommentDialogListsAddsRepliesAndDeletesOnTheSeries) {
    openWeb();
    // While the dialog is on top web() finds nothing, so the page's state is kept here; the
    // guarded pointer turns null if the page goes.
    QPointer<WebClipsEpisodesState> page = web();
    page->openComments();
    page->openComments();
    ASSERT_TRUE(waitUntil([this] { return dialog() != nullptr; }));
    EXPECT_TRUE(Holders::clips()->dialogOpen());
    ASSERT_TRUE(waitUntil([] { return !Holders::clips()->commentLoading(); }));
    EXPECT_EQ(server().requestCount("get_comment"), 1) << "one dialog for two clicks";
    EXPECT_EQ(bodies("get_comment").back(),
              (Json{{"user_id", "1"}, {"video_id", 201}, {"video_type", 8}, {"sub_video_type", 0}, {"page_no", 1}}))
        << bodies("get_comment").back().dump();
    const int before = Holders::clips()->commentList().size();
    ASSERT_GT(before, 0);
    // Copied before the comment is added, so that the counts below can be compared with it.
    const qint64 total = series().totalComment.value_or(0);
    EXPECT_EQ(dialog()->headerCount(), Utils::withSuffix(total));

    dialog()->setCommentText(QStringLiteral("  "));
    dialog()->send();
    settle(50);
    EXPECT_EQ(server().requestCount("add_comment"), 0) << "a blank comment is not sent";

    const QString text = QStringLiteral("Binge-worthy, episode 2 especially");
    dialog()->setCommentText(text);
    dialog()->send();
    // Both conditions are needed: the comment is in the list, and the provider has finished
    // sending, so the next send is not made during this one.
    ASSERT_TRUE(waitUntil([&] { return rowOf(text) >= 0 && !Holders::clips()->sendingComment(); }));
    EXPECT_EQ(bodies("add_comment").front(),
              (Json{{"video_id", 201}, {"video_type", 8}, {"sub_video_type", 0}, {"user_id", "1"}, {"comment", text.toStdString()}}))
        << bodies("add_comment").front().dump();
    EXPECT_TRUE(dialog()->commentText().isEmpty());
    EXPECT_EQ(Holders::clips()->commentList().size(), before + 1);
    EXPECT_EQ(series().totalComment.value_or(0), total + 1) << "the page's count follows";
    EXPECT_EQ(page->commentCount(), Utils::withSuffix(total + 1));

    // The id is read from the list once the comment is in it. It serves as the reply's parent and
    // later as the comment to delete.
    const qint64 parent = Holders::clips()->commentList().at(rowOf(text)).id.value_or(-1);
    // From here send() adds a reply: the same text field is used, but the request also carries
    // comment_id.
    dialog()->showReplies(rowOf(text));
    ASSERT_TRUE(waitUntil([] { return !Holders::clips()->replyLoading(); }));
    dialog()->setCommentText(QStringLiteral("Agreed"));
    dialog()->send();
    ASSERT_TRUE(waitUntil([] { return server().requestCount("add_comment") == 2 && !Holders::clips()->sendingComment(); }));
    EXPECT_EQ(bodies("add_comment").back(), (Json{{"comment_id", parent}, {"video_id", 201}, {"video_type", 8},
                                                  {"sub_video_type", 0}, {"user_id", "1"}, {"comment", "Agreed"}}))
        << bodies("add_comment").back().dump();
    // Deleting below goes by a row of the comment list, so the dialog leaves the replies first.
    dialog()->backToComments();

    dialog()->deletePressed(rowOf(text));
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("ClipCommentDeleteDialog"); }));
    // The value true is the answer that confirms the deletion.
    Navigator::instance().pop(true);
    ASSERT_TRUE(waitUntil([&] { return rowOf(text) < 0; }));
    ASSERT_TRUE(waitUntil([] { return server().requestCount("delete_comment") == 1; }));
    EXPECT_EQ(bodies("delete_comment").front(), (Json{{"user_id", "1"}, {"comment_id", parent}}))
        << bodies("delete_comment").front().dump();

    // A tap beside the dialog closes it; the next opening starts afresh in comment mode.
    dialog()->showReplies(0);
    ASSERT_TRUE(Navigator::instance().requestBack());
    ASSERT_TRUE(waitUntil([] { return !Holders::clips()->dialogOpen(); }));
    EXPECT_EQ(Holders::clips()->dialogType(), ClipsProvider::CommentDialogEnum::comments);
    page->openComments();
    ASSERT_TRUE(waitUntil([this] { return dialog() != nullptr && !Holders::clips()->commentLoading(); }));
    // The fallback of 0 makes the check fail if the request has no page number.
    EXPECT_EQ(bodies("get_comment").back().value("page_no", 0), 1);
}

}  // namespace
}  // namespace clipstest
