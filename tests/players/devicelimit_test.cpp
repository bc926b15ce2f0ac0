/*
 * Plays a video while another device holds the account's only slot, and checks the dialog that
 * then stands in the player's way: backing out, retrying, and the devices it lists. The slot is
 * taken and freed through the same provider call the application uses, with the device id switched
 * for the moment of the call. A test first occupies the slot, then opens the player and waits for
 * the dialog; freeing the slot before a retry lets playback go on. The last tests cover the
 * column's width and the choice of a dialog's body.
 */
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "core/task.h"
#include "players/cannotwatchstate.h"
#include "provider/holders.h"
#include "provider/playerprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"

using namespace playertest;

namespace {

class DeviceLimit : public PlayerFixture {
protected:
    // Another device of the viewer holds the account's only slot.
    void occupySlot() {
        // The device id is process-wide and goes out with the request, so it is changed to take
        // the slot in the other device's name and set back before the player opens. Left as it
        // was, the player would ask as the device that already has the slot. In addRemoveDevice, 1
        // takes a slot and 2 gives it back.
        server().setDeviceLimit(1);
        Constant::deviceId = kOtherDevice;
        core::runTask(Holders::player()->addRemoveDevice(1));
        Constant::deviceId = QStringLiteral("dev-1");
        // Forgets the request made here, so a test finds only the player's own in the journal.
        server().clearJournal();
    }
    void freeSlot() {
        Constant::deviceId = kOtherDevice;
        core::runTask(Holders::player()->addRemoveDevice(2));
        Constant::deviceId = QStringLiteral("dev-1");
    }
    CannotWatchState *dialogState() const {
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<CannotWatchState *>() : nullptr;
    }
    bool waitDialog() const {
        // The route's name alone is not enough: the tests use the dialog's state object right
        // after this wait, so it has to exist too.
        return waitUntil([this] { return Navigator::instance().current().name == QLatin1String("WebDialogs") && dialogState(); });
    }
};

}  // namespace

TEST_F(DeviceLimit, BackingOutOfTheDialogClosesThePlayerWithFalse) {
    // No barrier tap or stray click answers it: only the back request (Escape) or its close button.
    for (const bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "close button" : "Escape");
        // Taken anew in each round, because the round before ended by freeing it.
        occupySlot();
        Result result = open(request(QStringLiteral("Video")));
        ASSERT_TRUE(waitDialog());
        EXPECT_FALSE(dialogState()->devices().isEmpty());
        auto *title = window->find<QQuickItem>(QStringLiteral("cannotWatchTitle"));
        auto *close = window->find<QQuickItem>(QStringLiteral("cannotWatchClose"));
        ASSERT_TRUE(title && close);
        EXPECT_TRUE(title->isVisible());
        EXPECT_TRUE(close->isVisible());
        // The dialog comes before playback is set up, so the controller must not have been started
        // behind it.
        EXPECT_FALSE(controller()->initialized);

        if (byButton) testsupport::click(close);
        else pressKey(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        // The first star reaches the shared outcome and the second its value: the page closed with
        // false, which is different from not having closed yet.
        EXPECT_EQ(**result, QVariant(false));
        settle();
        // A player closed at the dialog has played nothing, so no view may be counted.
        EXPECT_TRUE(server().requests("add_video_view").empty());
        EXPECT_EQ(Navigator::instance().current().name, QStringLiteral("Base"));
        freeSlot();
    }
}

// The page lists the devices that keep this one from watching, never this one itself.
TEST_F(DeviceLimit, TheListNamesTheOtherDevicesNotThisOne) {
    standin::DeviceSeed self;
    self.name = "This desktop";
    self.type = 3;
    self.deviceId = "dev-1";
    // Puts this device on the account as well, under the id the player will use, so the backend
    // knows two devices and the list has one to leave out.
    server().addDevice(1, self);
    occupySlot();
    open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitDialog());
    EXPECT_EQ(dialogState()->devices(), QStringList{QStringLiteral("Living room TV")});
    settle();
    QStringList shown;
    // Follows childItems(), the visual tree, because items made by a view are not always QObject
    // children of what they show in. Hidden items are skipped, so this compares what the viewer
    // sees with what the state reports.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("cannotWatchDevice") && item->isVisible())
            shown << item->property("text").toString();
        for (QQuickItem *child : item->childItems()) walk(child);
    };
    walk(window->view.rootObject());
    EXPECT_EQ(shown, QStringList{QStringLiteral("Living room TV")});
}

