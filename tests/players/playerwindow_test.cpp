// The player in a real window (X server): frames are drawn, so pixels can be compared. Run
// under Xvfb by the "players.window" test (both suites); skipped on the offscreen platform.
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest/QTest>

#include "core/clock.h"
#include "core/task.h"
#include "main/deeplinks.h"
#include "routes/webrouter.h"
#include "common/stubpages.h"
#include "common/windowmanager.h"
#include "pages/details/detailpagestate.h"
#include "navigation/detailsroute.h"
#include "provider/holders.h"
#include "provider/episodeprovider.h"
#include "provider/playerprovider.h"
#include "players/qtvideocontroller.h"
#include "players/videosurface.h"
#include "utils/constant.h"
#include "utils/sessionutils.h"
#include "support.h"
#include "utils/navigator.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace {

// Runs the app's timers on `clock` until the guard goes; the pages go before the clock their
// timers run on.
[[nodiscard]] auto installManualClock(core::ManualClock &clock) {
    core::Clock::install(&clock);
    return qScopeGuard([] {
        Navigator::instance().reset();
        settle(50);
        core::Clock::install(nullptr);
    });
}

class PlayerWindow : public PlayerFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        PlayerFixture::SetUp();
        // Made on first request otherwise, slower than a player waits for its stream.
        ASSERT_TRUE(server().prepareVideos());
        PlayerVideoState::setControllerFactory({});  // the real player
        window->view.show();
    }
};

// The share of sampled pixels of the middle of a capture for which `counts` holds.
template <typename Counts>
double middleShare(const QImage &image, Counts counts) {
    const QRect area(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    int counted = 0;
    int total = 0;
    for (int y = area.top(); y < area.bottom(); y += 4) {
        for (int x = area.left(); x < area.right(); x += 4) {
            ++total;
            counted += counts(x, y);
        }
    }
    return total ? double(counted) / total : 0;
}

// The share of pixels of the middle of the window that differ between two captures.
double changedShare(const QImage &a, const QImage &b) {
    return middleShare(a, [&](int x, int y) { return a.pixel(x, y) != b.pixel(x, y); });
}

}  // namespace

TEST_F(PlayerWindow, APremiumPlayShowsMovingPicturesFromItsStartAndLeavesWithItsPosition) {
    PlayerModel model = request(QStringLiteral("Video"));
    model.videoUrl = mediaUrl(QStringLiteral("/media/long/480.mp4"));
    model.stopTime = 2000;
    Result result = open(model);
    ASSERT_TRUE(waitUntil([&] { return state() != nullptr; }));
    auto *output = window->find<QQuickItem>(QStringLiteral("playerVideoOutput"));
    ASSERT_TRUE(output);
    auto *sink = output->property("videoSink").value<QVideoSink *>();
    ASSERT_TRUE(sink);
    qint64 firstFrameTime = -1;
    // The window keeps the sink after the test: the watch of this test's variable goes with it.
    const QMetaObject::Connection watch = QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&](const QVideoFrame &frame) {
        if (frame.isValid() && firstFrameTime < 0) firstFrameTime = frame.startTime();
    });
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(watch); });

    ASSERT_TRUE(waitUntil([&] { return state()->contentStarted() && !state()->showLoadingView(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return firstFrameTime >= 0; }, 10000));
    EXPECT_GE(firstFrameTime, 2000 * 1000 - 50 * 1000);
    EXPECT_EQ(slotRequests(1), 1);
    EXPECT_EQ(server().requestCount("add_video_view"), 1);

    const QImage first = window->view.grabWindow();
    first.save(QDir::temp().filePath(QStringLiteral("velmora-player-first.png")));
    EXPECT_TRUE(waitUntil([&] { return changedShare(first, window->view.grabWindow()) > 0.01; }, 10000));
    // Half a second past the resume point, then out: the position posted is the one reached.
    ASSERT_TRUE(waitUntil([&] { return state()->controller()->position() >= 2600ms; }, 10000));

    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
    EXPECT_EQ(**result, QVariant(true));
    settle(300);
    EXPECT_EQ(slotRequests(2), 1);
    // The place goes out on its own once the page has gone.
    ASSERT_TRUE(waitUntil([] { return !bodies("add_continue_watching").empty(); }, 10000));
    const auto posts = bodies("add_continue_watching");
    ASSERT_EQ(posts.size(), 1u);
    const long long stop = std::stoll(posts[0]["stop_time"].get<std::string>());
    EXPECT_GE(stop, 2500);
    EXPECT_LT(stop, 60000);
}

TEST_F(PlayerWindow, WithTheSlotTakenTheDeviceLimitPageShowsAndThePlayerClosesWithFalse) {
    server().setDeviceLimit(1);
    Constant::deviceId = QStringLiteral("tv-demo-living-room");
    core::runTask(Holders::player()->addRemoveDevice(1));
    Constant::deviceId = QStringLiteral("dev-1");
    Result result = open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("WebDialogs"); }));
    QTest::qWait(400);
    window->view.grabWindow().save(QDir::temp().filePath(QStringLiteral("velmora-device-limit.png")));
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, QVariant(false));
}

