// The profile switch and the parental PIN check: the card gate, the kids-mode request and what a
// switch leaves behind, the PIN sheet with its masked cells, wrong and right PINs.
#include "support.h"

#include <QQmlProperty>
#include <functional>
#include <QtTest/QTest>

#include "common/backendfailures.h"
#include "common/heldbackend.h"
#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/account/profileswitch.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "provider/sectiondataprovider.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/objectstore.h"
#include "utils/sessionutils.h"

using namespace myspacetest;
using Gate = ProfileSwitch::Gate;

namespace {

class ProfileSwitchTest : public MySpaceTest {
protected:
    // The host is whatever page is on top after the base setup, so it has to be taken before any
    // sheet opens. A new ProfileSwitch each time means no digits or lock state carry over.
    void SetUp() override {
        MySpaceTest::SetUp();
        host = nav.currentPage();
        profileSwitch = std::make_unique<ProfileSwitch>();
        profileSwitch->setHost(host);
    }
    // The base teardown runs while the ProfileSwitch still exists, so anything that refers to it
    // during that cleanup finds it alive. One test also calls TearDown and SetUp by hand, so the
    // pair must stay repeatable within a test.
    void TearDown() override {
        MySpaceTest::TearDown();
        profileSwitch.reset();
    }

    // The demo viewer in the kids profile, the lock on here and on the account with `pin`.
    void lockedKids(const std::string &pin = "2468") {
        // The account's lock is set before the profile is read, because the gate judges the
        // profile that the holder fetched. With the kids flag, the lock here, the profile and a
        // non-empty PIN all in place, tapUser opens the PIN sheet.
        server().setParentalControl(standin::Server::kDemoUserId, pin, 1);
        signInAs(standin::Server::kDemoUserId, true);
        core::runTask(Holders::mySpace()->getProfile(nullptr));
        profileSwitch->setParentLocked(true);
    }

    // Null unless the PIN sheet is the top page, so a sheet covered by another page counts as
    // absent too.
    QQuickItem *sheet() const {
        QQuickItem *top = nav.currentPage();
        return top && top->objectName() == QLatin1String("parentPinSheet") ? top : nullptr;
    }
    QQuickItem *inSheet(const char *name) const { return findItem(sheet(), QLatin1String(name)); }
    // False for an item that is missing as well as for one that is hidden, so an EXPECT_FALSE on
    // it does not prove that the item exists.
    bool shown(const char *name) const {
        QQuickItem *item = inSheet(name);
        return item && item->isVisible();
    }
    // Sends real key presses through the window after forcing focus to the field, and adds to
    // whatever is already typed. A failed ASSERT here leaves only this helper; the calling test
    // carries on.
    void type(const QString &digits) {
        QQuickItem *input = inSheet("pinInput");
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        for (const QChar c : digits) QTest::keyClick(&window.view, c.toLatin1());
    }
    // Only a new main frame is left.
    bool restarted() const { return nav.depth() == 1 && nav.current().name == QLatin1String("Bottombar"); }