TEST_F(DeviceLimit, ARefusedRetryShowsTheServersMessageAndAGrantedOneGoesOnPlaying) {
    occupySlot();
    Result result = open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitDialog());

    // The slot is still taken, so the dialog stays. One toast is on show and one waits behind it:
    // the notice of the check comes first and the answer after it.
    core::runTask(dialogState()->retryTask());
    EXPECT_EQ(Navigator::instance().current().name, QStringLiteral("WebDialogs"));
    EXPECT_EQ(Messenger::instance().toast().value(QStringLiteral("message")), QStringLiteral("Checking..."));
    EXPECT_EQ(Messenger::instance().pendingToasts(), 1);

    freeSlot();
    core::runTask(dialogState()->retryTask());
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(Navigator::instance().current().name, QStringLiteral("PlayerVideo"));
    EXPECT_TRUE(waitUntil([] { return server().requests("add_video_view").size() == 1u; }));
    // No value yet means that the player page is still open after the dialog has gone.
    EXPECT_FALSE(result->has_value());
}

TEST_F(DeviceLimit, OfflineARetryAsksNothingAndSaysThereIsNoConnection) {
    occupySlot();
    open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitDialog());
    // Opening the player has already sent such a request, so the check compares with this count
    // and not with zero.
    const int before = server().requestCount("add_remove_device_watching");
    goOffline();
    core::runTask(dialogState()->retryTask());
    EXPECT_EQ(server().requestCount("add_remove_device_watching"), before);
    // The notice of a check must not appear either, since offline nothing is being checked.
    EXPECT_TRUE(Messenger::instance().toast().isEmpty());
    EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
    EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("message")), QStringLiteral("no_internet"));
    EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("translate")), true);
}

// However the slot request fails, the page says so and stays usable: the next tap asks again and
// a slot then granted goes on playing.
TEST_F(DeviceLimit, AFailedRetrySaysSoAndTheNextTapAsksAgain) {
    const struct {
        const char *what;
        standin::Fault fault;
    } cases[] = {
        {"HTTP 500", standin::Fault::Http500},
        {"an HTML page", standin::Fault::HtmlPage},
        {"JSON of the wrong kinds", standin::Fault::WrongKind},
    };
    occupySlot();
    open(request(QStringLiteral("Video")));
    ASSERT_TRUE(waitDialog());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts without messages, so a failure text left by the round before cannot
        // satisfy the checks.
        Messenger::instance().clear();
        const int before = server().requestCount("add_remove_device_watching");
        server().setFault("add_remove_device_watching", c.fault);
        core::runTask(dialogState()->retryTask());
        // Lifted straight after the retry, so that each fault meets one request and the final
        // retry finds a working backend.
        server().clearFaults();
        EXPECT_EQ(server().requestCount("add_remove_device_watching"), before + 1);
        EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
        EXPECT_EQ(Messenger::instance().snackBar().value(QStringLiteral("message")), QStringLiteral("page_load_failed_desc"));
        // A loading flag left on after a failure would leave the page looking busy.
        EXPECT_FALSE(Holders::player()->loading());
        EXPECT_EQ(Navigator::instance().current().name, QStringLiteral("WebDialogs"));
    }
    freeSlot();
    core::runTask(dialogState()->retryTask());
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(Navigator::instance().current().name, QStringLiteral("PlayerVideo"));
}

// The steps are tested on both sides: up to 720 the column takes the whole width, from 721 to 1080
// half of it (721 gives 360.5), and above that 35 percent, so 1081 gives 378.35.
TEST(DeviceLimitLayout, TheColumnNarrowsOnWideWindows) {
    const std::pair<double, double> cases[] = {{1081, 1081 * 0.35}, {1080, 540}, {721, 360.5}, {720, 720}, {400, 400}};
    for (const auto &[screen, column] : cases) EXPECT_DOUBLE_EQ(CannotWatchState::columnWidth(screen), column) << screen;
}

// The word has to match exactly, letter case included: "cannotwatch" finds its body, while
// "CannotWatch" is unknown and gets the social sign-in, the body for every word not listed.
TEST(DialogHost, TheKindWordPicksTheBody) {
    const std::pair<const char *, const char *> cases[] = {{"cannotwatch", "CannotWatch"},
                                                           {"loginotp", "WebOTPVerify"},
                                                           {"tvactivate", "WebActiveTV"},
                                                           {"loginsocial", "WebLoginSocial"},
                                                           {"CannotWatch", "WebLoginSocial"},
                                                           {"", "WebLoginSocial"}};
    for (const auto &[kind, body] : cases) EXPECT_EQ(WebDialogsState::bodyFor(QString::fromUtf8(kind)), QString::fromUtf8(body));
}