namespace {

// The real player on the long clip, with both qualities and the English subtitles.
class PlayerWindowControls : public PlayerWindow {
protected:
    void SetUp() override {
        PlayerWindow::SetUp();
        if (IsSkipped()) return;
        Constant::resolutionsUrls = {{QStringLiteral("320p"), mediaUrl(QStringLiteral("/media/long/320.mp4"))},
                                     {QStringLiteral("480p"), mediaUrl(QStringLiteral("/media/long/480.mp4"))}};
        Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))},
                                  {QStringLiteral("Spanish"), mediaUrl(QStringLiteral("/media/subtitle/es.srt"))}};
    }
    bool waitStarted() {
        return waitUntil([&] { return state() && state()->contentStarted() && !state()->showLoadingView(); }, 20000);
    }
    qint64 position() const { return state()->controller()->position().count() / 1000; }
    void shot(const char *name) {
        window->view.grabWindow().save(QDir::temp().filePath(QStringLiteral("velmora-%1.png").arg(QLatin1String(name))));
    }
};

}  // namespace

TEST_F(PlayerWindowControls, ACueShowsAtItsTimeAndHidesAfter) {
    open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitStarted());
    auto *overlay = window->find<QQuickItem>(QStringLiteral("subtitleOverlay"));
    auto *text = window->find<QQuickItem>(QStringLiteral("subtitleText"));
    ASSERT_TRUE(overlay && text);
    // Paused, each position holds until the next seek, however slowly the machine draws.
    ASSERT_TRUE(waitUntil([&] { return state()->controller()->isPlaying(); }, 10000));
    state()->playPausePlayer();
    const struct {
        qint64 at;
        QString cue;  // empty: nothing shows
    } cases[] = {
        {1000, QStringLiteral("Welcome to Velmora.")},
        {3200, {}},  // between the first two cues
        {4000, QStringLiteral("This is a demo subtitle track.")},
    };
    for (const auto &c : cases) {
        state()->seekTo(c.at);
        EXPECT_TRUE(waitUntil([&] {
            return std::abs(position() - c.at) < 100 && overlay->isVisible() == !c.cue.isEmpty() &&
                   (c.cue.isEmpty() || text->property("text").toString() == c.cue);
        }, 10000)) << c.at << ": " << position() << " " << overlay->isVisible() << " "
                   << text->property("text").toString().toStdString();
        if (c.at == 1000) shot("player-controls");
    }
}

TEST_F(PlayerWindowControls, SwitchingQualityKeepsThePositionAndChangesTheFrameSize) {
    open(request(QStringLiteral("Video"), 0));
    ASSERT_TRUE(waitStarted());
    auto *output = window->find<QQuickItem>(QStringLiteral("playerVideoOutput"));
    auto *sink = output->property("videoSink").value<QVideoSink *>();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(waitUntil([&] { return position() >= 3000 && sink->videoSize().isValid(); }, 10000));
    const QSize before = sink->videoSize();

    state()->openOptions();
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("CupertinoOptionsDialog"); }));
    QTest::qWait(300);
    shot("player-options");
    Navigator::instance().pop(0);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("PlayerChoiceSheet"); }));
    QTest::qWait(300);
    shot("player-quality");
    const qint64 chosenAt = position();
    Navigator::instance().pop(1);
    // The new stream takes over where the old one got to meanwhile, not back at the choice.
    qint64 atSwitch = -1;
    ASSERT_TRUE(waitUntil([&] {
        if (Holders::player()->currentQuality() != QLatin1String("480p")) return false;
        atSwitch = position();
        return true;
    }, 20000));
    EXPECT_GE(atSwitch, chosenAt);
    EXPECT_LT(atSwitch - chosenAt, 10000) << atSwitch << " " << chosenAt;
    EXPECT_TRUE(waitUntil([&] { return sink->videoSize().isValid() && sink->videoSize() != before; }, 10000))
        << before.width() << "x" << before.height();
    EXPECT_TRUE(state()->controller()->isPlaying());
}

TEST_F(PlayerWindowControls, DoubleSpeedDoublesThePositionsRate) {
    open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitStarted());
    ASSERT_TRUE(waitUntil([&] { return position() >= 1000; }, 10000));
    state()->openSpeedSheet();
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("PlaybackSpeedDialog"); }));
    shot("player-speed");
    Navigator::instance().pop(2.0);
    auto *player = dynamic_cast<QtVideoController *>(state()->controller());
    ASSERT_TRUE(player);
    ASSERT_TRUE(waitUntil([&] { return player->mediaPlayer().playbackRate() == 2.0; }));
    // Four seconds of the clip against the wall clock: the pipeline's clock runs on real time
    // even when the window draws late.
    const qint64 from = position();
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(waitUntil([&] { return position() >= from + 4000; }, 10000)) << position() << " " << from;
    // A stalling pipeline plays slower than its rate, never faster: above 1.3 only at double speed.
    const double rate = double(position() - from) / double(wall.elapsed());
    EXPECT_GT(rate, 1.3);
    EXPECT_LT(rate, 2.4);
}

