// The account and devices page: the plan and contact lines from the held profile, the device
// rows, and signing another device out end to end.
#include "support.h"

#include <QDateTime>

#include "common/backendfailures.h"
#include "utils/translations.h"
#include "common/textgeometry.h"
#include "common/viewerinput.h"
#include "core/clock.h"
#include "core/task.h"
#include "pages/account/profilestate.h"
#include "provider/holders.h"
#include "provider/profileprovider.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/sessionutils.h"

using namespace myspacetest;

namespace {

// Calls lastUsedLine() on its own, with no page or backend. Two things are pinned: the line shows
// a calendar date without its time, and a stamp that can't be read as a date gives a plain "-"
// instead of the "Last used" words.
TEST(ProfileRows, LastUsedIsTheWrittenCalendarDate) {
    // A stamp without an offset keeps the date it is written with, even at 23:30. One with an
    // offset is moved to UTC first: 01:30 on 6 March at +03:00 is 22:30 on 5 March, so the line
    // says the 5th.
    const struct {
        std::optional<QString> stamp;
        QString line;
    } cases[] = {
        // The date set apart from the words (FSI ... PDI).
        {QStringLiteral("2024-03-05T10:20:30.000000Z"), QStringLiteral("Last used : \u206805 Mar, 2024\u2069")},
        {QStringLiteral("2024-03-05 23:59:00"), QStringLiteral("Last used : \u206805 Mar, 2024\u2069")},
        {QStringLiteral("2024-03-05T23:30:00"), QStringLiteral("Last used : \u206805 Mar, 2024\u2069")},
        // Another offset counts in UTC, never in local time.
        {QStringLiteral("2024-03-06T01:30:00+03:00"), QStringLiteral("Last used : \u206805 Mar, 2024\u2069")},
        {QStringLiteral(""), QStringLiteral("-")},
        {std::nullopt, QStringLiteral("-")},
        {QStringLiteral("yesterday"), QStringLiteral("-")},
    };
    // The "(absent)" text only serves the failure message, where a missing stamp would otherwise
    // look the same as the empty one.
    for (const auto &c : cases)
        EXPECT_EQ(ProfileState::lastUsedLine(c.stamp), c.line) << c.stamp.value_or(QStringLiteral("(absent)")).toStdString();
    // The month's name in the interface language.
    Translations::instance().setLanguage(QStringLiteral("fr"));
    // A bare date without a time is accepted too. Only the month changes here; the expected words
    // around it stay English.
    EXPECT_EQ(ProfileState::lastUsedLine(QStringLiteral("2024-03-05")), QStringLiteral("Last used : \u206805 mars, 2024\u2069"));
    // The language is held by a singleton, so it has to go back to English or the later tests that
    // compare English text would see French.
    Translations::instance().setLanguage(QStringLiteral("en"));
}

// Types 2, 3 and 4 have pictures of their own. Type 1, an unknown type such as 9 and a missing
// type all end at the phone icon, so a device always gets a picture.
TEST(ProfileRows, DeviceIconByType) {
    const std::pair<std::optional<qint64>, const char *> cases[] = {
        {2, "ic_iphone.png"}, {3, "ic_web.png"}, {4, "ic_tv.png"}, {1, "ic_phone.png"}, {9, "ic_phone.png"},
        {std::nullopt, "ic_phone.png"}};
    for (const auto &[type, icon] : cases) EXPECT_EQ(ProfileState::deviceIcon(type), QLatin1String(icon));
}

// Fixture for the page tests. A test signs in, calls openPage(), waits for loaded(), and then
// reads or drives the page through state. The data behind state lives in Holders::profile(), which
// outlasts a single page, so a page opened a second time can start from what an earlier one read.
class DevicesTest : public MySpaceTest {
protected:
    // Plans are switched on for every test, because the plan title and expiry line depend on it.
    // The case table below overrides the setting before it opens the page.
    void SetUp() override {
        MySpaceTest::SetUp();
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    }
    // Sets state as a side effect. The object is looked up inside the page just opened, so a
    // pointer taken from an earlier page must not be used after another openPage() call.
    QQuickItem *openPage() {
        QQuickItem *page = open(QStringLiteral("Profile"));
        state = page ? page->findChild<ProfileState *>() : nullptr;
        return page;
    }
    // The two statuses show that the device list and the profile have each been answered at some
    // time, perhaps by an earlier read. The loading() check is what makes this false while a
    // reload is under way.
    bool loaded() const {
        return !Holders::profile()->loading() && Holders::profile()->deviceSyncModel().status.has_value() &&
               Holders::profile()->profileModel().status.has_value();
    }
    ProfileState *state = nullptr;
};

// Runs one page per kind of viewer and checks which plan text, contact and contact label the page
// picks from the profile.
TEST_F(DevicesTest, PlanContactAndLabelFollowTheProfile) {
    const int mailUser = server().addUser({.fullName = "Ada", .email = "ada.lovelace@velmora.example", .type = 2});
    const int noMailUser = server().addUser({.fullName = "Bo", .email = "", .type = 2});
    // The expected contacts go through the same masking function as the page's, so the cases test
    // which contact is chosen and not how the stars are placed.
    const QString mobile = Utils::convertToStar(QStringLiteral("+15550100"));
    const QString mail = Utils::convertToStar(QStringLiteral("ada.lovelace@velmora.example"));
    struct Case {
        const char *what;
        int user;  // 0: signed out
        const char *subscription;
        // An empty title means that any non-empty title will do, since the plan's name is not
        // pinned. With plans off, title and expiry are not compared at all.
        QString title, expiry, contact, label;
    };
    // A signed-out row must keep subscription at "1": its wait below ends only when
    // subscriptionOn() turns true, so with "0" it would run into the time-out.
    const Case cases[] = {
        {"phone account with a plan", standin::Server::kDemoUserId, "1", "", "Plan expires in ", mobile,
         "registered_mobile_number"},
        {"mail account without a plan", mailUser, "1", "View All Plan", "Buy subscription & get more", mail,
         "registered_email"},
        {"no mail", noMailUser, "1", "View All Plan", "Buy subscription & get more", "-", "dash_symbol"},
        {"signed out", 0, "1", "View All Plan", "Buy subscription & get more", "-", ""},
        {"plans off", mailUser, "0", "", "", mail, "registered_email"},
    };
    for (const Case &c : cases) {
        // Drops the providers of the case before. Otherwise their statuses would satisfy loaded()
        // at once and the checks would read the previous viewer's profile.
        Holders::reset();
        // Called without an id this leaves nobody signed in, which is the state the row with user
        // 0 needs; the other rows sign in on the next line.
        Utils::setUserId();
        if (c.user) signInAs(c.user);
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QLatin1String(c.subscription));
        ASSERT_NE(openPage(), nullptr) << c.what;
        ASSERT_NE(state, nullptr);
        // Signed out nothing loads: the switch is read once the page is up, which a loaded machine
        // can take well over a fixed pause to reach.
        if (c.user) ASSERT_TRUE(waitUntil([&] { return loaded(); })) << c.what;
        else ASSERT_TRUE(waitUntil([&] { return state->subscriptionOn(); })) << c.what;
        EXPECT_EQ(state->subscriptionOn(), QLatin1String(c.subscription) == QLatin1String("1")) << c.what;
        if (state->subscriptionOn()) {
            if (!c.title.isEmpty()) EXPECT_EQ(state->planTitle(), c.title) << c.what;
            else EXPECT_FALSE(state->planTitle().isEmpty()) << c.what;
            // Only the start is compared, so whatever follows "Plan expires in " is left open.
            EXPECT_TRUE(state->expiryLine().startsWith(c.expiry)) << c.what << state->expiryLine().toStdString();
        }
        EXPECT_EQ(state->maskedContact(), c.contact) << c.what;
        EXPECT_EQ(state->contactLabel(), c.label) << c.what;
        nav.pop();
    }
}

