#include <QDir>
#include <functional>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "core/clock.h"
#include "core/errors.h"
#include "core/task.h"
#include "downloads/playbackcopy.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "common/shownwords.h"
#include "common/stubpages.h"
#include "common/viewerinput.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "utils/translations.h"
#include "webservice/httpclient.h"

using namespace playertest;
using namespace std::chrono_literals;

namespace {

// The derived fixtures below build on this one. It adds play(), which opens a request and waits
// for it to run, and short readers for the holder and the current route, so tests can look at the
// page from outside as well as through state().
class PlayerControls : public ClockedPlayerFixture {
protected:
    // A free show, playing, on the fake player.
    void play(PlayerModel model = request(QStringLiteral("Show"), 0)) {
        result = open(model);
        // A failed ASSERT returns from this helper and not from the test, so the lines after
        // play() still run in that case.
        ASSERT_TRUE(waitPlaying());
    }
    static PlayerProvider *holder() { return Holders::player(); }
    QString routeName() const { return Navigator::instance().current().name; }
    QVariant routeArg(const char *name) const {
        // The arguments a route was opened with are read back as properties of its page. With no
        // page this gives an invalid QVariant, so a comparison fails instead of dereferencing
        // null.
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->property(name) : QVariant();
    }
};

}  // namespace

// Whole seconds are cut off, not rounded: 1999 ms reads 00:00:01, and 500 ms counts as zero and so
// reads as live. 3723 s is 1 h, 2 min and 3 s. Hours have a minimum width but no upper limit, as
// 123 h shows.
TEST(PlayerTimes, HoursAreAtLeastTwoDigitsAndUnderASecondReadsLive) {
    const std::pair<std::chrono::microseconds, const char *> cases[] = {
        {0s, "🔴 Live"},          {500ms, "🔴 Live"},       {5s, "00:00:05"},          {3723s, "01:02:03"},
        {65min, "01:05:00"},     {90min, "01:30:00"},     {10h, "10:00:00"},         {123h, "123:00:00"},
        {1999ms, "00:00:01"}};
    for (const auto &[duration, text] : cases)
        EXPECT_EQ(PlayerVideoState::duration2String(duration), QString::fromUtf8(text)) << duration.count();
}

// The bare formatter turns anything under a second into the live text, so the page has to tell a
// starting video from a live stream by the request's isLive and not by the position.
TEST_F(PlayerControls, AVideoReadsItsTimeInItsFirstSecondAndALiveStreamReadsLive) {
    play();
    EXPECT_EQ(state()->positionText(), QStringLiteral("00:00:00"));
    clock.advance(1000ms);
    EXPECT_EQ(state()->durationText(), QStringLiteral("00:01:15"));

    // The first page has to be gone and a base page back in place before the second play, so that
    // it opens over a page just as the first one did.
    Navigator::instance().reset();
    settle(50);
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "base");
    PlayerModel live = request(QStringLiteral("Show"), 0);
    live.isLive = true;
    play(live);
    EXPECT_EQ(state()->positionText(), QStringLiteral("🔴 Live"));
    // The position has moved to 5 s and the tap is on the forward half, so an ordinary video would
    // seek here. A live stream has to leave the seek list empty.
    controller()->tick(5s);
    state()->doubleTapAt(900, 1000);
    EXPECT_TRUE(controller()->seeks.isEmpty());
}

// Each tap in a run adds ten seconds more than the one before: from 60 s the first goes to 70 s,
// and the second jumps 20 s further to 90 s. The popup shows the size of the latest jump, not the
// sum of the run.
TEST_F(PlayerControls, DoubleTapsOnOneHalfJumpFurtherEachTimeUntilTheyRest) {
    play();
    // The fake's own length reads 00:01:15 in the test above. The second tap lands at 90 s, so the
    // video has to be longer than that.
    controller()->dur = 600s;
    controller()->tick(60s);
    state()->doubleTapAt(900, 1000);
    EXPECT_EQ(controller()->seeks.last(), 70000);
    EXPECT_TRUE(holder()->showSeekPopup());
    EXPECT_TRUE(holder()->seekForward());
    EXPECT_EQ(holder()->seekText(), QStringLiteral("+10"));

    state()->doubleTapAt(900, 1000);
    EXPECT_EQ(controller()->seeks.last(), 90000);
    EXPECT_EQ(holder()->seekText(), QStringLiteral("+20"));
    clock.advance(1000ms);
    EXPECT_FALSE(holder()->showSeekPopup());
    // The popup and the run end at different times: the popup is gone one second after the last
    // tap, while the tap count lasts until two seconds. A tap between the two would still belong
    // to the run.
    EXPECT_EQ(state()->forwardTaps(), 2);
    clock.advance(1000ms);
    EXPECT_EQ(state()->forwardTaps(), 0);

    // The first argument is the tap's x and the second the width, so 100 of 1000 is the backward
    // half. The run has rested, so the jump is a plain 10 s, from 90 s back to 80 s.
    state()->doubleTapAt(100, 1000);
    EXPECT_EQ(controller()->seeks.last(), 80000);
    EXPECT_FALSE(holder()->seekForward());
    EXPECT_EQ(holder()->seekText(), QStringLiteral("-10"));

    // Once ended, double taps do nothing.
    controller()->tick(600s);
    // The list still holds the earlier seeks, so the check is that its length stays the same and
    // not that it is empty.
    const auto seeks = controller()->seeks.size();
    state()->doubleTapAt(900, 1000);
    EXPECT_EQ(controller()->seeks.size(), seeks);
}

TEST_F(PlayerControls, TheForwardButtonHidesTheControlsAndSeeksOnce) {
    play();
    controller()->tick(30s);
    ASSERT_TRUE(state()->showControls());
    state()->seekForwardPressed();
    EXPECT_FALSE(state()->showControls());
    // Comparing the whole list, not just its last entry, proves that one press makes exactly one
    // seek, from 30 s to 40 s.
    EXPECT_EQ(controller()->seeks, QList<qint64>{40000});
    EXPECT_EQ(holder()->seekText(), QStringLiteral("+10"));
}

TEST_F(PlayerControls, ControlsHideAfterThreeSecondsAndATapBringsThemBack) {
    play();
    clock.advance(3000ms);
    EXPECT_FALSE(state()->showControls());
    state()->toggleControls();
    EXPECT_TRUE(state()->showControls());
    // Showing the controls starts a fresh three seconds: they are still there at 2999 ms and gone
    // one millisecond later. Time from before the tap doesn't count.
    clock.advance(2999ms);
    EXPECT_TRUE(state()->showControls());
    clock.advance(1ms);
    EXPECT_FALSE(state()->showControls());
    // The hide timer also runs while paused.
    state()->centrePlayPressed();
    EXPECT_FALSE(controller()->playing);
    EXPECT_TRUE(state()->showControls());
    // The first toggle hides the controls that the pause brought up and the second shows them
    // again, so the three seconds run from a showing made while paused.
    state()->toggleControls();
    state()->toggleControls();
    clock.advance(3000ms);
    EXPECT_FALSE(state()->showControls());
}