TEST_F(PlayerWindowControls, TheCountdownOpensTheNextEpisode) {
    PlayerModel model = request(QStringLiteral("Show"), 0);
    model.videoUrl = mediaUrl(QStringLiteral("/media/long/480.mp4"));
    model.stopTime = 14000;  // a 75-second clip: its last minute starts at 15 s
    episodebyseasonmodel::Result first, second;
    first.id = 11;
    second.id = 12;
    second.description = QStringLiteral("The second episode");
    second.video320 = mediaUrl(QStringLiteral("/media/long/320.mp4"));
    second.stopTime = 2000;
    model.episodeId = 11;
    model.episodeList = QList<episodebyseasonmodel::Result>{first, second};
    Constant::resolutionsUrls.clear();
    Constant::subtitleUrls.clear();
    core::ManualClock clock;
    const auto restore = installManualClock(clock);
    Result result = open(model);
    ASSERT_TRUE(waitStarted());
    PlayerVideoState *page = state();
    ASSERT_TRUE(waitUntil([&] { return page->countdownShown(); }, 10000))
        << position() << " " << page->liveDurationMs() << " " << state()->controller()->isPlaying();
    EXPECT_EQ(page->countdownSeconds(), 5);
    page->toggleControls();  // the card shows while the controls are hidden
    clock.advance(2000ms);
    auto *card = window->find<QQuickItem>(QStringLiteral("nextEpisodeCard"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(waitUntil([&] { return card->isVisible(); }));
    shot("player-countdown");
    EXPECT_FALSE(result->has_value());
    clock.advance(3000ms);
    clock.advance(400ms);
    ASSERT_TRUE(waitUntil([&] { return state() && state() != page; }, 10000));
    ASSERT_TRUE(waitStarted());
    EXPECT_FALSE(result->has_value());  // the play goes on with the next episode
    EXPECT_EQ(state()->request().episodeId, 12);
    EXPECT_EQ(state()->request().currentEpiPos, 1);
    EXPECT_TRUE(waitUntil([&] { return position() >= 2000; }, 3000)) << position();
}

// ---- The player at the edges of a title ----------------------------------------------------

namespace {

// The share of sampled pixels of the window's middle that are not (nearly) black.
double litShare(const QImage &image) {
    return middleShare(image, [&](int x, int y) { return qGray(image.pixel(x, y)) > 24; });
}

// The real player on the eight-second clip, with the window's own sink and input.
class PlayerWindowEdges : public PlayerWindowControls {
protected:
    void SetUp() override {
        PlayerWindowControls::SetUp();
        if (IsSkipped()) return;
        Constant::resolutionsUrls.clear();
        Constant::subtitleUrls.clear();
    }
    // The player of the current route (a replaced one may linger a moment as a child).
    PlayerVideoState *player() const {
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<PlayerVideoState *>() : nullptr;
    }
    QVideoSink *sink() const {
        auto *output = window->find<QQuickItem>(QStringLiteral("playerVideoOutput"));
        return output ? output->property("videoSink").value<QVideoSink *>() : nullptr;
    }
    // The frame the view shows, as its start time in milliseconds (-1: none, or an empty one).
    qint64 shownFrameMs() const {
        QVideoSink *s = sink();
        if (!s) return -1;
        const QVideoFrame frame = s->videoFrame();
        return frame.isValid() ? frame.startTime() / 1000 : -1;
    }
    QQuickItem *item(const char *name) const { return window->find<QQuickItem>(QString::fromLatin1(name)); }
    // Shows the controls as the mouse does, and clicks the progress bar at `share` of its width.
    void clickBar(double share) {
        QTest::mouseMove(&window->view, QPoint(window->view.width() / 2, window->view.height() / 2));
        QQuickItem *controls = item("playerControls");
        ASSERT_TRUE(controls);
        ASSERT_TRUE(waitUntil([&] { return controls->opacity() == 1.0; }));
        QQuickItem *bar = item("playerProgress");
        ASSERT_TRUE(bar && bar->isVisible());
        const QPointF at = bar->mapToScene(QPointF(std::min(bar->width() * share, bar->width() - 1), bar->height() / 2));
        QTest::mouseClick(&window->view, Qt::LeftButton, {}, at.toPoint());
    }
};

}  // namespace

TEST_F(PlayerWindowEdges, APlaceSavedAtTheEndStartsTheTitleOverWithItsPicture) {
    PlayerModel model = request(QStringLiteral("Show"), 0);  // the eight-second clip
    model.stopTime = 8000;
    Result result = open(model);
    ASSERT_TRUE(waitStarted());
    // The picture runs from the start, as the sound and the time do.
    EXPECT_TRUE(waitUntil([&] { return shownFrameMs() >= 500 && shownFrameMs() < 5000; }, 10000))
        << shownFrameMs() << " at " << position();
    EXPECT_LT(position(), 6000);
    EXPECT_GT(litShare(window->view.grabWindow()), 0.5);
    shot("player-resumed-at-end");
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
    // The place goes out on its own once the page has gone.
    ASSERT_TRUE(waitUntil([] { return !bodies("add_continue_watching").empty(); }, 10000));
    const auto posts = bodies("add_continue_watching");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_LT(std::stoll(posts[0]["stop_time"].get<std::string>()), 7000);
}

TEST_F(PlayerWindowEdges, ASeekPastTheEndEndsTheTitleAndASeekAfterItShowsThatPlace) {
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "the Right key" : "a click at the far right of the bar");
        Result result = open(request(QStringLiteral("Show"), 0));
        ASSERT_TRUE(waitStarted());
        // The stand-in's source says it can seek once its download has gone far enough.
        auto *media = dynamic_cast<QtVideoController *>(player()->controller());
        ASSERT_TRUE(media);
        ASSERT_TRUE(waitUntil([&] { return position() >= 2000 && media->mediaPlayer().isSeekable(); }, 10000));
        if (byKey) pressKey(Qt::Key_Right);  // ten seconds on, past the end
        else clickBar(1.0);
        if (HasFatalFailure()) return;
        // Until it has landed, the seek shows a spinner, not a still picture with a pause icon.
        QQuickItem *spinner = item("seekSpinner");
        ASSERT_TRUE(spinner);
        EXPECT_TRUE(player()->seekPending());
        EXPECT_TRUE(spinner->isVisible());
        // The title ends as when played to its end: at once, not after seconds of a still picture.
        EXPECT_TRUE(waitUntil([&] { return player()->ended(); }, 2500))
            << position() << " of " << player()->liveDurationMs() << ", pending " << player()->seekPending();
        EXPECT_TRUE(waitUntil([&] { return !player()->seekPending() && !spinner->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return item("centerPlay")->property("finished").toBool(); }));
        // Another seek past the end, before the pipeline's own end message, leaves the title ended.
        pressKey(Qt::Key_Right);
        EXPECT_TRUE(player()->ended());
        settle(100);
        EXPECT_TRUE(player()->ended());
        EXPECT_TRUE(item("centerPlay")->property("finished").toBool());
        // After the end, a click on the bar shows the picture of that place.
        settle(300);
        clickBar(0.25);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(waitUntil([&] { return std::abs(shownFrameMs() - 2000) < 500; }, 5000)) << shownFrameMs();
        EXPECT_TRUE(waitUntil([&] { return !player()->seekPending(); }));
        EXPECT_FALSE(player()->ended());
        // The buttons and the time say where the player stands: paused at that place.
        EXPECT_TRUE(waitUntil([&] {
            return !item("centerPlay")->property("finished").toBool() && !item("centerPlay")->property("playing").toBool() &&
                   player()->positionText() == QStringLiteral("00:00:02");
        })) << player()->positionText().toStdString();
        EXPECT_GT(litShare(window->view.grabWindow()), 0.5);
        shot("player-seek-after-end");
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
        settle(200);
    }
}