// Covers the whole path of a log-out: the rows as listed, the tap on this installation's own row
// that must be ignored, the request sent for the other device, and the list read again.
TEST_F(DevicesTest, SignsAnotherDeviceOutAndShowsTheListAnew) {
    signInAs(standin::Server::kDemoUserId);
    // The id "dev-1" is what makes this row count as this installation. RowsDrawNameDateAndChips
    // adds a device with the same id but another type and token, and that row is marked as its own
    // as well.
    server().addDevice(standin::Server::kDemoUserId, {.name = "This laptop", .type = 2, .deviceId = "dev-1",
                                                      .token = "windows_device"});
    ASSERT_NE(openPage(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return loaded() && state->devices().size() == 2; }));
    const QVariantList rows = state->devices();
    // The seeded TV, then this installation.
    EXPECT_EQ(rows.at(0).toMap().value("name"), QStringLiteral("Living room TV"));
    EXPECT_EQ(rows.at(0).toMap().value("icon"), QStringLiteral("ic_tv.png"));
    EXPECT_FALSE(rows.at(0).toMap().value("thisDevice").toBool());
    EXPECT_TRUE(rows.at(1).toMap().value("thisDevice").toBool());
    EXPECT_EQ(rows.at(1).toMap().value("icon"), QStringLiteral("ic_iphone.png"));

    // This installation's own chip does nothing.
    server().clearJournal();
    state->logOutDevice(1);
    // A request would leave only after the call returns, so a count taken straight away would be
    // zero even if one were on its way. The pause gives it time to show up in the journal.
    settle(100);
    EXPECT_EQ(server().requestCount("logout_device_sync"), 0);

    state->logOutDevice(0);
    // The row goes once the list has been renewed, so this wait also covers the reply to the
    // log-out itself.
    ASSERT_TRUE(waitUntil([&] { return state->devices().size() == 1; }));
    const auto request = server().lastRequest("logout_device_sync");
    ASSERT_TRUE(request);
    // All three fields must describe the device in the tapped row. Sending this installation's id
    // or token instead would sign out the wrong device.
    EXPECT_EQ(field(*request, "device_id"), "tv-demo-living-room");
    EXPECT_EQ(field(*request, "device_type"), "4");
    EXPECT_EQ(field(*request, "device_token"), "push-token-living-room");
    EXPECT_EQ(lastSnack(), QStringLiteral("success:Device logged out"));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    // The journal was cleared after the page had loaded, so a list request counted here comes from
    // the log-out and not from opening the page.
    EXPECT_GE(server().requestCount("get_device_sync_list"), 1);
}