// The arguments are x, width and vertical movement, with down positive. 100 points take the volume
// from 1.0 to 0.5, so 200 points cover the whole range. Results are held within 0 and 1: 150
// points up from 0.5 would give 1.25 and ends at 1.0.
TEST_F(PlayerControls, DragsAndTheWheelChangeVolumeOnTheRightAndBrightnessOnTheLeft) {
    play();
    ASSERT_DOUBLE_EQ(holder()->volume(), 1.0);  // the system volume, read at the start
    state()->verticalDragUpdate(800, 1000, 100);  // 100 points down
    EXPECT_NEAR(holder()->volume(), 0.5, 1e-9);
    EXPECT_TRUE(holder()->showVolumeBar());
    state()->verticalDragUpdate(800, 1000, -150);
    EXPECT_DOUBLE_EQ(holder()->volume(), 1.0);
    // An x of 500 in a width of 1000 is the exact middle, and it counts as the right half. 400
    // points down would take the volume to -1, so it stops at 0, which also marks the player as
    // muted and reaches the controller.
    state()->verticalDragUpdate(500, 1000, 400);
    EXPECT_DOUBLE_EQ(holder()->volume(), 0.0);
    EXPECT_TRUE(holder()->isMuted());
    EXPECT_EQ(controller()->volume, 0.0);

    EXPECT_DOUBLE_EQ(state()->dimLevel(), 0.0);  // the picture is untouched until a gesture sets it
    state()->wheelAt(100, 1000, 120);             // one notch up on the left half
    EXPECT_NEAR(holder()->brightness(), 0.55, 1e-9);
    EXPECT_TRUE(holder()->showBrightnessBar());
    EXPECT_GT(state()->dimLevel(), 0.0);

    // Ending the drag lets both bars go after one second, the brightness bar included, although
    // the wheel and not a drag brought that one up.
    state()->verticalDragEnd();
    clock.advance(999ms);
    EXPECT_TRUE(holder()->showVolumeBar());
    clock.advance(1ms);
    EXPECT_FALSE(holder()->showVolumeBar());
    EXPECT_FALSE(holder()->showBrightnessBar());
}

// Right to left the player reads from the right: the bar fills from the right edge and a click
// seeks by its distance from there, back 10 s stands right of forward 10 s, the brightness bar
// and its wheel half lead at the right.
TEST_F(PlayerControls, TheControlsReadFromTheStartEdgeInBothDirections) {
    play();
    controller()->dur = 600s;
    controller()->tick(150s);
    // Translations is shared by the whole process, so the language has to go back to English
    // however this test ends. A destructor does that even when an ASSERT returns early.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    struct Case {
        const char *language;
        bool rtl;
    };
    for (const Case &c : {Case{"en", false}, Case{"ar", true}}) {
        SCOPED_TRACE(c.language);
        Translations::instance().setLanguage(QLatin1String(c.language));
        // The bars and buttons are measured below, so the controls have to be up and laid out
        // again after the language change before any rectangle is read.
        if (!state()->showControls()) state()->toggleControls();
        settle(50);
        QQuickItem *page = Navigator::instance().currentPage();
        // Rectangles are taken in scene coordinates, so a mirrored parent counts as well as a
        // mirrored item. A missing item gives an empty rectangle, which for the two seek buttons
        // stops the test just below.
        const auto rect = [&](const char *name) {
            QQuickItem *item = testsupport::findItem(page, QLatin1String(name));
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        const qreal middle = page->width() / 2;
        const QRectF back = rect("seekBackward"), forward = rect("seekForward");
        ASSERT_FALSE(back.isEmpty() || forward.isEmpty());
        // Comparing the outcome with c.rtl checks both directions in one line: back has to be
        // right of forward in Arabic and must not be in English. The two bars are checked against
        // the middle of the page in the same way.
        EXPECT_EQ(back.center().x() > forward.center().x(), c.rtl);
        EXPECT_EQ(rect("brightnessBar").center().x() > middle, c.rtl);
        EXPECT_EQ(rect("volumeBar").center().x() < middle, c.rtl);

        // A quarter played: the fill starts at the reading start.
        QQuickItem *bar = testsupport::findItem(page, QStringLiteral("playerProgress"));
        ASSERT_TRUE(bar);
        const QRectF played = rect("playerProgressPlayed");
        const QRectF track = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        // 150 s of 600 s is a quarter, so the fill is a quarter of the track wide in both
        // languages. Only the edge it is anchored to changes.
        EXPECT_NEAR(played.width(), track.width() / 4, 1.0);
        if (c.rtl) EXPECT_NEAR(played.right(), track.right(), 1.0);
        else EXPECT_NEAR(played.left(), track.left(), 1.0);

        // Three quarters from the reading start is three quarters of the running time.
        const qreal along = 0.75 * bar->width();
        // The click position is in the bar's own coordinates, which run from the left in both
        // languages. On a bar 400 wide, along is 300, so the English click is at x 300 and the
        // Arabic one at x 100; both mean 450 s of 600 s.
        testsupport::click(bar, QPointF(c.rtl ? bar->width() - along : along, bar->height() / 2));
        ASSERT_FALSE(controller()->seeks.isEmpty());
        // The tolerance of 2 s is one three-hundredth of the bar, which leaves room for the click
        // landing on a whole point.
        EXPECT_NEAR(double(controller()->seeks.last()), 450000.0, 2000.0);
        // Puts the position back to a quarter, since the next language measures the fill again.
        controller()->tick(150s);
    }
}

TEST_F(PlayerControls, MutingKeepsTheLevelToComeBackTo) {
    play();
    // Lowers the volume from full first, so that coming back to this level can be told apart from
    // coming back to 1.0.
    state()->verticalDragUpdate(800, 1000, 60);
    const double level = holder()->volume();
    state()->updateMuteStatus(true);
    EXPECT_TRUE(holder()->isMuted());
    EXPECT_DOUBLE_EQ(holder()->volume(), 0.0);
    // While muted the volume itself is 0, and the level to return to is kept apart in lastVolume.
    // Without that second value unmuting would have nothing to restore.
    EXPECT_DOUBLE_EQ(holder()->lastVolume(), level);
    state()->updateMuteStatus(false);
    EXPECT_FALSE(holder()->isMuted());
    EXPECT_DOUBLE_EQ(holder()->volume(), level);
    EXPECT_DOUBLE_EQ(controller()->volume, level);
}