TEST_F(PlayerWindowEdges, AShowsTrailerHasNoNextEpisode) {
    // The show page's trailer play carries the season's episodes of the show.
    PlayerModel model = request(QStringLiteral("Trailer"), 0);
    model.trailerUrl = mediaUrl(QStringLiteral("/media/video/480.mp4"));
    episodebyseasonmodel::Result first, second;
    first.id = 11;
    second.id = 12;
    second.description = QStringLiteral("Season 1, episode 2");
    second.video320 = mediaUrl(QStringLiteral("/media/video/320.mp4"));
    model.episodeId = 11;
    model.episodeList = QList<episodebyseasonmodel::Result>{first, second};
    Result result = open(model);
    ASSERT_TRUE(waitStarted());
    PlayerVideoState *page = player();
    // Past the point where an episode's countdown starts, then on to the end.
    ASSERT_TRUE(waitUntil([&] { return position() >= 3500; }, 10000));
    pressKey(Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return page->ended(); }, 5000));
    settle(1500);
    EXPECT_FALSE(page->countdownShown());
    EXPECT_FALSE(item("nextEpisodeCard")->isVisible());
    EXPECT_TRUE(page->nextEpisode().isEmpty());
    EXPECT_EQ(player(), page);
    EXPECT_FALSE(result->has_value());
}