// A log-out that fails without a readable reply says so, takes the overlay down and reloads.
TEST_F(DevicesTest, AFailedLogOutSaysSoTakesTheOverlayDownAndReloads) {
    // One fault is an error status, the other a reply that can't be parsed. Both must end in the
    // same message.
    const standin::Fault::Kind faults[] = {standin::Fault::Http500, standin::Fault::Malformed};
    for (const standin::Fault::Kind fault : faults) {
        SCOPED_TRACE(int(fault));
        // The framework has already run SetUp() for the first fault; each later one gets a fresh
        // server and page. The test compares kinds and not positions, so the kinds in the array
        // have to differ from the first.
        if (fault != faults[0]) {
            TearDown();
            SetUp();
        }
        signInAs(standin::Server::kDemoUserId);
        ASSERT_NE(openPage(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return loaded() && state->devices().size() == 1; }));
        // Only the log-out fails. The list endpoint keeps answering, which lets the reload after
        // the failure succeed.
        server().setFault("logout_device_sync", fault);
        server().clearJournal();
        Messenger::instance().clear();
        state->logOutDevice(0);
        // Both halves are needed. loaded() alone is still true from the first read, and the count
        // alone only proves that the request arrived, not that its answer was taken in.
        ASSERT_TRUE(waitUntil([&] { return server().requestCount("get_device_sync_list") == 1 && loaded(); }));
        EXPECT_EQ(lastSnack().toStdString(), "fail:device_logout_failed");
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        // The backend never signed the device out, so the reloaded list must still hold it.
        EXPECT_EQ(state->devices().size(), 1);
        server().clearFaults();
    }
}

