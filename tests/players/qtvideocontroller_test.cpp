#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest/QTest>

#include "core/task.h"
#include "players/qtvideocontroller.h"
#include "support.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace {

// Frames delivered to a sink: how many, and the start time of the first (microseconds).
struct FrameLog {
    QVideoSink sink;
    int frames = 0;
    // Negative means no start time is known yet; zero can't serve as the marker because a clip
    // played from its beginning starts there.
    qint64 firstStart = -1;
    FrameLog() {
        // The sink is also the context object, so the connection ends with it and the captured
        // this stays valid for as long as the slot can run.
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [this](const QVideoFrame &frame) {
            if (!frame.isValid()) return;
            // Qt reports an unknown start time as -1, in which case the field stays open for the
            // next valid frame.
            if (firstStart < 0) firstStart = frame.startTime();
            ++frames;
        });
    }
};

QUrl media(const char *path) { return QUrl(mediaUrl(QString::fromUtf8(path))); }

}  // namespace

TEST(QtVideoController, AClipStartsAtItsSeekPositionWithoutAnAudioDevice) {
    server().prepareVideos();
    QtVideoController player(media("/media/video/320.mp4"));
    FrameLog log;
    player.setVideoSink(&log.sink);
    core::runTask(player.initialize(), 30s);
    EXPECT_TRUE(player.isInitialized());
    core::runTask(player.seekTo(2000ms));
    core::runTask(player.play());
    ASSERT_TRUE(waitUntil([&] { return log.frames >= 5; }, 15000));
    // Start times are in microseconds: the target is 2,000,000 and 50,000 of slack lets a frame
    // from 1,950,000 on pass, while a play from the beginning would give about 0.
    EXPECT_GE(log.firstStart, 2000 * 1000 - 50 * 1000);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.duration(), 8s);
    EXPECT_EQ(player.size(), QSize(568, 320));
}

TEST(QtVideoController, AnHlsStreamReportsItsDurationAndAdvances) {
    server().prepareVideos();
    QtVideoController player(media("/media/hls/index.m3u8"));
    FrameLog log;
    player.setVideoSink(&log.sink);
    core::runTask(player.initialize(), 30s);
    core::runTask(player.play());
    ASSERT_TRUE(waitUntil([&] { return player.duration() > 0us && player.position() > 500ms; }, 15000));
    EXPECT_NEAR(double(std::chrono::duration_cast<std::chrono::milliseconds>(player.duration()).count()), 8000, 500);
    EXPECT_GT(log.frames, 0);
}

TEST(QtVideoController, AMissingStreamFailsItsInitialisation) {
    QtVideoController player(media("/media/video/999.mp4"));
    EXPECT_THROW(core::runTask(player.initialize(), 30s), VideoError);
    EXPECT_FALSE(player.isInitialized());
}

TEST(QtVideoController, ReleasingThePlayerEndsAWaitingInitialisation) {
    auto player = std::make_unique<QtVideoController>(media("/media/video/320.mp4"));
    // Empty while initialize is pending, then true if it finished or false if it threw VideoError.
    // Shared ownership lets the coroutine write here whatever the lifetime of the test body.
    auto waiting = std::make_shared<std::optional<bool>>();
    // Pointer and result are parameters, not captures: the lambda object dies at the end of this
    // statement, while parameters are kept in the coroutine's frame.
    core::spawn([](QtVideoController *p, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
        try {
            co_await p->initialize();
            *out = true;
        } catch (const VideoError &) {
            *out = false;
        }
    }(player.get(), waiting), "test initialise");
    // From here p dangles in the coroutine, which is why neither branch after the co_await touches
    // it.
    player.reset();
    ASSERT_TRUE(waitUntil([&] { return waiting->has_value(); }));
    EXPECT_EQ(**waiting, false);
}

TEST(QtVideoController, APlayToTheEndEndsWithoutAnErrorAndPlaysAgainFromASeek) {
    server().prepareVideos();
    QtVideoController player(media("/media/video/320.mp4"));
    FrameLog log;
    player.setVideoSink(&log.sink);
    core::runTask(player.initialize(), 30s);
    // The clip lasts 8 s, so starting at 6.5 s leaves about 1.5 s to play until the end.
    core::runTask(player.seekTo(6500ms), 30s);
    core::runTask(player.play(), 30s);
    // An error also ends the wait, so a failure shows up at the next check instead of after 20
    // seconds.
    ASSERT_TRUE(waitUntil([&] { return player.mediaPlayer().mediaStatus() == QMediaPlayer::EndOfMedia || !player.errorText().isEmpty(); }, 20000));
    EXPECT_EQ(player.errorText(), QString());
    // The log keeps counting across the replay, so new frames are measured against this number:
    // with 40 here, the wait below needs 46.
    const int framesAtEnd = log.frames;
    core::runTask(player.seekTo(6000ms), 30s);
    core::runTask(player.play(), 30s);
    ASSERT_TRUE(waitUntil([&] { return log.frames > framesAtEnd + 5 || !player.errorText().isEmpty(); }, 20000));
    EXPECT_EQ(player.errorText(), QString());
}