TEST_F(PlayerControls, TheFitCyclesContainCoverFill) {
    play();
    using Fit = PlayerProvider::BoxFit;
    // The list begins with the fit after Contain and ends on Contain, so the third press checks
    // that the cycle wraps round.
    const Fit expected[] = {Fit::Cover, Fit::Fill, Fit::Contain};
    for (Fit fit : expected) {
        state()->changeFit();
        EXPECT_EQ(holder()->boxFit(), fit);
    }
}

// The sheet is a route of its own: it gets the current speed and the list as arguments and hands
// the choice back when it closes. The tests wait for the route name on the way in and out, since
// neither change has happened by the time the call returns.
TEST_F(PlayerControls, TheSpeedSheetSetsTheSpeedAndMarksIt) {
    play();
    state()->openSpeedSheet();
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("PlaybackSpeedDialog"); }));
    EXPECT_EQ(routeArg("current").toDouble(), 1.0);
    EXPECT_EQ(routeArg("speeds").toList(), (QVariantList{0.5, 1.0, 1.5, 2.0}));
    // Keyboard: the focus starts on the current speed.
    pressKey(Qt::Key_Down);
    // One step down from 1.0 in the list is 1.5, and Return chooses it. Had the focus started on
    // the first entry, the same keys would have given 1.0.
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("PlayerVideo"); }));
    EXPECT_EQ(state()->playbackSpeed(), 1.5);
    EXPECT_EQ(controller()->speed, 1.5);

    state()->openSpeedSheet();
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("PlaybackSpeedDialog"); }));
    EXPECT_EQ(routeArg("current").toDouble(), 1.5);
    pressKey(Qt::Key_Escape);  // no choice: nothing changes
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("PlayerVideo"); }));
    EXPECT_EQ(controller()->speed, 1.5);
}

// A trailer has one entry in each list but is offered subtitles only, so a filled quality list is
// not enough to offer a quality change. The lists have to be filled before the play opens.
TEST_F(PlayerControls, TheOptionsSheetOffersWhatTheListsHold) {
    Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))}};
    Constant::resolutionsUrls = {{QStringLiteral("320p"), mediaUrl(QStringLiteral("/media/video/320.mp4"))}};
    play(request(QStringLiteral("Trailer")));
    state()->openOptions();
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("CupertinoOptionsDialog"); }));
    EXPECT_EQ(routeArg("titles").toStringList(), QStringList{QStringLiteral("Subtitles")});
    // The sheet closes with the index of the chosen title in the list it showed. Here 0 is
    // Subtitles, while in the full play further down 0 is Quality, so the page has to map the
    // index through the titles it offered.
    Navigator::instance().pop(0);
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("PlayerChoiceSheet"); }));
    EXPECT_EQ(routeArg("kind").toString(), QStringLiteral("subtitle"));
    EXPECT_EQ(routeArg("labels").toStringList(), QStringList{QStringLiteral("English")});
    EXPECT_EQ(routeArg("current").toString(), QStringLiteral("English"));
}

// The controls' tool tips and the options sheet read in the interface language.
TEST_F(PlayerControls, TheControlsSpeakTheInterfaceLanguage) {
    Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))}};
    Constant::resolutionsUrls = {{QStringLiteral("320p"), mediaUrl(QStringLiteral("/media/video/320.mp4"))}};
    play();
    if (!state()->showControls()) state()->toggleControls();
    settle(50);
    using W = testsupport::ShownWord;
    // Each row gives an item's name, its key in the catalogue, the English text and where the text
    // appears.
    testsupport::expectShownWords(Navigator::instance().currentPage(), {
        {"playerBack", "tip_exit_player", "Exit Player", W::ToolTip},
        {"seekBackward", "tip_backward_10", "Backward 10 sec", W::ToolTip},
        {"centerPlay", "tip_play_pause", "Play/Pause", W::ToolTip},
        {"seekForward", "tip_forward_10", "Forward 10 sec", W::ToolTip},
        {"playerOptions", "tip_quality_subtitles", "Quality/Subtitles change", W::ToolTip},
        {"playerFit", "tip_change_fit", "Change Fit Mode", W::ToolTip},
        {"playerSpeed", "tip_playback_speed", "Playback Speed", W::ToolTip},
    });
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    // The language changes while the player is already open, so the options sheet has to look its
    // words up at the time it opens.
    Translations::instance().setLanguage(QStringLiteral("ar"));
    // The expected Arabic is read from the catalogue by key, so a reworded translation doesn't
    // break the test.
    const auto arabic = [](const char *key) { return testsupport::catalogueText(QStringLiteral("ar"), QLatin1String(key)); };
    state()->openOptions();
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("CupertinoOptionsDialog"); }));
    EXPECT_EQ(routeArg("titles").toStringList(), (QStringList{arabic("quality"), arabic("subtitles")}));
    QQuickItem *cancel = testsupport::findItem(Navigator::instance().currentPage(), QStringLiteral("sheetCancel"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->property("text").toString(), arabic("cancel"));
}

// A tool tip over the centre button is a popup, whose overlay takes the window's presses for
// itself: the mouse's Back button still leaves the player.
TEST_F(PlayerControls, TheMouseBackButtonLeavesWhileTheCentreButtonsTipShows) {
    // The overlay matters only while the tip is really up, so the test hovers over the button,
    // waits until the tip is seen, and then presses Back at that same point.
    play(request(QStringLiteral("Video")));
    if (!state()->showControls()) state()->toggleControls();
    auto *centre = window->find<QQuickItem>(QStringLiteral("centerPlay"));
    ASSERT_TRUE(centre);
    ASSERT_TRUE(waitUntil([&] { return centre->isVisible(); }));
    const QPoint at = centre->mapToScene(QPointF(centre->width() / 2, centre->height() / 2)).toPoint();
    // Two moves to different points make sure that the last one is a real movement onto the
    // button, wherever the pointer stood before.
    QTest::mouseMove(&window->view, at - QPoint(20, 20));
    QTest::mouseMove(&window->view, at);
    // The tip: the text shown in the window's popup overlay.
    std::function<bool(QQuickItem *)> showsTip = [&](QQuickItem *item) {
        // A hidden item hides its children too, so the search stops here. Otherwise the text of a
        // tip that isn't showing could count as shown.
        if (!item->isVisible()) return false;
        if (item->property("text").toString() == QLatin1String("Play/Pause")) return true;
        for (QQuickItem *child : item->childItems())
            if (showsTip(child)) return true;
        return false;
    };
    const auto tipShown = [&] {
        // The search is limited to the popup overlay, so the same words elsewhere on the page
        // can't pass for an open tip.
        for (QQuickItem *child : window->view.contentItem()->childItems())
            if (QByteArray(child->metaObject()->className()) == "QQuickOverlay" && showsTip(child)) return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(tipShown, 5000));
    QTest::mousePress(&window->view, Qt::BackButton, {}, at);
    QTest::mouseRelease(&window->view, Qt::BackButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_NE(Navigator::instance().current().name, QStringLiteral("PlayerVideo"));
}

TEST_F(PlayerControls, AFullPlayOffersQualityFirst) {
    Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))}};
    Constant::resolutionsUrls = {{QStringLiteral("320p"), mediaUrl(QStringLiteral("/media/video/320.mp4"))},
                                 {QStringLiteral("720p"), mediaUrl(QStringLiteral("/media/video/720.mp4"))}};
    play();
    state()->openOptions();
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("CupertinoOptionsDialog"); }));
    EXPECT_EQ(routeArg("titles").toStringList(), (QStringList{QStringLiteral("Quality"), QStringLiteral("Subtitles")}));
    // Index 0 is now Quality, as both lists are offered.
    Navigator::instance().pop(0);
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("PlayerChoiceSheet"); }));
    EXPECT_EQ(routeArg("kind").toString(), QStringLiteral("quality"));
    EXPECT_EQ(routeArg("current").toString(), QStringLiteral("320p"));
    // Index 1 is the second label, 720p. The change makes a new controller rather than giving the
    // old one another address, so the controllers list grows to two.
    Navigator::instance().pop(1);
    ASSERT_TRUE(waitUntil([&] { return controllers.size() == 2; }));
    EXPECT_EQ(controllers[1]->source.toString(), mediaUrl(QStringLiteral("/media/video/720.mp4")));
}

