#include <QSignalSpy>

#include "core/clock.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "support.h"
#include "utils/constant.h"

using namespace holdertest;

namespace {
class PlayerHolder : public HolderTest {};
}  // namespace

TEST_F(PlayerHolder, TheSlotIsGrantedExactlyOnStatus200AndARefusalKeepsTheDeviceList) {
    server().setDeviceLimit(1);
    PlayerProvider *holder = Holders::player();
    // Another of the viewer's devices holds the one slot.
    Constant::deviceId = QStringLiteral("tv-demo-living-room");
    ASSERT_FALSE(run(holder->addRemoveDevice(1)));
    EXPECT_TRUE(holder->isDeviceAdded());

    Constant::deviceId = QStringLiteral("dev-1");
    QSignalSpy spy(holder, &Holder::changed);
    // The refusal comes back as an ordinary reply with status 400, so run() reports no error and
    // the outcome has to be read from isDeviceAdded() and the model.
    ASSERT_FALSE(run(holder->addRemoveDevice(1)));
    EXPECT_EQ(lastBody("add_remove_device_watching"), Json::parse(R"({"user_id":"1","type":1,"device_id":"dev-1"})"));
    EXPECT_FALSE(holder->isDeviceAdded());
    EXPECT_EQ(holder->deviceSyncModel().status, 400);
    EXPECT_FALSE(holder->deviceSyncModel().result.isEmpty());
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(spy.count(), 1);

    // Type 2 gives the slot up, yet the flag rises: it follows the status of the reply, not the
    // kind of request.
    ASSERT_FALSE(run(holder->addRemoveDevice(2)));
    EXPECT_TRUE(holder->isDeviceAdded());
}

TEST_F(PlayerHolder, ALateReleaseDoesNotDecideTheNextPlayersSlot) {
    server().setDeviceLimit(1);
    PlayerProvider *holder = Holders::player();
    Constant::deviceId = QStringLiteral("tv-demo-living-room");
    ASSERT_FALSE(run(holder->addRemoveDevice(1)));
    Constant::deviceId = QStringLiteral("dev-1");

    // The delay applies to one request only, so the claim sent after the release is answered
    // first.
    server().setFault("add_remove_device_watching", standin::Fault::delay(400).onlyTimes(1));
    auto release = holder->addRemoveDevice(2);  // left behind by the previous player
    // The slow release reaches the stand-in first, so it is the one the delay holds back.
    ASSERT_TRUE(waitUntil([] { return requests("add_remove_device_watching") == 2; }));
    ASSERT_FALSE(run(holder->addRemoveDevice(1)));
    // The release ends last. Had its reply been taken, the refused claim's status 400 and lowered
    // flag would have been overwritten.
    ASSERT_FALSE(run(std::move(release)));
    EXPECT_FALSE(holder->isDeviceAdded());
    EXPECT_EQ(holder->deviceSyncModel().status, 400);
    EXPECT_FALSE(holder->loading());
}

TEST_F(PlayerHolder, AFailedSlotRequestLowersTheFlagAndKeepsTheGrant) {
    PlayerProvider *holder = Holders::player();
    ASSERT_FALSE(run(holder->addRemoveDevice(1)));
    ASSERT_TRUE(holder->isDeviceAdded());
    server().setFault("add_remove_device_watching", standin::Fault::Http500);
    // Unlike a refusal, an HTTP 500 surfaces as an error and brings no new answer about the slot,
    // so the earlier grant stands.
    EXPECT_TRUE(run(holder->addRemoveDevice(1)));
    EXPECT_FALSE(holder->loading());
    EXPECT_TRUE(holder->isDeviceAdded());
}

TEST_F(PlayerHolder, ViewAndContinueWatchingSendTheIdsAndStopTimeAsGiven) {
    PlayerProvider *holder = Holders::player();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->addVideoView(QStringLiteral("101"), QStringLiteral("2"), QStringLiteral("0"),
                                          QStringLiteral("1002"))));
    EXPECT_EQ(lastBody("add_video_view"), Json::parse(R"({"user_id":"1","video_id":"101","video_type":"2",
        "sub_video_type":"0","episode_id":"1002"})"));
    EXPECT_EQ(holder->viewModel().status, 200);

    ASSERT_FALSE(run(holder->addToContinue(QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("1"),
                                           QStringLiteral("0"), QStringLiteral("754000"))));
    EXPECT_EQ(lastBody("add_continue_watching"), Json::parse(R"({"user_id":"1","video_id":"7","episode_id":"0",
        "video_type":"1","stop_time":"754000","sub_video_type":"0","is_kids_profile":0})"));
    EXPECT_EQ(holder->successModel().status, 200);
    // One spy covers both calls, so each has notified once.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PlayerHolder, TheSeekTextShowsWithTheNextNotificationAndGoesAfterOneSecond) {
    core::ManualClock clock;
    // Installed before the popup starts, so that its one-second wait runs on this clock and the
    // test decides when it ends.
    core::Clock::install(&clock);
    PlayerProvider *holder = Holders::player();
    QList<std::pair<bool, bool>> seen;  // (text present, popup shown) at each notification
    QObject::connect(holder, &Holder::changed, holder,
                     [&] { seen.push_back({holder->seekText().has_value(), holder->showSeekPopup()}); });
    auto popup = holder->showSeekPopupTexts(QStringLiteral("+10"), true);
    EXPECT_EQ(holder->seekText(), QStringLiteral("+10"));
    EXPECT_TRUE(holder->showSeekPopup());
    EXPECT_TRUE(holder->seekForward());
    // The values are already set but nothing has been announced; listeners learn of them with
    // whatever notification comes next.
    EXPECT_TRUE(seen.isEmpty());
    clock.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(seen.isEmpty());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_FALSE(run(std::move(popup)));
    // Both notifications find the text gone and the popup hidden, so the two fields are cleared
    // together before the first signal.
    EXPECT_EQ(seen, (QList<std::pair<bool, bool>>{{false, false}, {false, false}}));
    // The clock is a local of this test and must not stay installed after it.
    core::Clock::install(nullptr);
}

// Uses no fixture, so it resets the registry itself. A list never set and a list set to empty must
// stay distinguishable.
TEST(PlayerHolderState, AnEmptySubtitleListIsHeldAsAnEmptyTrack) {
    Holders::reset();
    PlayerProvider *holder = Holders::player();
    EXPECT_FALSE(holder->cSubtitleList());
    holder->setSubtitles({});
    ASSERT_TRUE(holder->cSubtitleList());
    EXPECT_TRUE(holder->cSubtitleList()->isEmpty());
}
