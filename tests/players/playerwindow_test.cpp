// The player in a real window (X server): frames are drawn, so pixels can be compared. Run
// under Xvfb by the "players.window" test; skipped on the offscreen platform.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest/QTest>

#include "core/task.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "utils/constant.h"
#include "support.h"
#include "utils/navigator.h"

using namespace playertest;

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

    QTest::qWait(500);
    const QImage first = window->view.grabWindow();
    QTest::qWait(500);
    const QImage second = window->view.grabWindow();
    first.save(QDir::temp().filePath(QStringLiteral("velmora-player-first.png")));
    EXPECT_GT(changedShare(first, second), 0.01);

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