// However the backend fails the sign-out of another device, the overlay goes, a snack bar says
// so, the list stays as the backend has it, and the same tap signs the device out once the
// backend is back.
TEST_F(DevicesTest, EveryBackendFailureOfADeviceSignOutLeavesATapThatWorksAfterwards) {
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        // Even the first round rebuilds the fixture, because the successful tap at the end of each
        // round removes the only seeded device and the next round needs it back.
        TearDown();
        SetUp();
        signInAs(standin::Server::kDemoUserId);
        ASSERT_NE(openPage(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return loaded() && state->devices().size() == 1; }));
        Messenger::instance().clear();
        {
            // The outage lasts as long as this block. The checks inside see the page while the
            // backend is failing, and the second tap comes after the block's end.
            backendfailures::Outage outage(server(), "logout_device_sync", failure.kind);
            state->logOutDevice(0);
            ASSERT_TRUE(waitUntil([] { return !Messenger::instance().snackBar().isEmpty(); }));
            EXPECT_EQ(lastSnack().toStdString(), "fail:device_logout_failed");
            EXPECT_FALSE(LoadingOverlay::instance().isShown());
            EXPECT_FALSE(Holders::profile()->logoutLoading());
        }
        // The failed log-out starts a reload. The second tap waits for it, so that row 0 is in
        // place when it is addressed by index.
        ASSERT_TRUE(waitUntil([&] { return loaded(); }));
        // Clears the failure message, so that the success text below can only come from the second
        // tap.
        Messenger::instance().clear();
        state->logOutDevice(0);
        ASSERT_TRUE(waitUntil([&] { return state->devices().isEmpty(); }));
        EXPECT_EQ(lastSnack(), QStringLiteral("success:Device logged out"));
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
    }
}

// Opened again while the backend hangs, the page keeps the plan and the devices it knows and says
// that they could not be read, with a retry that reads them once the backend is back.
TEST_F(DevicesTest, AHeldReloadKeepsWhatItShowsAndSaysItFailed) {
    signInAs(standin::Server::kDemoUserId);
    QQuickItem *page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return loaded() && state->devices().size() == 1; }));
    const QString plan = state->planTitle();
    ASSERT_FALSE(plan.isEmpty());
    nav.pop();
    // Declared outside the outage block because the retry button inside this item is clicked after
    // the backend has come back.
    QQuickItem *failed = nullptr;
    {
        // The outage covers every endpoint, so the plan and the device seen on the reopened page
        // can only be what the provider still held from the first visit.
        backendfailures::Outage outage(server(), "*", backendfailures::Kind::NoAnswer);
        page = openPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            failed = findItem(page, QStringLiteral("profileLoadFailed"));
            return failed && failed->isVisible();
        }));
        EXPECT_EQ(state->planTitle(), plan);
        EXPECT_EQ(state->devices().size(), 1);
    }
    // Requests made during the outage are dropped from the journal, so the counts of one below
    // belong to the retry alone.
    server().clearJournal();
    testsupport::click(findItem(failed, QStringLiteral("retryButton")));
    ASSERT_TRUE(waitUntil([&] { return !failed->isVisible() && loaded(); }));
    EXPECT_EQ(server().requestCount("get_profile"), 1);
    EXPECT_EQ(server().requestCount("get_device_sync_list"), 1);
}

// A device's log-out that the backend leaves unanswered says so until the viewer acts: the
// message outlasts a snack bar's usual time and goes with the page.
TEST_F(DevicesTest, AFailedLogOutStaysSaidUntilTheViewerMovesOn) {
    core::ManualClock clock{1'000'000};
    signInAs(standin::Server::kDemoUserId);
    Holders::profile()->clearProvider();
    QQuickItem *page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return loaded() && state->devices().size() == 1; }));
    Messenger::instance().clear();
    // Installed only after the page has loaded on the normal clock. From here on app time stands
    // still except where the test advances it.
    core::Clock::install(&clock);
    // Destroyed before the clock, which is declared earlier, so the app never keeps a pointer to a
    // clock that is gone. It also runs when an ASSERT leaves the test early.
    struct Uninstall {
        ~Uninstall() { core::Clock::install(nullptr); }
    } uninstall;
    {
        backendfailures::Outage outage(server(), "logout_device_sync", backendfailures::Kind::NoAnswer);
        QQuickItem *chip = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            chip = findItem(page, QStringLiteral("deviceChip"));
            return chip && chip->isVisible();
        }));
        testsupport::click(chip);
        // The client's time-out runs on the app clock.
        ASSERT_TRUE(waitUntil([&] {
            // Each poll moves app time on by 50 ms, so 20 polls make one second, until the
            // unanswered request times out and its message appears.
            clock.advance(std::chrono::milliseconds(50));
            return !Messenger::instance().snackBar().isEmpty();
        }));
    }
    EXPECT_EQ(lastSnack().toStdString(), "fail:device_logout_failed");
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    // Five times the usual life of a snack bar: a message with the ordinary time limit would be
    // gone by now.
    clock.advance(Messenger::kSnackBarTime * 5);
    EXPECT_EQ(lastSnack().toStdString(), "fail:device_logout_failed");
    EXPECT_FALSE(Messenger::instance().snackBar().isEmpty());
    nav.pop();
    ASSERT_TRUE(waitUntil([] { return Messenger::instance().snackBar().isEmpty(); }));
}