namespace {

// Starts each test in the middle of a 30-minute video with three qualities, with new streams held
// in loading until the test calls finishLoad(). That leaves the change half done for as long as a
// test needs to look at both streams.
class QualityChange : public PlayerControls {
protected:
    void SetUp() override {
        PlayerControls::SetUp();
        // The first entry is the one that plays, so 320p is the current quality when each test
        // starts.
        for (const char *q : {"320", "720", "1080"})
            Constant::resolutionsUrls.append({QString::fromLatin1(q) + QLatin1Char('p'), url(q)});
        play(request(QStringLiteral("Video"), 0));
        controller()->dur = 30min;
        controller()->tick(12min + 34s);
        // This has to come after play(): set earlier, it would hold up the first stream as well,
        // and play() would never see it running.
        loadsHang = true;
    }
    static QString url(const char *q) { return mediaUrl(QStringLiteral("/media/video/%1.mp4").arg(QLatin1String(q))); }
    void choose(const char *label, const char *q) {
        // The change is started but not awaited. It gets as far as making the new controller
        // before spawn returns, and the tests rely on that when they index controllers straight
        // afterwards.
        core::spawn(state()->updateQualityUrl(QString::fromLatin1(label), url(q)), "test quality");
    }
    // The old stream plays on to where the new one waits, and hands over there.
    void playOnTo(FakeVideoController *old, FakeVideoController *fresh) {
        // The seek shows where the new stream waits, so it has to be made before the old one can
        // be moved there. A null old stream is skipped, since the caller may pass a pointer that
        // has already cleared itself.
        ASSERT_TRUE(waitUntil([&] { return !fresh->seeks.isEmpty(); }));
        if (old) old->tick(std::chrono::milliseconds(fresh->seeks.last()));
    }
};

}  // namespace

TEST_F(QualityChange, TheNewStreamTakesOverWhereTheOldOneGotToAndTheOldIsReleased) {
    // A QPointer turns null when its object is deleted, which is how these tests see that a stream
    // was released.
    QPointer<FakeVideoController> old = controller();
    // The speed is changed to 2.0 on the old stream before the quality changes, so the new stream
    // can't have that speed unless it was carried over.
    controller()->speed = 1.0;
    state()->openSpeedSheet();
    ASSERT_TRUE(waitUntil([&] { return routeName() == QLatin1String("PlaybackSpeedDialog"); }));
    Navigator::instance().pop(2.0);
    ASSERT_TRUE(waitUntil([&] { return old->speed == 2.0; }));

    choose("720p", "720");
    ASSERT_EQ(controllers.size(), 2);
    QPointer<FakeVideoController> fresh = controllers[1];
    EXPECT_TRUE(old->playing);  // plays on while the new one loads
    // The old stream moves from 12:34 to 12:40 while the new one loads. The meeting point is
    // worked out when the load finishes, so it is 12:41, or 761000 ms, and not 12:35.
    old->tick(12min + 40s);
    fresh->finishLoad();
    // The new one waits a second ahead of where the old one is now, not where it was chosen.
    ASSERT_TRUE(waitUntil([&] { return !fresh->seeks.isEmpty(); }));
    EXPECT_EQ(fresh->seeks, QList<qint64>{(12 * 60 + 41) * 1000});
    // Gives a handover that came too early time to happen, so the next check means something.
    settle(50);
    ASSERT_EQ(state()->controller(), old.data());  // until the old one gets there
    old->tick(12min + 41s);
    ASSERT_TRUE(waitUntil([&] { return state()->controller() == fresh.data(); }));
    EXPECT_TRUE(old.isNull());
    // The list still has one entry: taking over doesn't seek again, as the new stream already
    // stands at the right place.
    EXPECT_EQ(fresh->seeks, QList<qint64>{(12 * 60 + 41) * 1000});
    EXPECT_TRUE(fresh->playing);
    EXPECT_EQ(fresh->speed, 2.0);
    EXPECT_EQ(holder()->currentQuality(), QStringLiteral("720p"));
    // The old stream was last at 12:41, so a position of 12:35 can only have come from the new
    // one. It shows that the page now follows the new stream.
    fresh->tick(12min + 35s);
    EXPECT_EQ(state()->playerCPosition(), (12 * 60 + 35) * 1000);
}

// At most one change is in progress: a later choice drops the one before it. Dropped controllers
// keep their place in the list as null pointers, so the indexes used here stay valid.
TEST_F(QualityChange, ANewerChoiceSupersedesOneStillLoading) {
    QPointer<FakeVideoController> old = controller();
    choose("720p", "720");
    choose("1080p", "1080");
    ASSERT_EQ(controllers.size(), 3);
    EXPECT_TRUE(waitUntil([&] { return controllers[1].isNull(); }));  // the 720p load is dropped
    controllers[2]->finishLoad();
    playOnTo(old, controllers[2]);
    ASSERT_TRUE(waitUntil([&] { return state()->controller() == controllers[2].data(); }));
    EXPECT_EQ(holder()->currentQuality(), QStringLiteral("1080p"));

    // Choosing the quality that plays drops a change still on its way, and changes nothing.
    choose("320p", "320");
    ASSERT_EQ(controllers.size(), 4);
    choose("1080p", "1080");
    EXPECT_TRUE(waitUntil([&] { return controllers[3].isNull(); }));
    EXPECT_EQ(controllers.size(), 4);
    EXPECT_EQ(state()->controller(), controllers[2].data());
}

