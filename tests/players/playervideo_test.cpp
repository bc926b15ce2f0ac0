#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "core/clock.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "support.h"
#include "utils/translations.h"
#include "utils/constant.h"
#include "utils/navigator.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace {

class PlayerVideoPage : public PlayerFixture {};

// One row of the rule table. The rows fill it by position, so a field added or moved here changes
// the meaning of each row below.
struct RuleCase {
    const char *name;
    QString playType;
    bool signedIn;
    int isPremium;
    bool online;
    int slotTakes;     // slot requests on opening
    int views;         // view counts
    bool posts;        // continue watching on leaving
    bool result;       // the page's result after leaving at 5 s
    // Picks which of the model's two addresses the controller must have been given: trailerUrl
    // when true, videoUrl otherwise.
    bool playsTrailer;
};

class PlaybackRules : public PlayerFixture, public ::testing::WithParamInterface<RuleCase> {};

}  // namespace

TEST_P(PlaybackRules, SlotViewAndContinueWatchingFollowThePlayAndTheViewer) {
    const RuleCase &c = GetParam();
    if (!c.signedIn) Constant::userID.reset();
    if (!c.online) goOffline();
    const PlayerModel model = request(c.playType, c.isPremium);
    Result result = open(model);
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(controller()->source.toString(), c.playsTrailer ? model.trailerUrl : model.videoUrl);
    EXPECT_TRUE(waitUntil([&] { return int(server().requests("add_video_view").size()) == c.views; }));
    // slotRequests(1) counts requests that take a slot and slotRequests(2) those that release one.
    // The same expected number serves both, so a play that took no slot must not release one
    // either.
    EXPECT_EQ(slotRequests(1), c.slotTakes);

    // Puts the fake at 5 s, which is where the "5000" milliseconds in the posted stop_time comes
    // from.
    controller()->tick(5s);
    state()->backRequested();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    // The first dereference reaches the optional shared with the page, the second the value in it,
    // so has_value() has to be true before this line.
    EXPECT_EQ(**result, QVariant(c.result));
    // Gives late requests time to arrive; without it a release or a stray post sent after closing
    // could be missed by the counts below.
    settle();
    EXPECT_EQ(slotRequests(2), c.slotTakes);
    // The place goes out on its own once the page has gone.
    if (c.posts) ASSERT_TRUE(waitUntil([] { return !bodies("add_continue_watching").empty(); }));
    const auto posts = bodies("add_continue_watching");
    // An exact count, so a place posted twice fails as well. It is an ASSERT because posts[0] is
    // read next.
    ASSERT_EQ(posts.size(), c.posts ? 1u : 0u);
    if (c.posts) {
        EXPECT_EQ(posts[0]["stop_time"], "5000");
        EXPECT_EQ(posts[0]["video_id"], "7");
    }
    // Leaving asked for portrait.
    EXPECT_EQ(platform::PlayerPlatform::systemUi().orientations(), QStringList{QStringLiteral("portraitUp")});
}