TEST_F(PlayerWindowEdges, SubtitlesFollowThePositionAsItMoves) {
    Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))}};
    PlayerModel model = request(QStringLiteral("Show"), 0);
    model.videoUrl = mediaUrl(QStringLiteral("/media/long/480.mp4"));
    open(model);
    ASSERT_TRUE(waitUntil([&] { return player() != nullptr; }));
    PlayerVideoState *page = player();
    // The position as the player tells it, and when; between its tellings it runs on real time.
    QElapsedTimer wall;
    wall.start();
    qint64 told = -1, toldAt = 0;
    const QMetaObject::Connection ticks = QObject::connect(page, &PlayerVideoState::progressChanged, page, [&] {
        if (page->livePositionMs() == told) return;
        told = page->livePositionMs();
        toldAt = wall.elapsed();
    });
    // Each cue as it shows, with the player's position at that moment.
    QList<std::pair<qint64, QString>> shown;
    const QMetaObject::Connection cues = QObject::connect(page, &PlayerVideoState::changed, page, [&] {
        const QString text = page->subtitleText();
        if (text.isEmpty() || (!shown.isEmpty() && shown.last().second == text) || told < 0) return;
        const bool playing = page->controller() && page->controller()->isPlaying();
        shown.append({told + (playing ? wall.elapsed() - toldAt : 0), text});
    });
    ASSERT_TRUE(waitStarted());
    auto *overlay = item("subtitleOverlay");
    // The track's cues start every three seconds from 0.5 s.
    ASSERT_TRUE(waitUntil([&] { return position() >= 10000; }, 20000));
    QObject::disconnect(ticks);
    QObject::disconnect(cues);
    EXPECT_TRUE(overlay->isVisible());
    int checked = 0;
    for (const auto &[at, text] : shown) {
        if (at < 3000) continue;  // the track may still have been on its way at the first cue
        const qint64 start = 500 + qRound((at - 500) / 3000.0) * 3000;
        EXPECT_GE(at - start, -30) << text.toStdString() << " due at " << start << " shown at " << at;
        EXPECT_LE(at - start, 100) << text.toStdString() << " due at " << start << " shown at " << at;
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

TEST_F(PlayerWindowEdges, AfterTheCountdownPlaysOnTheShowPageOffersTheEpisodeLeft) {
    // Harbor Lights, opened as the navigation routines open a title.
    const auto route = Utils::detailsRoute(2, 0, 101, 2);
    ASSERT_TRUE(route.has_value());
    route->raiseHolderLoading();
    core::spawn(Navigator::instance().push(route->page, route->arguments), "test show page");
    const auto showPage = [] {
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<DetailPageState *>() : nullptr;
    };
    // The watch button plays the episode to resume, once the season's episodes are in.
    ASSERT_TRUE(waitUntil([&] {
        return showPage() && showPage()->viewState() != DetailPageState::ViewState::Loading && item("watchNowButton") &&
               item("watchNowButton")->isVisible() && !Holders::episode()->episodeList().isEmpty();
    }, 20000));
    QQuickItem *watch = item("watchNowButton");
    const QPointF centre = watch->mapToScene(QPointF(watch->width() / 2, watch->height() / 2));
    ASSERT_TRUE(QRectF(0, 0, window->view.width(), window->view.height()).contains(centre))
        << centre.x() << "," << centre.y();
    QTest::mouseClick(&window->view, Qt::LeftButton, {}, watch->mapToScene(QPointF(watch->width() / 2, watch->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return player() && player()->contentStarted(); }, 20000));
    const qint64 firstEpisode = player()->request().episodeId;
    const qint64 first = player()->request().currentEpiPos;
    // The countdown runs on to the next episode, which the viewer leaves part-way.
    ASSERT_TRUE(waitUntil([&] { return player()->request().currentEpiPos == first + 1 && player()->contentStarted(); }, 20000));
    const qint64 secondEpisode = player()->request().episodeId;
    EXPECT_NE(secondEpisode, firstEpisode);
    ASSERT_TRUE(waitUntil([&] { return position() >= 1500; }, 10000));
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return showPage() != nullptr; }, 10000));
    // The place goes out on its own once the page has gone.
    ASSERT_TRUE(waitUntil([] { return !bodies("add_continue_watching").empty(); }, 10000));
    const auto posts = bodies("add_continue_watching");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["episode_id"], std::to_string(secondEpisode));
    // The page that started the play shows where it ended.
    EXPECT_TRUE(waitUntil([&] {
        return showPage()->property("watchLabel").toString() ==
               QStringLiteral("Continue Watching Episode %1").arg(first + 2);
    }, 10000)) << showPage()->property("watchLabel").toString().toStdString();
    shot("show-after-countdown");
}