TEST_F(QualityChange, AStreamThatCannotLoadLeavesTheOldOnePlaying) {
    QPointer<FakeVideoController> old = controller();
    choose("720p", "720");
    // Given a message, finishLoad() ends the load as a failure. The new controller has to be
    // released, and the stream, its playing state and the quality label have to stay as they were.
    controllers[1]->finishLoad(QStringLiteral("no such stream"));
    EXPECT_TRUE(waitUntil([&] { return controllers[1].isNull(); }));
    EXPECT_EQ(state()->controller(), old.data());
    EXPECT_TRUE(old->playing);
    EXPECT_EQ(holder()->currentQuality(), QStringLiteral("320p"));
}

// The page leaves while two controllers exist, the one playing and the one still loading. Neither
// may outlive it, and the result has to arrive without waiting for the load.
TEST_F(QualityChange, ClosingThePageDuringAChangeReleasesBoth) {
    choose("720p", "720");
    QPointer<FakeVideoController> fresh = controllers[1];
    state()->backRequested();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return fresh.isNull() && controllers[0].isNull(); }));
}

namespace {

// Offers two languages, English first, and reads what would be on screen at a given time.
// Positions go straight to the holder, so the cue tests need neither the clock nor a tick.
class SubtitleFiles : public PlayerControls {
protected:
    void SetUp() override {
        PlayerControls::SetUp();
        Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))},
                                  {QStringLiteral("Spanish"), mediaUrl(QStringLiteral("/media/subtitle/es.srt"))}};
    }
    bool waitTrack() {
        // The list pointer is empty until a file has been read, so it is tested before it is used.
        return waitUntil([] { return holder()->cSubtitleList() && holder()->cSubtitleList()->isNotEmpty(); });
    }
    QString shownAt(std::chrono::milliseconds at) {
        holder()->setSubtitlePosition(at);
        // The marker keeps a hidden subtitle apart from one that is shown with empty text.
        return state()->subtitleShown() ? state()->subtitleText() : QStringLiteral("<none>");
    }
};

}  // namespace

// Both ends of a cue belong to it: the first is shown at exactly 500 ms and still at 3000 ms. At
// 3200 ms no cue applies, and the text has to go instead of staying until the next one.
TEST_F(SubtitleFiles, TheFirstLanguageShowsEachCueFromItsStartThroughItsEnd) {
    play();
    ASSERT_TRUE(waitTrack());
    EXPECT_EQ(holder()->currentSubtitle(), QStringLiteral("English"));
    EXPECT_EQ(shownAt(499ms), QStringLiteral("<none>"));
    EXPECT_EQ(shownAt(500ms), QStringLiteral("Welcome to Velmora."));
    EXPECT_EQ(shownAt(3000ms), QStringLiteral("Welcome to Velmora."));
    EXPECT_EQ(shownAt(3200ms), QStringLiteral("<none>"));
    EXPECT_EQ(shownAt(3500ms), QStringLiteral("This is a demo subtitle track."));
    auto *overlay = window->find<QQuickItem>(QStringLiteral("subtitleText"));
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->property("text").toString(), QStringLiteral("This is a demo subtitle track."));

    // Switches subtitles off, so that choosing a language afterwards has something to turn back
    // on.
    state()->subtitleToggle();
    EXPECT_EQ(shownAt(3500ms), QStringLiteral("<none>"));
    // A new language shows its own entries and turns subtitles back on.
    core::runTask(state()->updateSubtitleUrl(mediaUrl(QStringLiteral("/media/subtitle/es.srt"))));
    EXPECT_TRUE(holder()->subtitleOn());
    EXPECT_EQ(shownAt(600ms), QStringLiteral("Bienvenido a Velmora."));
}

TEST_F(SubtitleFiles, ALanguageChosenAfterAFailedFirstFileLoadsItsOwnFile) {
    // Put at the front, French becomes the language loaded on opening, and its file yields no
    // track.
    Constant::subtitleUrls.prepend({QStringLiteral("French"), mediaUrl(QStringLiteral("/media/subtitle/fr.srt"))});
    play();
    ASSERT_TRUE(waitUntil([] { return server().requestCount("fr.srt") == 1; }));
    // The count rises when the request reaches the server. The reply still has to come back and be
    // dealt with before the missing track means anything.
    settle();
    EXPECT_FALSE(state()->subtitleTrack().has_value());
    EXPECT_EQ(shownAt(600ms), QStringLiteral("<none>"));
    core::runTask(state()->updateSubtitleUrl(mediaUrl(QStringLiteral("/media/subtitle/en.srt"))));
    EXPECT_EQ(shownAt(600ms), QStringLiteral("Welcome to Velmora."));
}

TEST_F(SubtitleFiles, AnErrorReplyIsNoTrackAndTheEarlierEntriesStay) {
    play();
    ASSERT_TRUE(waitTrack());
    // The fault is set once English has loaded, so it hits the change of language alone. The
    // failed change has to end without throwing, as runTask would pass the exception on and fail
    // the test.
    server().setFault("es.srt", standin::Fault::Http500);
    core::runTask(state()->updateSubtitleUrl(mediaUrl(QStringLiteral("/media/subtitle/es.srt"))));
    EXPECT_EQ(shownAt(600ms), QStringLiteral("Welcome to Velmora."));
}

TEST_F(SubtitleFiles, TheLastLanguageChosenWinsWhicheverFileArrivesFirst) {
    play();
    ASSERT_TRUE(waitTrack());
    server().setFault("en.srt", standin::Fault::delay(600));
    // English is asked for first but held back 600 ms, so Spanish, chosen second, arrives before
    // it. The order of the choices has to decide and not the order of the replies.
    core::spawn(state()->updateSubtitleUrl(mediaUrl(QStringLiteral("/media/subtitle/en.srt"))), "en");
    core::runTask(state()->updateSubtitleUrl(mediaUrl(QStringLiteral("/media/subtitle/es.srt"))));
    EXPECT_EQ(shownAt(600ms), QStringLiteral("Bienvenido a Velmora."));
    // Waits past the 600 ms delay, so the late English reply has had its chance to replace the
    // Spanish entries.
    settle(900);
    EXPECT_EQ(shownAt(600ms), QStringLiteral("Bienvenido a Velmora."));
}

TEST_F(SubtitleFiles, ATitleWithoutSubtitlesAfterOneWithThemShowsNone) {
    play();
    ASSERT_TRUE(waitTrack());
    // The holder is shared between plays and still has the first title's entries, so the second
    // play has to clear them itself even though it has no file to load.
    Navigator::instance().reset();
    settle(50);
    core::spawn(Navigator::instance().push(QStringLiteral("Base")), "base");
    Constant::subtitleUrls.clear();
    play();
    EXPECT_FALSE(state()->hasSubtitles());
    EXPECT_EQ(shownAt(600ms), QStringLiteral("<none>"));
    auto *toggle = window->find<QQuickItem>(QStringLiteral("subtitleSwitch"));
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isVisible());
}