    // Not owned by the fixture, which never deletes it.
    QQuickItem *host = nullptr;
    std::unique_ptr<ProfileSwitch> profileSwitch;
};

TEST_F(ProfileSwitchTest, PinKeepsOnlyTheFirstFourDigits) {
    // Non-digits are dropped before the length is cut: "1a2b3" loses a and b and leaves "123",
    // while "123456" stops at "1234". Cutting first would turn " 9-8 7.6" into " 9-8" and keep
    // only "98".
    const struct {
        QString typed, kept;
    } cases[] = {{"12", "12"}, {"1a2b3", "123"}, {"123456", "1234"}, {" 9-8 7.6", "9876"}, {"abc", ""}};
    for (const auto &c : cases) {
        profileSwitch->setPin(c.typed);
        EXPECT_EQ(profileSwitch->pin(), c.kept) << c.typed.toStdString();
        // Complete means exactly four kept digits, so "123456" counts as complete and "1a2b3" does
        // not.
        EXPECT_EQ(profileSwitch->pinComplete(), c.kept.size() == 4);
    }
}

TEST_F(ProfileSwitchTest, GateFollowsTheKidsFlagTheLockAndTheProfile) {
    struct Case {
        const char *what;
        // Unset is a state of its own, not the same as false: with no flag neither profile is
        // active, and both cards lead to a switch.
        std::optional<bool> kids;
        std::optional<bool> locked;
        // Whether the my-space holder has read the profile before the gates are asked.
        bool profileHeld;
        std::string pin;
        int status;
        Gate user, kidsCard;
    };
    // The user card asks for a PIN only in the last row, where every condition holds. An unread
    // lock or a missing profile blocks the card, since it is not yet known whether a PIN is
    // needed. A local lock known to be off settles it without the profile. Setting the status of
    // the guarded row to 0 gives the "account lock off" row, and AskPin becomes Switch.
    const Case cases[] = {
        {"user active", false, true, true, "2468", 1, Gate::Nothing, Gate::Switch},
        {"kids flag unset", std::nullopt, true, true, "2468", 1, Gate::Switch, Gate::Switch},
        {"kids, lock unread", true, std::nullopt, true, "2468", 1, Gate::Nothing, Gate::Nothing},
        {"kids, locked, no profile yet", true, true, false, "2468", 1, Gate::Nothing, Gate::Nothing},
        {"kids, local lock off", true, false, true, "2468", 1, Gate::Switch, Gate::Nothing},
        {"kids, local lock off, no profile", true, false, false, "2468", 1, Gate::Switch, Gate::Nothing},
        {"kids, account lock off", true, true, true, "2468", 0, Gate::Switch, Gate::Nothing},
        {"kids, no PIN set", true, true, true, "", 1, Gate::Switch, Gate::Nothing},
        {"kids, guarded", true, true, true, "2468", 1, Gate::AskPin, Gate::Nothing},
    };
    for (const Case &c : cases) {
        // Drops the profile read for the previous row; otherwise the rows with profileHeld false
        // would still find one.
        Holders::reset();
        server().setParentalControl(standin::Server::kDemoUserId, c.pin, c.status);
        signInAs(standin::Server::kDemoUserId, c.kids);
        if (c.profileHeld) core::runTask(Holders::mySpace()->getProfile(nullptr));
        profileSwitch->setParentLocked(c.locked);
        EXPECT_EQ(profileSwitch->userGate(), c.user) << c.what;
        EXPECT_EQ(profileSwitch->kidsGate(), c.kidsCard) << c.what;
    }
}

TEST_F(ProfileSwitchTest, ReadsTheProfileOfTheChosenHolder) {
    server().setParentalControl(standin::Server::kDemoUserId, "2468", 1);
    signInAs(standin::Server::kDemoUserId, true);
    profileSwitch->setParentLocked(true);
    profileSwitch->setProfileSource(ProfileSwitch::ProfileSource::AccountProfile);
    // Fills the holder that was not chosen. If the gate looked there it would already say AskPin,
    // so the Nothing below shows that the source setting is respected.
    core::runTask(Holders::mySpace()->getProfile(nullptr));
    EXPECT_EQ(profileSwitch->userGate(), Gate::Nothing);  // the account holder has none yet
    core::runTask(Holders::profile()->getProfile(nullptr));
    EXPECT_EQ(profileSwitch->userGate(), Gate::AskPin);
}

TEST_F(ProfileSwitchTest, SwitchingToKidsTellsTheBackendAndStartsTheMainFrameAfresh) {
    signInAs(standin::Server::kDemoUserId, false);
    // Starts away from 0, so the index check at the end proves a reset and not just an untouched
    // default.
    Holders::bottombar()->setBottomNavIndex(3);
    server().clearJournal();
    profileSwitch->tapKids();
    ASSERT_TRUE(waitUntil([&] { return restarted(); }));
    const auto request = server().lastRequest("add_remove_kids_mode");
    ASSERT_TRUE(request);
    EXPECT_EQ(field(*request, "kids_mode"), "1");
    EXPECT_EQ(field(*request, "device_id"), "dev-1");
    EXPECT_EQ(field(*request, "user_id"), "1");
    EXPECT_EQ(Constant::userIsKid, std::optional<bool>(true));
    // The box name carries user id 1 and a kids suffix, so by the time the main frame is back the
    // downloads box of the kids profile is open, not just the flag changed.
    EXPECT_TRUE(utils::ObjectStore::instance().isBoxOpen(QStringLiteral("DOWNLOADS_1_KID")));
    EXPECT_TRUE(Holders::home()->loading());
    EXPECT_TRUE(Holders::sectionData()->loadingBanner());
    EXPECT_EQ(Holders::bottombar()->bottomNavIndex(), 0);
    EXPECT_FALSE(Holders::mySpace()->updateLoading());
}

// Whatever keeps the backend from accepting the switch, the viewer stays on the profile they had,
// the spinner goes and a toast says the switch did not happen.
TEST_F(ProfileSwitchTest, ARefusedOrFailedKidsModeChangesNothingAndSaysSo) {
    // Only the refusal carries a message from the backend, and that text is shown as it is. The
    // other three fall back to the general text, including "[]", which is valid JSON with status
    // 200 but an array.
    const struct {
        const char *name;
        standin::Fault fault;
        const char *toast;
    } cases[] = {
        {"refused", standin::Fault::Status400Envelope, "Request failed (simulated)"},
        {"server error", standin::Fault::Http500, "Could not switch the profile. Please try again."},
        {"not JSON", standin::Fault::Malformed, "Could not switch the profile. Please try again."},
        {"wrong JSON kind", standin::Fault::custom(200, "[]"), "Could not switch the profile. Please try again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(standin::Server::kDemoUserId, false);
        server().setFault("add_remove_kids_mode", c.fault);
        // Three cases expect the same text, so a toast left from the round before could hide a
        // missing one.
        Messenger::instance().clear();
        // Runs the switch to its end, so the checks below need no waiting.
        core::runTask(profileSwitch->clickToChangeProfiles(QString(), true));
        EXPECT_EQ(Constant::userIsKid, std::optional<bool>(false));
        // Home alone on the stack means that no new main frame was started and no page was pushed.
        EXPECT_EQ(routeNames(), QStringList{QStringLiteral("Home")});
        EXPECT_FALSE(Holders::mySpace()->updateLoading());
        EXPECT_FALSE(profileSwitch->switching());
        EXPECT_EQ(lastToast().toStdString(), c.toast);
        server().clearFaults();
    }
}

// However the backend fails the switch or the PIN check, the spinner goes, a toast says what did
// not happen, the viewer stays on the profile they had, and the same tap works once the backend
// is back.
TEST_F(ProfileSwitchTest, EveryBackendFailureOfTheSwitchOrThePinCheckLeavesATapThatWorksAfterwards) {
    // The setup is kept apart from the tap so that the same tap can be repeated after the outage
    // without preparing the state again.
    struct Call {
        const char *name;
        const char *word;
        std::function<void()> prepare;  // the viewer's state before the tap
        std::function<void()> tap;      // the tap that asks the backend, until the answer is handled
        const char *toast;
        bool toKids;  // where a switch that goes through leads
    };
    const Call calls[] = {
        {"kids-mode switch", "add_remove_kids_mode", [] { signInAs(standin::Server::kDemoUserId, false); },
         [this] { core::runTask(profileSwitch->clickToChangeProfiles(QString(), true)); },
         "Could not switch the profile. Please try again.", true},
        {"PIN check", "parent_control_check_password",
         [this] {
             lockedKids();
             // The sheet is opened and filled during preparation, so the tap is the submit alone.
             // The digits have to survive the failed check for the second submit to work.
             profileSwitch->tapUser();
             ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
             type(QStringLiteral("2468"));
         },
         [this] {
             profileSwitch->submitPin();
             // submitPin returns before the answer is handled. A toast ends the wait during the
             // outage and a restart ends it afterwards, which is why the toast must be cleared
             // before each tap.
             ASSERT_TRUE(waitUntil([this] { return !lastToast().isEmpty() || restarted(); }));
         },
         "Could not check the PIN. Please try again.", false},
    };
    for (const Call &call : calls) {
        for (const auto &failure : backendfailures::kFailures) {
            SCOPED_TRACE(std::string(call.name) + " meets " + failure.name);
            // Rebuilds the fixture by hand for every pair of call and failure. The framework's own
            // SetUp before the test and TearDown after it keep the calls balanced.
            TearDown();
            SetUp();
            call.prepare();
            const std::optional<bool> kidsBefore = Constant::userIsKid;
            Messenger::instance().clear();
            {
                // The outage lasts for this block only; the repeated tap after it meets a working
                // backend.
                backendfailures::Outage outage(server(), call.word, failure.kind);
                call.tap();
                EXPECT_EQ(lastToast().toStdString(), call.toast);
                EXPECT_FALSE(profileSwitch->switching());
                EXPECT_FALSE(profileSwitch->busy());
                EXPECT_FALSE(Holders::mySpace()->updateLoading());
                EXPECT_EQ(Constant::userIsKid, kidsBefore);
                EXPECT_FALSE(restarted());
                // Nothing further was asked for: a failed check never goes on to the switch.
                const bool reached = failure.kind != backendfailures::Kind::Refused;
                // A refused connection never reaches the journal, so even the kids-mode call
                // counts 0 there. For the other failures it counts exactly 1, which also rules out
                // a silent retry. The PIN check expects 0 throughout.
                EXPECT_EQ(server().requestCount("add_remove_kids_mode"),
                          std::string(call.word) == "add_remove_kids_mode" && reached ? 1 : 0);
            }
            // Without this the PIN tap's wait would end at once on the toast from the outage.
            Messenger::instance().clear();
            call.tap();
            EXPECT_TRUE(waitUntil([&] { return restarted(); }));
            EXPECT_EQ(Constant::userIsKid, std::optional<bool>(call.toKids));
        }
    }
}

TEST_F(ProfileSwitchTest, ASecondTapWhileSwitchingIsIgnored) {
    // With the flag unset both cards may switch, so the gate would let all three taps through.
    // Only the switch already running can stop the last two.
    signInAs(standin::Server::kDemoUserId, std::nullopt);
    server().setFault("add_remove_kids_mode", standin::Fault::delay(300));
    server().clearJournal();
    profileSwitch->tapUser();
    profileSwitch->tapUser();
    profileSwitch->tapKids();
    ASSERT_TRUE(waitUntil([&] { return restarted(); }));
    // Longer than the 300 ms delay, so a second switch would have had time to show up in the
    // counts.
    settle(400);
    EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 1);
    // The first tap decides: it asked for the user profile, and the later kids tap must not
    // override it.
    EXPECT_EQ(Constant::userIsKid, std::optional<bool>(false));
    EXPECT_EQ(stubs->openedNames().count(QStringLiteral("Bottombar")), 1);
}

TEST_F(ProfileSwitchTest, TapsOnTheActiveProfileSendNothing) {
    for (const bool kids : {false, true}) {
        signInAs(standin::Server::kDemoUserId, kids);
        profileSwitch->setParentLocked(false);
        server().clearJournal();
        if (kids) profileSwitch->tapKids();
        else profileSwitch->tapUser();
        // A request that should not happen cannot be waited for, so this gives one time to appear.
        settle(100);
        EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 0);
        EXPECT_EQ(nav.depth(), 1);
    }
}

