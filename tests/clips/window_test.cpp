// The clips feed in a real window (X server) with real players: frames are drawn, so pixels
// can be compared. Run under Xvfb by the "clips.window" test; skipped on the offscreen platform.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest/QTest>

#include "pages/clips/episodeplayerstate.h"
#include "pages/clips/shortsplayerstate.h"
#include "pages/clips/webclipsepisodesstate.h"
#include "players/playervideostate.h"
#include "players/videocontroller.h"
#include "provider/clipsprovider.h"
#include "provider/holders.h"
#include "routes/webrouter.h"
#include "common/viewerinput.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/sharedpre.h"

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

TEST_F(ClipsWindow, AFreeViewerSeesTheOfferOnALockedEpisodeAndItNeverPlays) {
    Constant::userID.reset();
    openEpisodes(201);
    ASSERT_TRUE(waitUntil([this] {
        clock.advance(20ms);
        return episodes()->players().isReady(0) && episodes()->players().player(0)->isPlaying();
    }, 20000));
    run(1000);
    window->view.grabWindow().save(QDir::temp().filePath(QStringLiteral("velmora-episodes-free.png")));

    // The sheet of all episodes, then the second season, whose episodes need a plan.
    ClipsEpisodesState *feed = episodes();
    QQuickItem *all = inPage(0, QStringLiteral("episodeAll"));
    ASSERT_TRUE(all);
    QMetaObject::invokeMethod(all, "clicked");
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QLatin1String("ClipsEpisodesSheet"); }));
    run(800);
    window->view.grabWindow().save(QDir::temp().filePath(QStringLiteral("velmora-episodes-sheet.png")));
    EXPECT_TRUE(Holders::clips()->dialogOpen());
    QQuickItem *sheet = Navigator::instance().currentPage();
    feed->seasonChange(1, sheet);
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(20ms);
        return Navigator::instance().current().name == QLatin1String("ClipsEpisodes") && feed->players().isReady(0) &&
               feed->checkPremium(0);
    }, 20000));
    run(1500);
    EXPECT_FALSE(Holders::clips()->dialogOpen());
    EXPECT_FALSE(feed->players().player(0)->isPlaying());
    ASSERT_TRUE(waitUntil([this] { return inPage(0, QStringLiteral("episodeOffer")) && inPage(0, QStringLiteral("episodeOffer"))->isVisible(); }));
    window->view.grabWindow().save(QDir::temp().filePath(QStringLiteral("velmora-episodes-locked.png")));
}

// The browser-layout episode page with the real player, on a machine without a sound device
// (every audio sink fails to open): the episode in view plays its picture, silently.
TEST_F(ClipsWindow, TheBrowserLayoutEpisodePlaysItsPictureWithoutASoundDevice) {
    SharedPre().save(QStringLiteral("userid"), QStringLiteral("1"));
    const auto restore = qScopeGuard([] {
        WebRouter::instance().reset();
        SharedPre().remove(QStringLiteral("userid"));
    });
    Holders::clips()->setEpiLoading();
    WebRouter::instance().enable(QStringLiteral("/episodes/8/1/201/2"));
    WebRouter::instance().start();
    const auto page = [] {
        QQuickItem *current = Navigator::instance().currentPage();
        return current ? current->findChild<WebClipsEpisodesState *>() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(20ms);
        return page() && page()->count() > 0 && page()->players().isReady(0) &&
               page()->players().player(0)->isPlaying();
    }, 20000));
    // A player that breaks down is made again: always ask for the item's player of now.
    const auto player = [&] { return page()->players().player(0); };
    // The pager may make its pages again: each look finds the first one afresh.
    const auto inFirst = [&](const QString &name) -> QQuickItem * {
        QQuickItem *pager = testsupport::findItem(window->view.rootObject(), QStringLiteral("webEpisodesPager"));
        QQuickItem *first = nullptr;
        if (pager) QMetaObject::invokeMethod(pager, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
        return first ? testsupport::findItem(first, name) : nullptr;
    };
    int frames = 0;
    // The sink outlives the test: counting stops with this object, before `frames` goes.
    QObject counting;
    QPointer<QVideoSink> counted;
    const auto countFrames = [&] {
        QQuickItem *output = inFirst(QStringLiteral("webEpisodeVideo"));
        auto *sink = output ? output->property("videoSink").value<QVideoSink *>() : nullptr;
        if (!sink || sink == counted) return;
        counted = sink;
        QObject::connect(sink, &QVideoSink::videoFrameChanged, &counting, [&frames](const QVideoFrame &frame) { frames += frame.isValid(); });
    };
    // It plays. The video output of a busy machine may give up at a fresh start and say so with a
    // retry, never a black picture that stays: the viewer's click on it must then bring moving
    // frames. A player that never plays (one that waits for a sound device) fails here.
    const auto failureShown = [&] {
        QQuickItem *failure = inFirst(QStringLiteral("feedItemFailure"));
        return failure && failure->isVisible();
    };
    const auto plays = [&] { return frames >= 10 && player() && player()->position() >= 1s; };
    for (int retries = 0;; ++retries) {
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(20ms);
            countFrames();
            return plays() || failureShown();
        }, 60000)) << frames << " ready " << page()->players().isReady(0) << " playing "
                   << (player() && player()->isPlaying()) << " at " << (player() ? player()->position().count() : -1);
        if (plays()) break;
        window->view.grabWindow().save(QDir::temp().filePath(QStringLiteral("velmora-web-episode-failed.png")));
        ASSERT_LT(retries, 2) << "the episode failed at every start: " << (player() ? player()->errorText().toStdString() : "");
        EXPECT_TRUE(page()->players().failed(0));
        QQuickItem *retry = inFirst(QStringLiteral("feedItemRetry"));
        ASSERT_TRUE(retry && retry->isVisible());
        testsupport::click(retry);
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(20ms);
            return !failureShown();
        }, 10000)) << "the retry was not taken";
    }
    ASSERT_TRUE(plays());
    EXPECT_EQ(player()->errorText(), QString());
    const QImage shot = window->view.grabWindow();
    shot.save(QDir::temp().filePath(QStringLiteral("velmora-web-episode.png")));
    EXPECT_TRUE(waitUntil([&] {
        clock.advance(20ms);
        return changedShare(shot, window->view.grabWindow()) > 0.005;
    }, 10000)) << "the picture moves";
}

}  // namespace
}  // namespace clipstest