// Read across the rows, a slot is taken only for a premium play by a signed-in viewer who is
// online, while a view is counted for a signed-out viewer too. The result and the post can differ:
// the offline row returns true but posts nothing. The row's name becomes part of the test's name,
// so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Plays, PlaybackRules,
    ::testing::Values(
        RuleCase{"PremiumVideoSignedIn", "Video", true, 1, true, 1, 1, true, true, false},
        RuleCase{"FreeShowSignedIn", "Show", true, 0, true, 0, 1, true, true, false},
        RuleCase{"PremiumVideoSignedOut", "Video", false, 1, true, 0, 1, false, false, false},
        RuleCase{"Trailer", "Trailer", true, 1, true, 0, 0, false, false, true},
        RuleCase{"PlayTypeInAnotherCaseIsATrailer", "show", true, 1, true, 0, 0, false, false, true},
        RuleCase{"OfflineSignedInVideo", "Video", true, 1, false, 0, 0, false, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PlayerSource, OnlyWebStreamsPlayAndTheFirstQualityWins) {
    // The order of the list decides, not the resolution: 320p stands first and is expected
    // although 720p is there.
    const QList<QualityModel> qualities{{QStringLiteral("320p"), QStringLiteral("https://cdn.example/320.m3u8")},
                                        {QStringLiteral("720p"), QStringLiteral("https://cdn.example/720.m3u8")}};
    // The rows show three rules. A quality list overrides videoUrl for a full play but not for a
    // trailer; a trailer without its own address does not fall back to videoUrl; and an address
    // that is not http or https, or has no host, gives an empty source.
    struct Case {
        QString playType;
        QString videoUrl;
        QString trailerUrl;
        QList<QualityModel> qualities;
        QString expected;
    } cases[] = {
        {"Video", "https://cdn.example/v.mp4", "", qualities, "https://cdn.example/320.m3u8"},
        {"Show", "https://cdn.example/v.mp4", "", {}, "https://cdn.example/v.mp4"},
        {"Trailer", "https://cdn.example/v.mp4", "http://cdn.example/t.mp4", qualities, "http://cdn.example/t.mp4"},
        {"Video", "file:///etc/passwd", "", {}, ""},
        {"Video", "/home/someone/video.mp4", "", {}, ""},
        {"Video", "ftp://cdn.example/v.mp4", "", {}, ""},
        {"Video", "https://", "", {}, ""},
        {"Trailer", "https://cdn.example/v.mp4", "", {}, ""},
    };
    for (const Case &c : cases) {
        PlayerModel m;
        m.playType = c.playType;
        m.videoUrl = c.videoUrl;
        m.trailerUrl = c.trailerUrl;
        // A rejected address comes back as an empty QUrl, whose string is "", so an empty expected
        // value means that nothing may play.
        EXPECT_EQ(PlayerVideoState::streamSource(m, c.qualities).toString(), c.expected) << c.playType.toStdString()
                                                                                         << " " << c.videoUrl.toStdString();
    }
}

TEST_F(PlayerVideoPage, AFullPlayTakesTheFirstQualityAndATrailerEmptiesTheList) {
    // Both entries point at the same clip, so the address cannot tell which one was chosen; the
    // label checked through currentQuality() does.
    Constant::resolutionsUrls = {{QStringLiteral("320p"), mediaUrl(QStringLiteral("/media/video/480.mp4"))},
                                 {QStringLiteral("480p"), mediaUrl(QStringLiteral("/media/video/480.mp4"))}};
    open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(controller()->source.toString(), mediaUrl(QStringLiteral("/media/video/480.mp4")));
    EXPECT_EQ(Holders::player()->currentQuality(), QStringLiteral("320p"));
    EXPECT_EQ(state()->qualities().size(), 2);

    // The first player has to be gone before the second opens, otherwise state() and controller()
    // could still concern the old one. The reset also removes the page underneath, so a new Base
    // is pushed.
    Navigator::instance().reset();
    settle(50);
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "base");
    open(request(QStringLiteral("Trailer")));
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(state()->qualities().isEmpty());
    // The trailer clears the shared list itself, not just what the page shows of it.
    EXPECT_TRUE(Constant::resolutionsUrls.isEmpty());
}

