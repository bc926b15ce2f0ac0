/*
 * Follows a detail page's trailer from the choice of a player through warm-up, start, pause,
 * resume and release. The tests open a title through the fixture, wait for the page or the player
 * to reach a state, then read the fake player's counters, where playCalls tells a single start
 * from a restart. Where something must not happen there is no condition to wait for, so they let
 * some time pass and check that nothing changed.
 */
#include <QtTest/QTest>

#include "core/clock.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/videodetailsprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"

using namespace detailstest;
using namespace std::chrono_literals;
using ViewState = DetailPageState::ViewState;

namespace {

class Trailer : public DetailsFixture {};

// A detail reply of one title whose trailer is `url`.
std::string detailWithTrailer(const std::string &url, const std::string &type = "server_video") {
    // The id matches the title the test opens, so the reply can stand in for the server's own
    // record of title 4.
    Json record = {{"id", 4},       {"name", "Custom"}, {"trailer_type", type}, {"trailer_url", url},
                   {"cast", Json::array()}, {"season", Json::array()}};
    // Json::array keeps the result a list holding one record; the outer braces, made of pairs that
    // start with a string, become an object.
    return Json{{"status", 200}, {"message", "ok"}, {"result", Json::array({record})}}.dump();
}

}  // namespace

TEST(TrailerWarmUp, StreamPlaylistsWarmUpByTheirAddress) {
    using W = DetailPageState::WarmUp;
    struct Case {
        const char *link;
        W expected;
    };
    // The two flags come from separate tests of the address and can disagree: upper case clears
    // only the first, a query after the extension only the second.
    const Case cases[] = {
        {"https://cdn.example/t/index.m3u8", {true, true}},
        {"https://cdn.example/t/INDEX.M3U8", {false, true}},   // the first test minds the case
        {"https://cdn.example/t/index.m3u8?token=1", {true, false}},
        {"https://cdn.example/t/trailer.mp4", {false, false}},
    };
    for (const Case &c : cases) EXPECT_EQ(DetailPageState::warmUpOf(QString::fromLatin1(c.link)), c.expected) << c.link;
}

TEST_F(Trailer, AnMp4TrailerPlaysInTheHeaderWhenAutoplayIsOn) {
    openVideo(4);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return state()->trailerShown(); }));
    ASSERT_EQ(trailers.size(), 1);
    EXPECT_EQ(trailer()->source, QUrl(mediaUrl(QStringLiteral("/media/video/320.mp4"))));
    // An mp4 address has both warm-up flags false, so there is one play call, already at full
    // volume, against two for an HLS trailer.
    EXPECT_EQ(trailer()->playCalls, 1);
    EXPECT_EQ(trailer()->volume, 1.0);
    EXPECT_FALSE(trailer()->looping);

    // The playback start pauses it; the header gives way to the poster.
    state()->pauseTrailer();
    EXPECT_FALSE(trailer()->playing);
    EXPECT_FALSE(state()->trailerShown());
}

TEST_F(Trailer, WithoutAutoplayTheTrailerIsPreparedButThePosterStays) {
    // SetUp stored "1", so this has to be overwritten before the page opens.
    Utils::storeServerSetting(QStringLiteral("auto_play_trailer"), QStringLiteral("0"));
    openShow(101);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return trailer() && trailer()->initialized; }));
    settle(50);
    EXPECT_EQ(trailer()->playCalls, 0);
    EXPECT_FALSE(state()->trailerShown());
}

TEST_F(Trailer, AnHlsTrailerWarmsUpMutedThenStarts) {
    // With a manual clock the warm-up moves on only when the test advances it, so each stage can
    // be checked without racing real timers. It is installed before the page opens so that the
    // stages run on it.
    core::ManualClock clock;
    core::Clock::install(&clock);
    openVideo(2);
    // The first play call is the muted warm-up. After kHlsWarmUp the player is paused with its
    // volume back at 1.0 and the count still 1; after kHlsSettle the second call is the real
    // start.
    ASSERT_TRUE(waitUntil([&] { return trailer() && trailer()->playCalls == 1; }));
    EXPECT_EQ(trailer()->volume, 0.0);
    EXPECT_TRUE(trailer()->playing);
    clock.advance(DetailPageState::kHlsWarmUp);
    EXPECT_FALSE(trailer()->playing);
    EXPECT_EQ(trailer()->volume, 1.0);
    EXPECT_EQ(trailer()->playCalls, 1);
    clock.advance(DetailPageState::kHlsSettle);
    EXPECT_EQ(trailer()->playCalls, 2);
    EXPECT_TRUE(waitUntil([&] { return state()->trailerShown(); }));
    core::Clock::install(nullptr);
}