TEST_F(SubtitleFiles, AReplyPastTheCapIsBrokenOffNotReadWhole) {
    // Past its first bytes the file would take a minute: only a read that stops at the cap ends now.
    server().setFault("320.mp4", standin::Fault::media(standin::Fault::Stall, 64 * 1024, 60000));
    EXPECT_THROW(core::runTask(HttpClient::getCapped(QUrl(mediaUrl(QStringLiteral("/media/video/320.mp4"))), 16 * 1024),
                               std::chrono::seconds(20)),
                 core::FormatError);
}

namespace {

// Builds an episode whose description, picture and subtitle label carry its id, so a test can tell
// which episode a value came from. Two qualities are filled in, which is why the next episode ends
// up with two entries in the resolution list.
episodebyseasonmodel::Result episode(qint64 id, const QString &url) {
    episodebyseasonmodel::Result e;
    e.id = id;
    e.description = QStringLiteral("Episode %1").arg(id);
    e.landscape = mediaUrl(QStringLiteral("/media/image/320x180/%1/ep.png").arg(id));
    e.video320 = url;
    e.video720 = url;
    e.stopTime = 5000;
    e.subtitleLang1 = QStringLiteral("Episode %1 subtitles").arg(id);
    e.subtitle1 = mediaUrl(QStringLiteral("/media/subtitle/es.srt"));
    return e;
}

// Sets up a show with two episodes, 11 and 12, and moves the stream to a chosen point. From there
// the countdown runs on the fake clock.
class Countdown : public PlayerControls {
protected:
    PlayerModel show(qint64 position) {
        PlayerModel m = request(QStringLiteral("Show"), 0);
        m.episodeId = 11;
        // The position is an index from zero and decides which episode is next: 0 leaves episode
        // 12 to follow, 1 is the last. episodeId stays 11 in both cases, so the list position
        // counts here and not the id.
        m.currentEpiPos = position;
        m.episodeList = QList<episodebyseasonmodel::Result>{episode(11, mediaUrl(QStringLiteral("/media/video/320.mp4"))),
                                                            episode(12, mediaUrl(QStringLiteral("/media/video/480.mp4")))};
        return m;
    }
    void reach(std::chrono::microseconds duration, std::chrono::microseconds position) {
        // The length has to be set before the tick, since the tick is what makes the page look at
        // how much is left.
        controller()->dur = duration;
        controller()->tick(position);
    }
};

}  // namespace

TEST_F(Countdown, TheLastMinuteCountsFiveSecondsThenTheNextEpisodeReplacesThePage) {
    // The subtitles the first episode was opened with.
    Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))}};
    play(show(0));
    PlayerVideoState *first = state();
    // 59.5 s remain, just inside the last minute, and the count still starts at five and not at
    // the time left.
    reach(24min, 23min + 500ms);
    EXPECT_TRUE(state()->countdownShown());
    EXPECT_EQ(state()->countdownSeconds(), 5);
    EXPECT_EQ(state()->nextEpisode().value(QStringLiteral("description")), QStringLiteral("Episode 12"));
    clock.advance(4000ms);
    EXPECT_EQ(state()->countdownSeconds(), 1);
    // One second of five remains, so the progress is 0.2.
    EXPECT_NEAR(state()->countdownProgress(), 0.2, 1e-9);
    clock.advance(1000ms);
    // At five seconds the card is faded out, but the page is still the old one. The replacement
    // comes within another 400 ms, so the clock has to be moved twice.
    EXPECT_EQ(state()->countdownOpacity(), 0.0);
    clock.advance(400ms);
    // state() can be null between the two pages, so it is tested before it is compared with the
    // first page.
    ASSERT_TRUE(waitUntil([&] { return state() && state() != first; }));
    // The play goes on: its opener waits for the episode that carries it on.
    EXPECT_FALSE(result->has_value());
    const PlayerModel &next = state()->request();
    EXPECT_EQ(next.episodeId, 12);
    EXPECT_EQ(next.currentEpiPos, 1);
    EXPECT_EQ(next.stopTime, 5000);
    EXPECT_EQ(next.subVideoType, 0);
    EXPECT_EQ(next.videoUrl, mediaUrl(QStringLiteral("/media/video/480.mp4")));
    EXPECT_EQ(Constant::resolutionsUrls.size(), 2);
    // The next episode plays with its own subtitles.
    ASSERT_EQ(state()->subtitles().size(), 1);
    EXPECT_EQ(state()->subtitles().first().label, QStringLiteral("Episode 12 subtitles"));
    EXPECT_EQ(routeName(), QStringLiteral("PlayerVideo"));
    // The base page and one player: the next episode takes the place of the finished page and
    // isn't stacked on top of it.
    EXPECT_EQ(Navigator::instance().depth(), 2);
    settle();
    // The finished page must not post its place, since the play goes on. The single post checked
    // at the end therefore belongs to episode 12.
    EXPECT_TRUE(bodies("add_continue_watching").empty());
    EXPECT_FALSE(result->has_value());
    // Leaving the next episode ends the play for the page that opened the first.
    state()->backRequested();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, QVariant(true));
    // The place goes out on its own once the page has gone.
    ASSERT_TRUE(waitUntil([] { return !bodies("add_continue_watching").empty(); }));
    const auto posts = bodies("add_continue_watching");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].value("episode_id", ""), "12");
}