TEST_F(PlayerVideoPage, PlaybackStartsAtTheStopTimeAndTellsThePlatform) {
    PlayerModel model = request(QStringLiteral("Show"), 0);
    model.stopTime = 90000;
    // Holds the load open until finishLoad(), so the duration can be set first. The resume point
    // is judged against that duration: 90000 ms lies well inside 24 minutes.
    loadsHang = true;
    open(model);
    ASSERT_TRUE(waitUntil([&] { return controller() != nullptr; }));
    controller()->dur = 24min;
    controller()->finishLoad();
    ASSERT_TRUE(waitPlaying());
    // Compares the whole list: exactly one seek, straight to the resume point.
    EXPECT_EQ(controller()->seeks, QList<qint64>{90000});
    EXPECT_TRUE(state()->isVideoStarted());
    // The time label reads the resumed place from the first picture, not 00:00:00 for a second.
    EXPECT_EQ(state()->positionText(), QStringLiteral("00:01:30"));
    ASSERT_FALSE(pip->sent.isEmpty());
    const auto &[method, argument] = pip->sent.first();
    EXPECT_EQ(method, QStringLiteral("updateVideoState"));
    EXPECT_EQ(argument.toMap().value(QStringLiteral("isPlaying")), QVariant(true));
    EXPECT_EQ(argument.toMap().value(QStringLiteral("videoUrl")), QVariant(model.videoUrl));
    // The platform is told the position in seconds, while the player counts in milliseconds: 90000
    // becomes 90.
    EXPECT_EQ(argument.toMap().value(QStringLiteral("position")), QVariant(qint64(90)));
    EXPECT_EQ(platform::PlayerPlatform::systemUi().mode(), QStringLiteral("immersiveSticky"));

    // The way back uses seconds too, so 30 has to turn into a seek to 30000 ms.
    pip->deliver(QStringLiteral("pipClosed"), 30);
    EXPECT_EQ(controller()->seeks.last(), 30000);
}

// The rule also covers places just short of the end: of 8000 ms, 7500 starts over while 6900 is
// kept. With a duration of 0 there is no end to compare with, so 90000 stays as it is, and a
// negative place becomes 0.
TEST(PlayerStart, AResumePointAtOrPastTheEndStartsOver) {
    const struct {
        qint64 stopTime, duration, expected;
    } cases[] = {
        {0, 8000, 0},         {5000, 8000, 5000},   {31 * 60000, 8000, 0}, {8000, 8000, 0},
        {7500, 8000, 0},      {6900, 8000, 6900},   {90000, 0, 90000},     {-5, 8000, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlayerVideoState::startPosition(c.stopTime, c.duration), c.expected) << c.stopTime << " of " << c.duration;
}

TEST_F(PlayerVideoPage, AResumePointPastTheEndOfTheFilePlaysFromTheStart) {
    PlayerModel model = request(QStringLiteral("Show"), 0);
    model.stopTime = 31 * 60000;
    loadsHang = true;
    open(model);
    ASSERT_TRUE(waitUntil([&] { return controller() != nullptr; }));
    controller()->dur = 8s;
    controller()->finishLoad();
    ASSERT_TRUE(waitPlaying());
    // Starting over means no seek at all, not a seek to 0.
    EXPECT_TRUE(controller()->seeks.isEmpty());
    EXPECT_EQ(controller()->pos, 0s);
    EXPECT_TRUE(state()->failure().isEmpty());
}

TEST_F(PlayerVideoPage, AnErrorMidPlayShowsItsLineWithRetryAndClose) {
    Result result = open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitPlaying());
    controller()->tick(5s);
    // The fake reports the error on its next tick, so it is set between two ticks at the same 5 s.
    // That is the place Retry has to resume from.
    controller()->loadError = QStringLiteral("the stream broke off");
    controller()->tick(5s);
    ASSERT_EQ(state()->failure(), QStringLiteral("player_cannot_play"));
    QQuickItem *root = window->view.rootObject();
    QQuickItem *retry = testsupport::findItem(root, QStringLiteral("playerRetry"));
    QQuickItem *close = testsupport::findItem(root, QStringLiteral("playerClose"));
    QQuickItem *line = testsupport::findItem(root, QStringLiteral("playerFailure"));
    ASSERT_TRUE(retry && close && line);
    // The items exist before they show, so the click has to wait until they are visible.
    ASSERT_TRUE(waitUntil([&] { return retry->isVisible() && close->isVisible() && line->isVisible(); }));
    // Retry: a new player picks up where the broken one stood.
    testsupport::click(retry);
    // Retry builds a second controller instead of reusing the broken one, and from here
    // controller() means the new one. Its seek list starts empty, so the single 5000 below is the
    // resume.
    ASSERT_TRUE(waitUntil([&] { return controllers.size() == 2 && controller()->playing; }));
    EXPECT_EQ(controller()->seeks, QList<qint64>{5000});
    EXPECT_TRUE(state()->failure().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !retry->isVisible(); }));

    controller()->loadError = QStringLiteral("the stream broke off again");
    controller()->tick(6s);
    ASSERT_TRUE(waitUntil([&] { return close->isVisible(); }));
    testsupport::click(close);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    // True although the play ended in an error, because the content had started. An error before
    // the first picture gives false, as the initialisation test below checks.
    EXPECT_EQ(**result, QVariant(true));
}