// Joining a window costs a video output a graphics context of its own: the window keeps its
// outputs, and a later play draws with the one an earlier play gave back, from a clean picture.
TEST_F(PlayerWindowControls, ASecondPlayDrawsWithTheOutputTheFirstGaveBackAndNoneOfItsPicture) {
    const auto surface = [&] { return window->find<VideoSurface>(QStringLiteral("playerVideoOutput")); };
    Result result = open(request(QStringLiteral("Video"), 0));
    ASSERT_TRUE(waitStarted());
    ASSERT_TRUE(surface() && surface()->output());
    QPointer<QQuickItem> output = surface()->output();
    auto *shown = output->property("videoSink").value<QVideoSink *>();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] { return shown->videoFrame().isValid(); }, 10000));

    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->window() == &window->view);
    EXPECT_EQ(output->parentItem()->objectName(), QStringLiteral("videoSurfacePark"));
    EXPECT_FALSE(output->parentItem()->isVisible());
    EXPECT_FALSE(shown->videoFrame().isValid());

    open(request(QStringLiteral("Video"), 0));
    ASSERT_TRUE(waitStarted());
    ASSERT_TRUE(surface());
    EXPECT_EQ(surface()->output(), output.data());
    ASSERT_TRUE(waitUntil([&] { return shown->videoFrame().isValid(); }, 10000));
    const QImage first = window->view.grabWindow();
    EXPECT_TRUE(waitUntil([&] { return changedShare(first, window->view.grabWindow()) > 0.01; }, 10000));
}

namespace {

// A downloaded title's playable copy: the stand-in's own clip, at once.
QCoro::Task<std::optional<QString>> standInCopy(QString, QString, QString, QObject *) {
    Holders::player()->setDecryptProgress(1.0);
    co_return QString::fromStdString(server().dataDir() + "/video/320.mp4");
}

}  // namespace

namespace {

// Online or offline, as a downloaded title is played either way.
class PlayerWindowDownload : public PlayerWindowEdges, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(PlayerWindowDownload, ADownloadedTitleShowsItsControlsWithItsFirstPicture) {
    PlayerVideoState::setPlaybackCopier(&standInCopy);
    if (GetParam()) goOffline();  // before any page: the holders the pages read are replaced
    Result result = open(request(QStringLiteral("Download"), 0));
    ASSERT_TRUE(waitUntil([&] { return sink() && item("playerLoadingView") && item("playerControlsSlot"); }, 10000));
    QQuickItem *loading = item("playerLoadingView");
    QQuickItem *controls = item("playerControlsSlot");
    // What the view shows with each new picture of the play.
    struct Seen {
        bool loading;
        bool controls;
    };
    QList<Seen> seen;
    qint64 last = -1;
    const QMetaObject::Connection watch =
        QObject::connect(sink(), &QVideoSink::videoFrameChanged, loading, [&](const QVideoFrame &frame) {
            if (!frame.isValid() || frame.startTime() == last) return;
            last = frame.startTime();
            seen.append({loading->isVisible(), controls->isVisible()});
        });
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(watch); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 6; }, 20000));
    for (qsizetype i = 0; i < seen.size(); ++i) {
        EXPECT_FALSE(seen[i].loading) << "picture " << i;
        EXPECT_TRUE(seen[i].controls) << "picture " << i;
    }
    shot(GetParam() ? "player-download-offline" : "player-download");
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Connectivity, PlayerWindowDownload, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "offline" : "online"); });

TEST_F(PlayerWindowControls, SwitchingQualityNeverShowsAnEarlierPicture) {
    open(request(QStringLiteral("Video"), 0));
    ASSERT_TRUE(waitStarted());
    auto *output = window->find<QQuickItem>(QStringLiteral("playerVideoOutput"));
    auto *sink = output->property("videoSink").value<QVideoSink *>();
    ASSERT_TRUE(sink);
    ASSERT_TRUE(waitUntil([&] { return position() >= 3000; }, 10000));
    // The start times of the pictures on screen, in the order shown.
    QList<qint64> shown;
    // The window keeps the output for later plays: the watch goes with this test.
    const QMetaObject::Connection watch = QObject::connect(sink, &QVideoSink::videoFrameChanged, output, [&](const QVideoFrame &frame) {
        if (frame.isValid()) shown.append(frame.startTime() / 1000);
    });
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(watch); });
    for (const auto &[label, path] : {std::pair{"480p", "/media/long/480.mp4"}, std::pair{"320p", "/media/long/320.mp4"}}) {
        SCOPED_TRACE(label);
        shown.clear();
        const qint64 chosenAt = position();
        core::spawn(state()->updateQualityUrl(QString::fromLatin1(label), mediaUrl(QString::fromLatin1(path))), "test quality");
        ASSERT_TRUE(waitUntil([&] { return Holders::player()->currentQuality() == QLatin1String(label); }, 20000));
        ASSERT_TRUE(waitUntil([&] { return position() >= chosenAt + 3000; }, 10000));
        ASSERT_GT(shown.size(), 24);
        // A picture a little late is no step back; one earlier than a picture already shown is.
        qint64 latest = shown.first();
        for (qsizetype i = 1; i < shown.size(); ++i) {
            EXPECT_GE(shown[i], latest - 150) << "picture " << i << " after " << latest;
            latest = std::max(latest, shown[i]);
        }
    }
}