// A paid episode: the next one goes out as the same paid play (every carried field as it was), and
// the new page takes its own slot while the finished one neither releases its slot nor posts its
// position.
TEST_F(Countdown, ThePaidNextEpisodeCarriesTheWholeRequestAndTakesItsOwnSlot) {
    // Most fields get values that would show if one were dropped or mixed up with another, such as
    // a video type of 2 beside a type id of 3.
    PlayerModel paid = show(0);
    paid.videoTitle = QStringLiteral("Night Rooms");
    paid.videoType = 2;
    paid.typeId = 3;
    paid.isBuy = 1;
    paid.isRent = 1;
    paid.rentBuy = 2;
    paid.uploadType = QStringLiteral("server_video");
    paid.securityIVKey = QStringLiteral("iv-1");
    paid.isPremium = 1;
    paid.subVideoType = 1;
    // The next episode is paid and bought in its own right: access goes by the episode.
    (*paid.episodeList)[1].isPremium = 1;
    (*paid.episodeList)[1].isBuy = 1;
    play(paid);
    // slotRequests(1) counts slots taken and slotRequests(2) slots given back. The first has to be
    // taken before the countdown starts, or the later total of two would not show that the new
    // page took its own.
    ASSERT_TRUE(waitUntil([] { return slotRequests(1) == 1; }));
    // One second is left, so the count is shorter than five and ends after 1000 ms. The 400 ms
    // that follow are for the change of page.
    reach(24min, 23min + 59s);
    clock.advance(1000ms);
    clock.advance(400ms);
    ASSERT_TRUE(waitUntil([&] { return state() && state()->request().episodeId == 12; }));
    const PlayerModel &next = state()->request();
    EXPECT_EQ(next.playType, QStringLiteral("Show"));
    EXPECT_FALSE(next.isLive);
    EXPECT_EQ(next.videoId, paid.videoId);
    EXPECT_EQ(next.videoTitle, QStringLiteral("Night Rooms"));
    EXPECT_EQ(next.videoType, 2);
    // Not everything is carried over: this went in as 1 and has to come out as 0. The picture also
    // changes, to that of episode 12.
    EXPECT_EQ(next.subVideoType, 0);
    EXPECT_EQ(next.typeId, 3);
    EXPECT_EQ(next.isPremium, 1);
    EXPECT_EQ(next.isBuy, 1);
    EXPECT_EQ(next.isRent, 1);
    EXPECT_EQ(next.rentBuy, 2);
    EXPECT_EQ(next.trailerUrl, paid.trailerUrl);
    EXPECT_EQ(next.uploadType, QStringLiteral("server_video"));
    EXPECT_EQ(next.videoThumb, mediaUrl(QStringLiteral("/media/image/320x180/12/ep.png")));
    EXPECT_EQ(next.securityIVKey, QStringLiteral("iv-1"));
    ASSERT_TRUE(next.episodeList.has_value());
    EXPECT_EQ(next.episodeList->size(), 2);
    ASSERT_TRUE(waitUntil([] { return slotRequests(1) == 2; }));
    // The checks that follow are for things that must not happen, so requests on their way get
    // time to arrive first.
    settle();
    EXPECT_EQ(slotRequests(2), 0);
    EXPECT_TRUE(bodies("add_continue_watching").empty());
}

TEST_F(Countdown, AClosedCardNeverComesBackOnThatPage) {
    play(show(0));
    reach(24min, 23min + 10s);
    ASSERT_TRUE(state()->countdownShown());
    state()->cancelNextEpisode();
    EXPECT_FALSE(state()->countdownShown());
    // Goes back out of the last minute and in again, which would start a new count if the position
    // alone decided. The page has to remember that the card was closed.
    controller()->tick(22min);
    controller()->tick(23min + 30s);
    EXPECT_FALSE(state()->countdownShown());
    clock.advance(10000ms);
    settle();
    EXPECT_FALSE(result->has_value());
}

// The count starts when the stream is playing, at least 3 s have been played, and a minute or less
// but not nothing remains. The 50 s episode is inside its last minute from the beginning, so the 3
// s limit decides there. With 700 ms left the count shows 0, as it can't be longer than the whole
// seconds that remain.
TEST_F(Countdown, WhenItStarts) {
    struct Case {
        const char *name;
        std::chrono::milliseconds duration, position;
        bool playing;
        bool starts;
        int seconds;
    } cases[] = {
        {"shortEpisodeAt3s", 50s, 3s, true, true, 5},
        {"shortEpisodeBefore3s", 50s, 2999ms, true, false, 0},
        {"paused", 24min, 23min + 30s, false, false, 0},
        {"beforeTheLastMinute", 24min, 22min + 59s, true, false, 0},
        {"700msLeft", 24min, 24min - 700ms, true, true, 0},
        {"atTheEnd", 24min, 24min, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        play(show(0));
        // Set before reach(), because the tick in there is when the page decides whether to start.
        controller()->playing = c.playing;
        reach(c.duration, c.position);
        EXPECT_EQ(state()->countdownShown(), c.starts);
        if (c.starts) EXPECT_EQ(state()->countdownSeconds(), c.seconds);
        // Each case needs a new page over a new base page, so that a countdown started by the case
        // before it can't carry over.
        Navigator::instance().reset();
        settle(50);
        core::spawn(Navigator::instance().push(QStringLiteral("Base")), "base");
    }
}

TEST_F(Countdown, TheLastEpisodePlaysToItsEndWithoutACountdown) {
    play(show(1));
    EXPECT_TRUE(state()->nextEpisode().isEmpty());
    // From more than a minute before its end through its last seconds.
    reach(24min, 22min + 30s);
    controller()->tick(23min + 30s);
    controller()->tick(23min + 58s);
    EXPECT_FALSE(state()->countdownShown());
    // The controls are up after opening, so this hides them, just as the card test below does
    // before it expects a visible card. A card hidden at this point is missing because there is no
    // next episode.
    state()->toggleControls();
    auto *card = window->find<QQuickItem>(QStringLiteral("nextEpisodeCard"));
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isVisible());
    clock.advance(10000ms);
    settle();
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(routeName(), QStringLiteral("PlayerVideo"));
    EXPECT_TRUE(bodies("add_continue_watching").empty());
}