TEST_F(DevicesTest, RowsDrawNameDateAndChips) {
    signInAs(standin::Server::kDemoUserId);
    server().addDevice(standin::Server::kDemoUserId, {.name = "", .type = 3, .deviceId = "dev-1", .token = "t"});
    QQuickItem *page = openPage();
    ASSERT_TRUE(waitUntil([&] { return loaded() && state->devices().size() == 2; }));
    settle(50);
    auto rowText = [&](int row, const char *name) {
        // Each row uses the same object names, so the row is found first and the text looked up
        // inside it.
        QQuickItem *item = findItem(findItem(page, QStringLiteral("deviceRow_%1").arg(row)), QLatin1String(name));
        // A missing item reads as "(none)" and not as an empty string. Without that, the check for
        // the empty device name would also pass when the label isn't there at all.
        return item ? item->property("text").toString() : QStringLiteral("(none)");
    };
    EXPECT_EQ(rowText(0, "deviceName"), QStringLiteral("Living room TV"));
    EXPECT_TRUE(rowText(0, "deviceLastUsed").startsWith(QStringLiteral("Last used : ")));
    EXPECT_EQ(rowText(1, "deviceName"), QString());  // an empty name stays empty
    QQuickItem *ownChip = findItem(findItem(page, QStringLiteral("deviceRow_1")), QStringLiteral("deviceChip"));
    ASSERT_NE(ownChip, nullptr);
    EXPECT_TRUE(ownChip->property("own").toBool());
}

TEST_F(DevicesTest, InArabicTheDevicesHeadingStandsAtTheRightLikeItsRows) {
    // A failed ASSERT returns from the test at once, so the language is restored by a destructor
    // and not by a last statement.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    signInAs(standin::Server::kDemoUserId);
    server().addDevice(standin::Server::kDemoUserId, {.name = "This laptop", .type = 2, .deviceId = "dev-1",
                                                      .token = "windows_device"});
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        // Makes loaded() wait for a read done in this language, instead of being met by the one
        // from the round before.
        Holders::reset();
        QQuickItem *page = openPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return loaded(); }));
        settle();
        QQuickItem *panel = testsupport::findItem(page, QStringLiteral("devicesPanel"));
        QQuickItem *heading = testsupport::findItem(page, QStringLiteral("allDevicesTitle"));
        QQuickItem *name = testsupport::findItem(page, QStringLiteral("deviceName"));
        ASSERT_TRUE(panel && heading && name);
        const QRectF box = QRectF(panel->mapToScene(QPointF(0, 0)), panel->size());
        // Measures the drawn letters. The item itself may be wider than its text, and its edges
        // would then say nothing about where the words stand.
        const QRectF title = testsupport::glyphBox(heading);
        // An empty box has no meaningful edges, so the comparisons below need some text to have
        // been drawn.
        ASSERT_GT(title.width(), 0);
        // 16 in from the panel's reading edge, as the device names are.
        if (rtl) {
            // For a panel reaching from x = 100 to x = 500, the heading must end at 484, give or
            // take 1.5 for the shape of the last letter.
            EXPECT_NEAR(title.right(), box.right() - 16, 1.5);
            // With its left edge beyond the centre, the whole heading lies in the right half.
            EXPECT_GT(title.left(), box.center().x());
            EXPECT_GT(testsupport::glyphBox(name).center().x(), box.center().x());
        } else {
            EXPECT_NEAR(title.left(), box.left() + 16, 1.5);
            EXPECT_LT(title.right(), box.center().x());
        }
        nav.pop();
        settle();
    }
}

}  // namespace
