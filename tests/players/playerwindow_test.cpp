// The player in a real window (X server): frames are drawn, so pixels can be compared. Run
// under Xvfb by the "players.window" test (both suites); skipped on the offscreen platform.
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QImage>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest/QTest>

#include "core/clock.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "players/qtvideocontroller.h"
#include "utils/constant.h"
#include "support.h"
#include "utils/navigator.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace {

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

// The share of pixels of the middle of the window that differ between two captures.
double changedShare(const QImage &a, const QImage &b) {
    const QRect area(a.width() / 4, a.height() / 4, a.width() / 2, a.height() / 2);
    int changed = 0;
    int total = 0;
    for (int y = area.top(); y < area.bottom(); y += 4) {
        for (int x = area.left(); x < area.right(); x += 4) {
            ++total;
            changed += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return total ? double(changed) / total : 0;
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
    QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&](const QVideoFrame &frame) {
        if (frame.isValid() && firstFrameTime < 0) firstFrameTime = frame.startTime();
    });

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
    // The new stream takes over where the old one was when the viewer chose.
    qint64 atSwitch = -1;
    ASSERT_TRUE(waitUntil([&] {
        if (Holders::player()->currentQuality() != QLatin1String("480p")) return false;
        atSwitch = position();
        return true;
    }, 20000));
    EXPECT_LT(std::abs(atSwitch - chosenAt), 1000) << atSwitch << " " << chosenAt;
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
    core::Clock::install(&clock);
    // The pages go before the clock their timers run on.
    const auto restore = qScopeGuard([] {
        Navigator::instance().reset();
        settle(50);
        core::Clock::install(nullptr);
    });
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
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }, 10000));
    ASSERT_TRUE(waitStarted());
    EXPECT_EQ(state()->request().episodeId, 12);
    EXPECT_EQ(state()->request().currentEpiPos, 1);
    EXPECT_TRUE(waitUntil([&] { return position() >= 2000; }, 3000)) << position();
}