TEST_F(PlayerVideoPage, TheLoadingViewShowsUntilPlaybackBeginsAndAgainWhileItStalls) {
    loadsHang = true;
    open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitUntil([&] { return controller() != nullptr; }));
    EXPECT_TRUE(state()->showLoadingView());
    auto *exit = window->find<QQuickItem>(QStringLiteral("playerExit"));
    ASSERT_TRUE(exit);
    EXPECT_TRUE(waitUntil([&] { return exit->isVisible(); }));

    controller()->finishLoad();
    ASSERT_TRUE(waitPlaying());
    EXPECT_FALSE(state()->showLoadingView());
    EXPECT_FALSE(exit->isVisible());

    // The page learns of a stall from the controller's tick, so the flag has to be set before the
    // tick.
    controller()->buffering = true;
    controller()->tick(2s);
    EXPECT_TRUE(state()->showLoadingView());
    controller()->buffering = false;
    controller()->tick(3s);
    EXPECT_FALSE(state()->showLoadingView());
}

TEST_F(PlayerVideoPage, UntilTheLoadingViewShowsThePageDrawsOnlyItsFirstFrame) {
    // Every frame drawn before the first picture takes the machine from the decoder making it;
    // nothing on the page moves until the loading view's spinner does.
    settle();
    int frames = 0;
    // The handle is kept because the lambda writes to a local variable: the window must not call
    // it after this test.
    const auto counting =
        QObject::connect(&window->view, &QQuickWindow::frameSwapped, &window->view, [&] { ++frames; });
    loadsHang = true;
    open(request(QStringLiteral("Show"), 0));
    auto *exit = window->find<QQuickItem>(QStringLiteral("playerExit"));
    ASSERT_TRUE(exit);
    ASSERT_TRUE(waitUntil([&] { return frames > 0; }));
    // Frames up to here belong to the page's first drawing; only those added before the loading
    // view shows are held against it.
    const int first = frames;
    ASSERT_TRUE(waitUntil([&] { return exit->isVisible(); }));
    QObject::disconnect(counting);
    // Leaves room for a couple of frames around the moment the view appears. An animation running
    // during the wait would add far more.
    EXPECT_LE(frames - first, 2);
}

TEST_F(PlayerVideoPage, AnInitialisationErrorShowsItsLineAndBackStillReleasesTheSlot) {
    loadsHang = true;
    Result result = open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitUntil([&] { return controller() != nullptr; }));
    controller()->finishLoad(QStringLiteral("no such stream"));
    ASSERT_TRUE(waitUntil([&] { return !state()->failure().isEmpty(); }));
    EXPECT_EQ(state()->failure(), QStringLiteral("player_cannot_play"));
    EXPECT_TRUE(state()->showLoadingView());
    // This flag sets the case apart from an error in mid-play: nothing started, so the result is
    // false and no place is posted.
    EXPECT_FALSE(state()->contentStarted());

    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, QVariant(false));
    settle();
    // The slot was taken before the load failed, so it still has to be given back.
    EXPECT_EQ(slotRequests(2), 1);
    EXPECT_TRUE(bodies("add_continue_watching").empty());
}