// ---- Full screen and every way out ----------------------------------------------------------

namespace {

// The real player with a window manager in the X server, so that full screen really changes the
// window and the test can see whether its geometry comes back.
class PlayerWindowFullScreen : public PlayerWindowEdges {
protected:
    void SetUp() override {
        PlayerWindowEdges::SetUp();
        if (IsSkipped()) return;
        if (!wm.start(window->view)) GTEST_SKIP() << "needs a window manager (openbox)";
        normal = window->view.geometry();
        ASSERT_NE(normal, screen());
    }
    void TearDown() override {
        WebRouter::instance().reset();
        PlayerWindowEdges::TearDown();
    }
    // A show's first episode played from its last minute, a second one after it (premium and not
    // bought when `nextPaid`).
    PlayerModel lastMinuteOfAnEpisode(bool nextPaid) {
        PlayerModel model = request(QStringLiteral("Show"), 0);
        model.videoUrl = mediaUrl(QStringLiteral("/media/long/480.mp4"));
        model.stopTime = 14500;  // the last minute of the 75-second clip
        episodebyseasonmodel::Result first, second;
        first.id = 11;
        second.id = 12;
        if (nextPaid) second.isPremium = 1;
        second.video320 = mediaUrl(QStringLiteral("/media/long/320.mp4"));
        model.episodeId = 11;
        model.episodeList = QList<episodebyseasonmodel::Result>{first, second};
        return model;
    }
    // Plays `model` full screen and lets its countdown run out on `clock`; the page that played it
    // in `page`.
    void fullScreenUntilTheCountdownEnds(const PlayerModel &model, core::ManualClock &clock, Result &result,
                                         PlayerVideoState *&page) {
        result = open(model);
        ASSERT_TRUE(waitStarted());
        page = state();
        goFullScreen();
        ASSERT_TRUE(waitUntil([&] { return page->countdownShown(); }, 10000)) << position();
        clock.advance(5000ms);
        clock.advance(400ms);
    }
    QRect screen() const { return window->view.screen()->geometry(); }
    // The window manager has made the window cover the screen. Its position is not compared: while
    // the manager takes the frame away, the position Qt reports can stay offset by the frame's
    // width and title for good, with the window already covering the screen.
    bool fullScreen() const {
        return window->view.visibility() == QWindow::FullScreen && window->view.geometry().size() == screen().size();
    }
    bool asBefore() const { return window->view.geometry() == normal && window->view.visibility() != QWindow::FullScreen; }
    std::string where() const {
        const QRect g = window->view.geometry();
        return QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).toStdString();
    }
    void clickItem(const char *name) {
        QTest::mouseMove(&window->view, QPoint(window->view.width() / 2, window->view.height() / 2));
        QQuickItem *target = item(name);
        ASSERT_TRUE(target);
        ASSERT_TRUE(waitUntil([&] { return target->isVisible() && item("playerControls")->opacity() == 1.0; }));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window->view, Qt::LeftButton, {}, centre.toPoint());
    }
    void goFullScreen() {
        pressKey(Qt::Key_F);
        ASSERT_TRUE(waitUntil([&] { return fullScreen(); })) << where();
    }

    testsupport::WindowManager wm;
    QRect normal;
};

}  // namespace

TEST_F(PlayerWindowFullScreen, FullScreenTogglesByKeyAndDoubleClickAndEscapeLeavesIt) {
    Result result = open(request(QStringLiteral("Show"), 0));
    ASSERT_TRUE(waitStarted());
    goFullScreen();
    pressKey(Qt::Key_Escape);  // leaves full screen, not the player
    EXPECT_TRUE(waitUntil([&] { return asBefore(); })) << where();
    settle(200);
    EXPECT_FALSE(result->has_value());
    // A double click in the middle third of the picture, beside the play button.
    QTest::mouseDClick(&window->view, Qt::LeftButton, {}, QPoint(window->view.width() / 2, window->view.height() / 3));
    EXPECT_TRUE(waitUntil([&] { return fullScreen(); })) << where();
    pressKey(Qt::Key_F);
    EXPECT_TRUE(waitUntil([&] { return asBefore(); })) << where();
    EXPECT_FALSE(result->has_value());
    pressKey(Qt::Key_Escape);  // now the player goes
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
}