TEST_F(Trailer, NoPlayerForAMissingAYouTubeOrANonWebTrailer) {
    openVideo(5);  // "trailer_url" is empty
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(state()->viewState(), ViewState::Page);
    closeTop();
    openShow(103);  // a YouTube id: the desktop has no YouTube player
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(state()->viewState(), ViewState::Page);
    closeTop();
    for (const char *url : {"file:///etc/passwd", "javascript:alert(1)", "   "}) {
        // Each pass opens title 4 again, so another title is fetched first to displace the held
        // details.
        core::runTask(Holders::videoDetails()->getContentDetails(1, 1, 99, 0, true));  // forget title 4
        // Set after the fetch of title 99, because the fault serves one request only and must be
        // left for title 4.
        server().setFault("content_detail", standin::Fault::custom(200, detailWithTrailer(url)).onlyTimes(1));
        openVideo(4);
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(state()->viewState(), ViewState::Page) << url;
        settle(30);
        closeTop();
    }
    // Entries are never removed from the list, even when a player is destroyed, so an empty list
    // proves that none was made for any of these titles.
    EXPECT_TRUE(trailers.isEmpty());
}

TEST_F(Trailer, APlayedTrailerGivesWayToThePosterAndARefreshOnlyRewindsIt) {
    openVideo(4);
    ASSERT_TRUE(waitUntil([&] { return state() && state()->trailerShown(); }));
    trailer()->pause();
    // Stopped with its position at the full duration is how the fake shows a trailer that has
    // played out.
    trailer()->tick(trailer()->dur);
    EXPECT_FALSE(state()->trailerShown());

    state()->refresh();
    ASSERT_TRUE(waitUntil([&] { return !trailer()->seeks.isEmpty(); }, 4000));
    // One seek to 0, one player and still one play call: the refresh reuses the player and does
    // not start it again.
    EXPECT_EQ(trailer()->seeks, QList<qint64>{0});
    EXPECT_EQ(trailers.size(), 1);
    EXPECT_EQ(trailer()->playCalls, 1);
    ASSERT_TRUE(waitUntil([&] { return state()->viewState() == ViewState::Page; }));
    EXPECT_FALSE(state()->trailerShown());
}

TEST_F(Trailer, ClosingThePageWhileTheTrailerLoadsReleasesIt) {
    trailerLoadsHang = true;
    openVideo(4);
    ASSERT_TRUE(waitUntil([&] { return trailer() != nullptr; }));
    // A QPointer becomes null when its object is destroyed, which is how the release is seen after
    // the page closes.
    QPointer<FakeVideoController> loading = trailer();
    closeTop();
    EXPECT_TRUE(loading.isNull());
    settle(50);  // the waiting set-up learns of the release and stops
    EXPECT_EQ(Navigator::instance().depth(), 1);
}

TEST_F(Trailer, APageOrASheetOverTheDetailPagePausesTheTrailerUntilThePageIsOnTopAgain) {
    openVideo(4);
    ASSERT_TRUE(waitUntil([&] { return state() && state()->trailerShown(); }));
    // state() searches the page on top, so the pointer is kept while the detail page is still
    // there.
    DetailPageState *s = state();
    s->openPerson(1, QStringLiteral("Ava Marlowe"));
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == 3; }));
    EXPECT_FALSE(trailer()->playing);
    closeTop();
    ASSERT_TRUE(waitUntil([&] { return trailer()->playing; }));
    EXPECT_EQ(trailer()->playCalls, 2);
    EXPECT_TRUE(s->trailerShown());

    s->tapMore();
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == 3; }));
    EXPECT_FALSE(trailer()->playing);
    closeTop();
    ASSERT_TRUE(waitUntil([&] { return trailer()->playing; }));
    // One call for the start, one after the person page and one after the sheet.
    EXPECT_EQ(trailer()->playCalls, 3);
}

TEST_F(Trailer, ATrailerReadyUnderAnotherPageWaitsForTheDetailPage) {
    trailerLoadsHang = true;
    openVideo(4);
    ASSERT_TRUE(waitUntil([&] { return trailer() != nullptr; }));
    state()->openPerson(1, QStringLiteral("Ava Marlowe"));
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == 3; }));
    // The load finishes while the person page is on top, so the start is held back and made once,
    // when the detail page returns.
    trailer()->finishLoad();
    settle(100);
    EXPECT_EQ(trailer()->playCalls, 0);
    EXPECT_FALSE(trailer()->playing);
    closeTop();
    ASSERT_TRUE(waitUntil([&] { return trailer()->playing; }));
    EXPECT_EQ(trailer()->playCalls, 1);
}

TEST_F(Trailer, APauseForThePlayerIsNotUndoneWhenThePageComesBack) {
    openVideo(4);
    ASSERT_TRUE(waitUntil([&] { return state() && state()->trailerShown(); }));
    // Unlike a pause caused by a covering page, this one is asked for before anything covers the
    // page, so coming back must leave the count at 1.
    state()->pauseTrailer();
    state()->openPerson(1, QStringLiteral("Ava Marlowe"));
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().depth() == 3; }));
    closeTop();
    settle(50);
    EXPECT_FALSE(trailer()->playing);
    EXPECT_EQ(trailer()->playCalls, 1);
}