TEST_F(PlayerVideoPage, AFailedSlotRequestShowsItsLineAndCountsNoView) {
    // Set before opening, because the page asks for its slot while it starts.
    server().setFault("add_remove_device_watching", standin::Fault::Http500);
    open(request(QStringLiteral("Video")));
    // state() is null until the page exists, so it is tested first.
    ASSERT_TRUE(waitUntil([&] { return state() && !state()->failure().isEmpty(); }));
    EXPECT_EQ(state()->failure(), QStringLiteral("player_slot_failed"));
    settle();
    EXPECT_TRUE(server().requests("add_video_view").empty());
    // The controller is there but was never initialised: the stream is not loaded when the slot
    // request fails.
    EXPECT_FALSE(controller()->initialized);
}

TEST_F(PlayerVideoPage, HidingTheAppReleasesTheSlotAndComingBackTakesItWithoutStopping) {
    open(request(QStringLiteral("Show")));
    ASSERT_TRUE(waitPlaying());
    settle();
    ASSERT_EQ(slotRequests(1), 1);
    lifecycle->report(platform::LifecycleState::Inactive);
    lifecycle->report(platform::LifecycleState::Hidden);
    lifecycle->report(platform::LifecycleState::Paused);
    // Going through the three states gives two release requests for the one slot taken, so
    // releases and takes do not pair up one to one here. The check at the end makes sure that
    // coming back adds no third.
    ASSERT_TRUE(waitUntil([] { return slotRequests(2) == 2; }));
    lifecycle->report(platform::LifecycleState::Resumed);
    ASSERT_TRUE(waitUntil([] { return slotRequests(1) == 2; }));
    settle();
    EXPECT_TRUE(controller()->playing);
    EXPECT_EQ(slotRequests(2), 2);
}

TEST_F(PlayerVideoPage, TheMonitorRefreshesTimesAndTheSubtitlePositionOnceASecond) {
    core::ManualClock clock;
    // Installed before the page opens so that its timers run on this clock and move only with
    // advance().
    core::Clock::install(&clock);
    open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(state()->showControls());
    controller()->tick(2500ms);
    EXPECT_EQ(state()->positionMs(), 0);  // where the play started, until the monitor's tick
    clock.advance(1000ms);
    // The page's position is cut to whole seconds, 2500 ms to 2000, while the subtitle position
    // below keeps the full 2500 ms.
    EXPECT_EQ(state()->positionMs(), 2000);
    EXPECT_EQ(state()->durationMs(), 75000);
    EXPECT_EQ(Holders::player()->subtitlePosition(), std::chrono::microseconds(2500ms));
    // Together with the first advance this makes 3 s without input, after which the controls hide.
    clock.advance(2000ms);
    EXPECT_FALSE(state()->showControls());
    state()->pointerActivity();
    EXPECT_TRUE(state()->showControls());
    // The clock is a local variable. The page and its timers have to go first, then the clock is
    // uninstalled, or a timer could reach a clock that no longer exists.
    Navigator::instance().reset();
    settle(50);
    core::Clock::install(nullptr);
}

TEST_F(PlayerVideoPage, KeysPlayPauseSeekAndChangeTheVolume) {
    open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitPlaying());
    // Far enough in for a ten-second step back to land at 10000 instead of being cut off at the
    // start.
    controller()->tick(20s);
    pressKey(Qt::Key_Space);
    EXPECT_FALSE(controller()->playing);
    pressKey(Qt::Key_Space);
    // Pausing is checked at once, but resuming may take a turn of the event loop, so this waits.
    EXPECT_TRUE(waitUntil([&] { return controller()->playing; }));
    pressKey(Qt::Key_Left);
    EXPECT_EQ(controller()->seeks.last(), 10000);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(controller()->seeks.last(), 20000);
    const double before = Holders::player()->volume();
    pressKey(Qt::Key_Down);
    EXPECT_NEAR(Holders::player()->volume(), before - 0.1, 1e-9);
    pressKey(Qt::Key_M);
    EXPECT_TRUE(Holders::player()->isMuted());
    EXPECT_EQ(controller()->volume, 0.0);
}