TEST_F(ProfileSwitchTest, WrongPinIsRefusedThenTheRightOneLeavesTheKidsProfile) {
    lockedKids("2468");
    // Counts from here on belong to the PIN flow alone.
    server().clearJournal();
    profileSwitch->tapUser();
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 0);

    // Three digits are one short, so the submit button must stay away until the fourth arrives.
    type(QStringLiteral("135"));
    EXPECT_EQ(profileSwitch->pin(), QStringLiteral("135"));
    EXPECT_FALSE(shown("pinSubmit"));
    type(QStringLiteral("7"));
    ASSERT_TRUE(shown("pinSubmit"));
    // The cells show dots, never the digits.
    for (int i = 0; i < 4; ++i) {
        QQuickItem *cell = inSheet(qPrintable(QStringLiteral("pinCell_%1").arg(i)));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(findItem(cell, QStringLiteral("pinDot"))->isVisible());
    }
    EXPECT_EQ(QQmlProperty::read(inSheet("pinInput"), QStringLiteral("echoMode")).toInt(), 2);  // Password

    // Return in the field submits the PIN, as submitPin does below.
    QTest::keyClick(&window.view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return lastToast() == QLatin1String("Wrong PIN"); }));
    // Told just above the PIN sheet, where the viewer is looking, not at the top of the window.
    QQuickItem *toast = findItem(window.view.rootObject(), QStringLiteral("toast"));
    QQuickItem *pinSheet = findItem(window.view.rootObject(), QStringLiteral("parentPinSheet"));
    ASSERT_TRUE(toast && pinSheet);
    ASSERT_TRUE(waitUntil([&] { return toast->isVisible(); }));
    // Both edges are taken in scene coordinates, because each item's own position is relative to
    // its parent. The toast's bottom may lie from 0 to 40 above the sheet: with the sheet's top at
    // 400, anything from 360 to 400 passes.
    const qreal sheetTop = pinSheet->mapToScene(QPointF(0, 0)).y();
    const qreal toastBottom = toast->mapToScene(QPointF(0, toast->height())).y();
    EXPECT_LE(toastBottom, sheetTop);
    EXPECT_GE(toastBottom, sheetTop - 40);
    const auto check = server().lastRequest("parent_control_check_password");
    ASSERT_TRUE(check);
    EXPECT_EQ(field(*check, "password"), "1357");
    EXPECT_EQ(field(*check, "user_id"), "1");
    EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 0);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(profileSwitch->pin(), QStringLiteral("1357"));
    EXPECT_TRUE(shown("pinSubmit"));

    // The right PIN: the spinner while both requests run, then a new main frame.
    server().setFault("add_remove_kids_mode", standin::Fault::delay(300));
    // The wrong digits stay in the field after a refusal. Only the first four are kept, so typing
    // 2468 after 1357 would leave 1357 in place.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&window.view, Qt::Key_Backspace);
    type(QStringLiteral("2468"));
    profileSwitch->submitPin();
    // The switch may finish between two polls, so a restart ends the wait as well. The sheet is
    // then gone, and the spinner is checked only if it is still there.
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("add_remove_kids_mode") == 1 || restarted(); }));
    if (sheet()) EXPECT_TRUE(shown("pinSpinner"));
    ASSERT_TRUE(waitUntil([&] { return restarted() && profileSwitch->pin().isEmpty(); }));
    EXPECT_EQ(field(*server().lastRequest("add_remove_kids_mode"), "kids_mode"), "0");
    EXPECT_EQ(Constant::userIsKid, std::optional<bool>(false));
}

