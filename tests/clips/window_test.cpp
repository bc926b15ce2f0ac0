// The clips feed in a real window (X server) with real players: frames are drawn, so pixels
// can be compared. Run under Xvfb by the "clips.window" test; skipped on the offscreen platform.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QtTest/QTest>

#include "pages/clips/shortsplayerstate.h"
#include "players/playervideostate.h"
#include "players/videocontroller.h"
#include "support.h"
#include "utils/navigator.h"

using namespace std::chrono_literals;

namespace clipstest {
namespace {

class ClipsWindow : public FeedFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        FeedFixture::SetUp();
        ASSERT_TRUE(server().prepareVideos());
        PlayerVideoState::setControllerFactory({});  // the real player
        window->view.show();
    }
    // Lets the app clock follow real time for `ms`.
    void run(int ms) {
        for (int i = 0; i < ms / 20; ++i) {
            QTest::qWait(20);
            clock.advance(20ms);
        }
    }
};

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

TEST_F(ClipsWindow, TheFeedPlaysTheRequestedClipAndMovingDownPlaysTheNextAndPausesThePrevious) {
    openClips(205);
    ASSERT_TRUE(waitUntil([this] {
        clock.advance(20ms);
        return clips()->firstLoadDone() && clips()->players().isReady(0) && clips()->players().player(0)->isPlaying();
    }, 20000));
    run(1500);
    const QImage first = window->view.grabWindow();
    run(600);
    const QImage second = window->view.grabWindow();
    first.save(QDir::temp().filePath(QStringLiteral("velmora-clips-first.png")));
    EXPECT_GT(changedShare(first, second), 0.01) << "the clip in view moves";

    VideoController *previous = clips()->players().player(0);
    QTest::keyClick(&window->view, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([this] {
        clock.advance(20ms);
        return clips()->current() == 1;
    }, 5000));
    ASSERT_TRUE(waitUntil([this] {
        clock.advance(20ms);
        VideoController *next = clips()->players().player(1);
        return next && next->isPlaying();
    }, 20000));
    ASSERT_TRUE(waitUntil([&] { return !previous->isPlaying(); }));
    EXPECT_LE(alivePlayers(), 9);
}

}  // namespace
}  // namespace clipstest