// The arrows move along the bar as drawn: right to left the bar runs from the right edge, so
// Left goes on and Right goes back.
TEST_F(PlayerVideoPage, ArrowKeysSeekAlongTheBarInTheReadingDirection) {
    // Restores English in its destructor, so the language does not leak into later tests even when
    // an ASSERT returns early.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    struct Case {
        const char *language;
        int key;
        qint64 landsAt;  // from 20 s
    };
    const Case cases[] = {{"en", Qt::Key_Right, 30000}, {"en", Qt::Key_Left, 10000},
                          {"ar", Qt::Key_Left, 30000},  {"ar", Qt::Key_Right, 10000}};
    open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitPlaying());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.key == Qt::Key_Left ? " left" : " right"));
        Translations::instance().setLanguage(QLatin1String(c.language));
        // Puts the position back to 20 s for each row, whatever the previous seek did, so the rows
        // do not depend on each other.
        controller()->tick(20s);
        // Cleared so that last() can only be a seek made by this row's key.
        controller()->seeks.clear();
        pressKey(c.key);
        ASSERT_FALSE(controller()->seeks.isEmpty());
        EXPECT_EQ(controller()->seeks.last(), c.landsAt);
    }
}

namespace {

// A page opened over the player, or one that takes its place, while it plays.
struct CoverCase {
    const char *name;
    bool replaces;  // the browser layout's way: every route below the new page goes
};

class PlayerCovered : public PlayerFixture, public ::testing::WithParamInterface<CoverCase> {};

}  // namespace

TEST_P(PlayerCovered, APageThatCoversOrReplacesAPlayEndsItAsBackDoes) {
    Result result = open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitPlaying());
    // Guarded pointers, because the page and its controller may be deleted while the test still
    // refers to them; they turn null instead of dangling.
    QPointer<FakeVideoController> playing = controller();
    QPointer<PlayerVideoState> page = state();
    playing->tick(5s);
    Navigator &navigator = Navigator::instance();
    if (GetParam().replaces) core::spawn(navigator.pushAndRemoveUntil(QStringLiteral("Base")), "test replacing page");
    else core::spawn(navigator.push(QStringLiteral("Base")), "test covering page");
    // Silent from the moment the page is there.
    EXPECT_TRUE(!playing || !playing->playing);
    ASSERT_TRUE(waitUntil([] { return slotRequests(2) == 1 && !server().requests("add_continue_watching").empty(); }));
    const auto posts = bodies("add_continue_watching");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["stop_time"], "5000");
    EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
    // Covering leaves the original Base and the new one, with the player taken out from between
    // them; replacing leaves only the new page.
    EXPECT_EQ(navigator.depth(), GetParam().replaces ? 1 : 2);
    EXPECT_EQ(navigator.current().name, QStringLiteral("Base"));
    // Covered, the player closed as Back closes it; replaced, its opener learns nothing of it.
    if (!GetParam().replaces) {
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        EXPECT_EQ(**result, QVariant(true));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PlayerCovered,
                         ::testing::Values(CoverCase{"covers", false}, CoverCase{"replaces", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The counterpart of the covering test: a bottom sheet also opens through the navigator, but the
// play must go on beneath it.
TEST_F(PlayerVideoPage, ASheetOverThePlayEndsNothing) {
    Result result = open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitPlaying());
    controller()->tick(5s);
    core::spawn(Navigator::instance().showBottomSheet(QStringLiteral("PlaybackSpeedDialog"),
                                                      {{QStringLiteral("speeds"), QVariantList{1.0}},
                                                       {QStringLiteral("current"), 1.0}}),
                "test sheet");
    // The checks below are about things that must not happen, so the page first gets time to do
    // them.
    settle();
    EXPECT_TRUE(controller()->playing);
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(slotRequests(2), 0);
    EXPECT_TRUE(server().requests("add_continue_watching").empty());
}