TEST_F(ProfileSwitchTest, AcceptedPinWithARefusedKidsModeKeepsTheSheetAndItsDigits) {
    lockedKids("2468");
    // Only the switch is refused; the PIN check before it succeeds.
    server().setFault("add_remove_kids_mode", standin::Fault::Status400Envelope);
    profileSwitch->tapUser();
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    type(QStringLiteral("2468"));
    profileSwitch->submitPin();
    // The request is awaited before the end of the switch, because switching() is also false
    // before the switch has begun and would let the next wait pass too early.
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("add_remove_kids_mode") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !profileSwitch->switching(); }));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(profileSwitch->pin(), QStringLiteral("2468"));
    EXPECT_TRUE(shown("pinSubmit"));
    EXPECT_EQ(Constant::userIsKid, std::optional<bool>(true));
    // The PIN was right: the toast gives the backend's reason for refusing the switch.
    EXPECT_EQ(lastToast().toStdString(), "Request failed (simulated)");
}

TEST_F(ProfileSwitchTest, AFailedCheckSaysSoAndLetsTheViewerTryAgain) {
    lockedKids();
    server().setFault("parent_control_check_password", standin::Fault::Http500);
    profileSwitch->tapUser();
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    type(QStringLiteral("2468"));
    profileSwitch->submitPin();
    ASSERT_TRUE(waitUntil([&] { return !lastToast().isEmpty(); }));
    EXPECT_EQ(lastToast(), QStringLiteral("Could not check the PIN. Please try again."));
    // The failure has to release the busy state, or the submit button would not come back for
    // another try.
    EXPECT_FALSE(profileSwitch->busy());
    EXPECT_TRUE(shown("pinSubmit"));
    EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 0);
}