// Access is checked again for the next episode by its own premium and bought flags, not by those
// of the episode that was playing. The three cases differ in who takes a slot, who gives one back
// and whether the page is replaced at all.
TEST_F(Countdown, TheNextEpisodePassesItsOwnAccessCheck) {
    testsupport::StubPages stubs({QStringLiteral("Subscription"), QStringLiteral("MySubscribedPlan")});
    Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    const struct {
        const char *name;
        int currentPremium;
        int nextPremium, nextBought;
        bool replaced;
        int slotTakes, slotReleases;
    } cases[] = {
        // A bought premium episode after a free one: the new page takes its slot.
        {"premiumAfterFree", 0, 1, 1, true, 1, 0},
        // A premium episode without a plan: the plans open and this play ends as any other.
        {"premiumWithoutAPlan", 1, 1, 0, false, 1, 1},
        // A free episode after a premium one: the slot goes back.
        {"freeAfterPremium", 1, 0, 0, true, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The slot and post counts are read from the server's journal, so without clearing it the
        // requests of one case would add to the next.
        server().clearJournal();
        stubs.opened.clear();
        PlayerModel model = show(0);
        model.isPremium = c.currentPremium;
        (*model.episodeList)[1].isPremium = c.nextPremium;
        (*model.episodeList)[1].isBuy = c.nextBought;
        play(model);
        PlayerVideoState *first = state();
        reach(24min, 23min + 500ms);
        ASSERT_TRUE(state()->countdownShown());
        clock.advance(5000ms);
        clock.advance(400ms);
        if (c.replaced) {
            // Waits for the content to start and not just for the new page, so the access check
            // and its slot request lie behind.
            ASSERT_TRUE(waitUntil([&] { return state() && state() != first && state()->contentStarted(); }));
            EXPECT_FALSE(result->has_value());
            EXPECT_EQ(state()->request().isPremium, c.nextPremium);
            EXPECT_EQ(state()->request().isBuy, c.nextBought);
            EXPECT_TRUE(bodies("add_continue_watching").empty());
            EXPECT_FALSE(stubs.openedNames().contains(QStringLiteral("Subscription")));
        } else {
            ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
            EXPECT_EQ(**result, QVariant(true));
            EXPECT_EQ(routeName(), QStringLiteral("Subscription"));
            EXPECT_EQ(Navigator::instance().depth(), 2);  // the plans over the page that opened the player
            // The place goes out on its own once the page has gone.
            ASSERT_TRUE(waitUntil([] { return !bodies("add_continue_watching").empty(); }));
            const auto posts = bodies("add_continue_watching");
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(posts[0].value("episode_id", ""), "11");
        }
        // Leaves time for a slot request too many to turn up before the counts are compared.
        settle(200);
        EXPECT_EQ(slotRequests(1), c.slotTakes);
        EXPECT_EQ(slotRequests(2), c.slotReleases);
        Navigator::instance().reset();
        settle(50);
        core::spawn(Navigator::instance().push(QStringLiteral("Base")), "base");
    }
}

TEST_F(Countdown, TheCardShowsTheDescriptionFormattedAndTheSubtitleAboveIt) {
    Constant::subtitleUrls = {{QStringLiteral("English"), mediaUrl(QStringLiteral("/media/subtitle/en.srt"))}};
    PlayerModel model = show(0);
    (*model.episodeList)[1].description = QStringLiteral("<p>Season 1, episode 2 <b>Arrival</b></p>");
    play(model);
    // The subtitle file has to be loaded first, since the overlay would otherwise have nothing to
    // show above the card.
    ASSERT_TRUE(waitUntil([] { return holder()->cSubtitleList() && holder()->cSubtitleList()->isNotEmpty(); }));
    reach(24min, 23min + 500ms);
    ASSERT_TRUE(state()->countdownShown());
    state()->toggleControls();
    // 600 ms lies inside the first English cue, which runs from 500 to 3000 ms. The subtitle
    // position is set apart from the stream's position, which stays in the last minute.
    holder()->setSubtitlePosition(600ms);
    auto *card = window->find<QQuickItem>(QStringLiteral("nextEpisodeCard"));
    auto *overlay = window->find<QQuickItem>(QStringLiteral("subtitleOverlay"));
    auto *description = window->find<QQuickItem>(QStringLiteral("nextEpisodeDescription"));
    ASSERT_TRUE(card && overlay && description);
    ASSERT_TRUE(waitUntil([&] { return card->isVisible() && overlay->isVisible(); }));
    EXPECT_EQ(description->property("text").toString(), (*model.episodeList)[1].description);
    EXPECT_EQ(description->property("textFormat").toInt(), 4);  // Text.StyledText: the markup is drawn, not shown
    // The two items are compared in scene coordinates, as their own may start from different
    // parents. y grows downwards, so the overlay's bottom edge must not be greater than the card's
    // top.
    const qreal overlayBottom = overlay->mapToScene(QPointF(0, overlay->height())).y();
    const qreal cardTop = card->mapToScene(QPointF(0, 0)).y();
    EXPECT_LE(overlayBottom, cardTop);
}

TEST_F(Countdown, AVideoWithoutAnEpisodeListNeverCountsDown) {
    play(request(QStringLiteral("Video"), 0));
    // The same point starts a countdown for a show with a next episode, so the missing list is
    // what prevents it here.
    reach(24min, 23min + 30s);
    EXPECT_FALSE(state()->countdownShown());
}

TEST_F(PlayerControls, TheCommentsButtonLeavesByTheLeavingStepsAndAsksForTheComments) {
    // Opened without the 0 that makes a play free, so it holds a slot, and leaving has to give
    // that back.
    play(request(QStringLiteral("Video")));
    controller()->tick(20s);
    auto *button = window->find<QQuickItem>(QStringLiteral("playerComments"));
    ASSERT_TRUE(button);
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    testsupport::click(button);
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    // An ordinary exit returns true. Here the result is a map, which tells the page that opened
    // the player to go on to the comments.
    EXPECT_EQ(**result, QVariant(QVariantMap{{QStringLiteral("openComments"), true}}));
    ASSERT_TRUE(waitUntil([] { return slotRequests(2) == 1; }));
    // The place goes out on its own once the page has gone.
    ASSERT_TRUE(waitUntil([] { return !bodies("add_continue_watching").empty(); }));
    const auto posts = bodies("add_continue_watching");
    ASSERT_EQ(posts.size(), 1u);
    // The place is posted as text in milliseconds, so the tick at 20 s gives 20000.
    EXPECT_EQ(posts[0].value("stop_time", ""), "20000");
    EXPECT_EQ(platform::PlayerPlatform::systemUi().orientations(), QStringList{QStringLiteral("portraitUp")});
}

namespace {

// Stands on the fixture without the fake clock, as preparing the copy is real work that takes real
// time.
class DownloadPlay : public PlayerFixture {};

// Waits in nested event loops: the copy reports its end through a queued call on an object
// that deletes itself, which a wait that flushes deferred deletions (QTest::qWaitFor) loses.
bool loopUntil(const std::function<bool()> &done, int ms) {
    QElapsedTimer clock;
    clock.start();
    // The time limit is looked at between turns of about 10 ms, so a wait can run slightly past
    // ms.
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asks once more instead of returning false on a timeout, so a condition met during the last
    // turn still counts.
    return done();
}

}  // namespace

TEST_F(DownloadPlay, ADownloadPlaysItsPlayableCopyByDefault) {
    QTemporaryDir dir;
    const HttpReply reply = core::runTask(HttpClient::get(QUrl(mediaUrl(QStringLiteral("/media/video/320.mp4")))));
    ASSERT_TRUE(reply.ok());
    const QString stored = dir.filePath(QStringLiteral("MyMoviePart31.mp4"));
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reply.body);
    // Closed before the player opens it, so that all the bytes have been written out.
    file.close();
    PlayerModel model = request(QStringLiteral("Download"), 0);
    model.videoUrl = stored;
    model.securityKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");
    model.securityIVKey = QStringLiteral("6b6579697669766b6579697669766b65");
    open(model);
    // Uses open() and this wait instead of play(), for the reason given at loopUntil. The ASSERT
    // matters because the lines below use the controller, which doesn't exist until the copy is
    // ready.
    ASSERT_TRUE(loopUntil([&] { return controller() != nullptr; }, 20000));
    // The stream has to be given the copy's path, worked out from the stored file's path, and not
    // the stored file itself.
    EXPECT_EQ(controller()->source, QUrl::fromLocalFile(downloads::playbackCopyPath(stored)));
    EXPECT_TRUE(loopUntil([&] { return state()->contentStarted() && controller()->playing; }, 5000));
    EXPECT_DOUBLE_EQ(Holders::player()->decryptProgress(), 1.0);
}