TEST_F(PlayerWindowFullScreen, LeavingByItsButtonsGivesTheWindowBackAsItWas) {
    struct Way {
        const char *button;
        QVariant result;
    };
    const Way ways[] = {{"playerBack", true}, {"playerComments", QVariantMap{{QStringLiteral("openComments"), true}}}};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.button);
        Result result = open(request(QStringLiteral("Video"), 0));
        ASSERT_TRUE(waitStarted());
        ASSERT_TRUE(waitUntil([&] { return position() >= 500; }, 10000));
        goFullScreen();
        clickItem(way.button);
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
        EXPECT_EQ(**result, way.result);
        EXPECT_TRUE(waitUntil([&] { return asBefore(); })) << where();
        EXPECT_EQ(Navigator::instance().current().name, QStringLiteral("Base"));
    }
}

TEST_F(PlayerWindowFullScreen, TheNextEpisodeStaysFullScreenAndLeavingItGivesTheWindowBack) {
    core::ManualClock clock;
    const auto restore = installManualClock(clock);
    Result result;
    PlayerVideoState *page = nullptr;
    ASSERT_NO_FATAL_FAILURE(fullScreenUntilTheCountdownEnds(lastMinuteOfAnEpisode(false), clock, result, page));
    ASSERT_TRUE(waitUntil([&] { return player() && player() != page && player()->contentStarted(); }, 20000));
    settle(300);
    EXPECT_TRUE(fullScreen()) << where();
    clickItem("playerBack");
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return asBefore(); })) << where();
}

// A play that ends by itself: the countdown runs out on an episode whose next one the viewer may
// not watch, the plans open, and the player leaves full screen as it goes.
TEST_F(PlayerWindowFullScreen, APlayThatEndsByItselfGivesTheWindowBack) {
    testsupport::StubPages plans(QStringList{QStringLiteral("Subscription"), QStringLiteral("MySubscribedPlan")});
    Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    core::ManualClock clock;
    const auto restore = installManualClock(clock);
    Result result;
    PlayerVideoState *page = nullptr;
    ASSERT_NO_FATAL_FAILURE(fullScreenUntilTheCountdownEnds(lastMinuteOfAnEpisode(true), clock, result, page));
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
    EXPECT_TRUE(plans.openedNames().contains(QStringLiteral("Subscription")));
    EXPECT_TRUE(waitUntil([&] { return asBefore(); })) << where();
}

// A link that arrives during a play: the title's page opens over the player (the desktop layout)
// or in its place (the browser layout). Either way the play ends as Back ends it.
TEST_F(PlayerWindowFullScreen, ALinkDuringAPlayEndsItAsBackDoes) {
    struct Case {
        bool browser;
        bool ended;  // the title has played to its end: its place is the end, not 0
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        const bool browser = c.browser;
        SCOPED_TRACE(std::string(browser ? "browser layout" : "desktop layout") + (c.ended ? ", ended" : ""));
        server().reset();
        Constant::userID = QStringLiteral("1");  // as signed in again after the reset
        if (browser) WebRouter::instance().enable(QStringLiteral("/"));
        PlayerModel model = request(QStringLiteral("Video"));
        if (!c.ended) model.videoUrl = mediaUrl(QStringLiteral("/media/long/480.mp4"));
        Result result = open(model);
        ASSERT_TRUE(waitStarted());
        QPointer<PlayerVideoState> playing = state();
        ASSERT_TRUE(waitUntil([&] { return position() >= 1500; }, 10000));
        goFullScreen();
        if (c.ended) ASSERT_TRUE(waitUntil([&] { return playing->ended(); }, 15000));

        DeepLinks links;
        core::spawn(links.handle(QStringLiteral("velmora://open/details/1/3/7")), "test link");
        const QString titlePage = browser ? QStringLiteral("WebContentVideoDetails") : QStringLiteral("ContentVideoDetails");
        ASSERT_TRUE(waitUntil([&] { return Navigator::instance().current().name == titlePage; }, 10000));
        // Nothing plays on out of sight, from the moment the page is there.
        EXPECT_TRUE(!playing || !playing->controller() || !playing->controller()->isPlaying());
        EXPECT_TRUE(waitUntil([&] { return slotRequests(2) == 1 && server().requestCount("add_continue_watching") == 1; }, 10000))
            << slotRequests(2) << " " << server().requestCount("add_continue_watching");
        const auto posts = bodies("add_continue_watching");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_GE(std::stoll(posts[0]["stop_time"].get<std::string>()), c.ended ? 7000 : 1000);
        EXPECT_TRUE(waitUntil([&] { return asBefore(); })) << where();
        // The player is gone from under the title's page, which Back leaves as usual.
        EXPECT_TRUE(waitUntil([&] { return playing.isNull(); }, 10000));
        EXPECT_EQ(Navigator::instance().current().name, titlePage);
        const QList<RouteInfo> routes = Navigator::instance().routes();
        EXPECT_TRUE(std::none_of(routes.begin(), routes.end(), [](const RouteInfo &r) { return r.name == QLatin1String("PlayerVideo"); }));
        Navigator::instance().reset();
        WebRouter::instance().reset();
        core::spawn(Navigator::instance().push(QStringLiteral("Base")), "test base page");
        settle(100);
    }
}