TEST_F(ProfileSwitchTest, ClosingTheSheetForgetsTheDigits) {
    lockedKids();
    profileSwitch->tapUser();
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    type(QStringLiteral("12"));
    // A tap beside the sheet does not close it; the back request does.
    EXPECT_FALSE(nav.current().isNull());
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, QPoint(640, 20));
    settle(100);
    ASSERT_NE(sheet(), nullptr);
    ASSERT_TRUE(nav.requestBack());
    // The page leaving and the digits being cleared are awaited together, so the test does not
    // rely on which comes first.
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr && profileSwitch->pin().isEmpty(); }));
    profileSwitch->tapUser();
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    // A sheet without any dot and one with a hidden dot both count as empty.
    EXPECT_FALSE(inSheet("pinDot") && inSheet("pinDot")->isVisible());
    EXPECT_FALSE(shown("pinSubmit"));
}

TEST_F(ProfileSwitchTest, EmptyPinAsksForOne) {
    lockedKids();
    server().clearJournal();
    // Calls the check directly, with no sheet open and nothing typed. The empty PIN must be caught
    // before a request goes out, hence the count of 0 below.
    core::runTask(profileSwitch->checkPINAndChangeMode());
    EXPECT_EQ(lastToast(), QStringLiteral("Please enter your PIN"));
    EXPECT_EQ(server().requestCount("parent_control_check_password"), 0);
}

}  // namespace

// The check waits on a backend that hangs: Escape or the close button still closes the sheet at
// once, and the check's answer, whenever it comes, switches nothing and says nothing.
TEST_F(ProfileSwitchTest, ThePinSheetClosesWhileItsCheckHangsAndTheLateAnswerChangesNothing) {
    // Both ways of closing run in one fixture, so each round signs in again and clears the journal
    // and the toast left by the one before.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the close button");
        lockedKids("2468");
        server().clearJournal();
        Messenger::instance().clear();
        profileSwitch->tapUser();
        ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
        type(QStringLiteral("2468"));
        {
            // Holds the backend's answers until the end of this block, so the sheet is closed
            // while the check is still open.
            testsupport::HeldBackend held(server());
            QTest::keyClick(&window.view, Qt::Key_Return);
            // Waits for the spinner and for the request to arrive at the server. Closing any
            // earlier could mean that no check was under way.
            ASSERT_TRUE(waitUntil([&] { return shown("pinSpinner") && server().heldRequests() > 0; }));
            if (byEscape) {
                QTest::keyClick(&window.view, Qt::Key_Escape);
            } else {
                ASSERT_TRUE(shown("pinSheetClose"));
                testsupport::click(inSheet("pinSheetClose"));
            }
            ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
            // The busy state and the digits must go with the sheet, while the answer is still held
            // back, and not when it finally arrives.
            EXPECT_FALSE(profileSwitch->busy());
            EXPECT_TRUE(profileSwitch->pin().isEmpty());
        }
        // The backend goes on and accepts the PIN it was sent.
        ASSERT_TRUE(waitUntil([] { return server().requestCount("parent_control_check_password") == 1; }));
        // The count above shows only that the server took the request; this leaves the app time to
        // receive the late answer and, if it wrongly acted on it, to switch or show a toast.
        settle(300);
        EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 0);
        EXPECT_EQ(Constant::userIsKid, std::optional<bool>(true));
        EXPECT_FALSE(restarted());
        EXPECT_TRUE(lastToast().isEmpty()) << lastToast().toStdString();
        // The sheet opens again as new.
        profileSwitch->tapUser();
        ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
        // A spinner here would mean that the abandoned check had leaked into the new sheet.
        EXPECT_FALSE(shown("pinSpinner"));
        ASSERT_TRUE(nav.requestBack());
        // The sheet must be gone before the next round, whose wait for a sheet would otherwise be
        // met by this one.
        ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    }
}
