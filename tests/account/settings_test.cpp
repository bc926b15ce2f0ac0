// The settings page against the stand-in: which rows show, the push switch, the parental lock
// and its PIN sheets, the language sheet, clearing the caches, and sign-out.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QStyleHints>
#include <algorithm>
#include <QFile>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>

#include "auth/oauthflowrunner.h"
#include "common/backendfailures.h"
#include "common/fakexdgopen.h"
#include "common/providerrunner.h"
#include "common/shownwords.h"
#include "core/task.h"
#include "main/approot.h"
#include "pages/account/settingsstate.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "support.h"
#include "utils/formatutils.h"
#include "platform/platformservices.h"
#include "platform/fakeurllauncher.h"
#include "platform/linuxurllauncher.h"
#include "common/viewerinput.h"
#include "common/textgeometry.h"
#include "common/testsupport.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"
#include "widget/networkimagecache.h"

using namespace accounttest;

namespace {

QString toast() { return Messenger::instance().toast().value(QStringLiteral("message")).toString(); }

// A field of a request, sent as a form part or in a JSON body.
std::string field(const standin::JournalEntry &entry, const std::string &name) {
    // A form part wins over the body, so the JSON is parsed only when no part has this name.
    if (const standin::FormPart *part = entry.part(name)) return part->data;
    // The last argument turns exceptions off. A body that is not JSON becomes a discarded value,
    // fails is_object() below and ends as "absent".
    const nlohmann::json body = nlohmann::json::parse(entry.body, nullptr, false);
    if (!body.is_object() || !body.contains(name)) return "absent";
    // Strings come back without quotes and other values as their JSON text, so both "0" and 0
    // compare equal to "0".
    return body[name].is_string() ? body[name].get<std::string>() : body[name].dump();
}

using testsupport::findItem;
using testsupport::drawnLeftOf;
using testsupport::drawnX;
using testsupport::fontOf;
using testsupport::glyphBox;
using testsupport::shownTextOf;

std::string fieldsOf(const standin::JournalEntry &entry) {
    std::string out;
    // Order counts here too: the result reads like "user_id=7 | parent_control_status=0", and an
    // extra field makes the comparison fail.
    for (const auto &p : entry.parts) out += (out.empty() ? "" : " | ") + p.name + "=" + p.data;
    return out;
}

// ---- rules without a page ----------------------------------------------------------------------

struct RowsCase {
    const char *name;
    SettingsState::RowInputs in;
    // The expected rows from top to bottom; comparing two lists checks their order as well as
    // their content.
    QStringList rows;
};

// Needs no page and no server, because rowsFor() works out the list from its inputs alone.
class SettingsRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(SettingsRowsTest, ShowsTheRowsItsSessionAndSwitchesAllow) {
    EXPECT_EQ(SettingsState::rowsFor(GetParam().in), GetParam().rows) << GetParam().name;
}

// The rows that guests and signed-in viewers share whatever the switches say. The kids profile has
// none of them.
const QStringList kTail{"language", "notification", "clearCache", "supportTitle", "rateus", "shareapp", "contact", "pages"};

// The guest has parentControlStatus "1" and still gets no parentalControls row, since that one
// also needs a session. The last case shows that the comparison with "1" is exact: "true", "01"
// and " 1" with its leading space all hide their rows, while "downloads" stays although the
// subscription title above it is gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRowsTest,
    ::testing::Values(
        RowsCase{"guest, every switch on",
                 {.signedIn = false, .kids = false, .tvStatus = "1", .parentControlStatus = "1", .watchlistStatus = "1",
                  .subscriptionStatus = "1", .rentStatus = "1", .downloadStatus = "1"},
                 QStringList{"account", "watchlist", "subscriptionTitle", "subscription", "downloads", "devices",
                             "transactions", "purchases", "settingTitle", "activetv"} +
                     kTail},
        RowsCase{"signed in, every switch on",
                 {.signedIn = true, .kids = false, .tvStatus = "1", .parentControlStatus = "1", .watchlistStatus = "1",
                  .subscriptionStatus = "1", .rentStatus = "1", .downloadStatus = "1"},
                 QStringList{"profiles", "account", "watchlist", "subscriptionTitle", "subscription", "downloads",
                             "devices", "transactions", "purchases", "settingTitle", "activetv", "parentalControls"} +
                     kTail + QStringList{"deleteAccount", "logout"}},
        RowsCase{"kids profile: strip, watchlist, TV, the way out and sign-out",
                 {.signedIn = true, .kids = true, .tvStatus = "1", .parentControlStatus = "1", .watchlistStatus = "1",
                  .subscriptionStatus = "1", .rentStatus = "1", .downloadStatus = "1"},
                 {"profiles", "watchlist", "activetv", "exitKids", "logout"}},
        RowsCase{"anything but \"1\" is off; downloads follow the download switch alone",
                 {.signedIn = true, .kids = false, .tvStatus = "true", .parentControlStatus = "0", .watchlistStatus = "",
                  .subscriptionStatus = "01", .rentStatus = " 1", .downloadStatus = "1"},
                 QStringList{"profiles", "account", "downloads", "settingTitle"} + kTail +
                     QStringList{"deleteAccount", "logout"}}));

TEST(SettingsAccountName, TakesTheFirstNameThatIsSet) {
    struct Case {
        std::optional<QString> mobile, fullName, userName;
        QString expected;
    };
    // The mobile number comes first, then the full name, then the user name. A text holding "null"
    // counts as not set: "null" falls through to "ada1", and "Ada null" with nothing after it
    // leaves an empty name.
    const Case cases[] = {
        {QStringLiteral("+44 20"), QStringLiteral("Ada"), QStringLiteral("ada1"), QStringLiteral("+44 20")},
        {QString(), QStringLiteral("Ada"), QStringLiteral("ada1"), QStringLiteral("Ada")},
        {QString(), QStringLiteral("null"), QStringLiteral("ada1"), QStringLiteral("ada1")},
        {std::nullopt, QStringLiteral("Ada null"), std::nullopt, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SettingsState::accountName(c.mobile, c.fullName, c.userName), c.expected) << c.expected.toStdString();
}

// ---- the page against the stand-in -------------------------------------------------------------

class SettingsTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // These pages are only recorded when opened, so a test can tell where a row leads without
        // building the target.
        pageStubs = std::make_unique<testsupport::StubPages>(
            QStringList{QStringLiteral("LoginSocial"), QStringLiteral("ProfileEdit"), QStringLiteral("MyWatchlist")});
        // All the server's switches are on, so a row that is absent in a test is absent because of
        // the session or the mode.
        for (const char *key : {"active_tv_status", "parent_control_status", "watchlist_status", "subscription_status",
                                "rent_status", "download_status"})
            Utils::storeServerSetting(QLatin1String(key), QStringLiteral("1"));
        SharedPre prefs;
        // Removed rather than set to false, because "never stored" is a state of its own: the push
        // switch then counts as on.
        prefs.remove(QStringLiteral("PUSH"));
        prefs.remove(QStringLiteral("PARENT_LOCK_STATUS"));
        prefs.remove(QStringLiteral("USER_IS_KID"));
    }
    void TearDown() override {
        AccountTest::TearDown();
        pageStubs.reset();
    }

    // The guest's page, scrolled by the wheel to its Rate Us row, which is returned once still.
    QQuickItem *rateUsRowOfAGuest() {
        // A null result means the page, the row or the scroller was not found, or the list did not
        // come to rest; callers assert on it.
        if (!openSettings(0)) return nullptr;
        settle();
        QQuickItem *row = findItem(page, QStringLiteral("row_rateus"));
        QQuickItem *scroller = findItem(page, QStringLiteral("settingsScroller"));
        if (!row || !scroller) return nullptr;
        // A wheel step is 120 units, so this is ten steps down in one event.
        testsupport::wheel(scroller, QPoint(0, -120 * 10));
        // A row still gliding would have moved away by the time a click reaches the place that was
        // measured.
        if (!waitUntil([&] { return !scroller->property("moving").toBool(); })) return nullptr;
        settle(100);
        return row;
    }

    // Opens the page for `userId` (0: a guest) and waits for its load.
    SettingsState *openSettings(int userId) {
        // The session has to be stored before the page opens, as the page reads it while loading.
        if (userId) {
            signInAs(userId);
            // The session as the sign-in stores it.
            Utils::saveUserCreds(QStringLiteral("windows_device"), QStringLiteral("2"), QStringLiteral("Ada Lane"),
                                 QStringLiteral("ada@example.org"), QString::number(userId), QString(), QString(),
                                 QStringLiteral("ada1"), QStringLiteral("0"), QStringLiteral("2"));
        }
        page = open(QStringLiteral("Settings"));
        auto *state = page ? page->findChild<SettingsState *>() : nullptr;
        if (!state) return nullptr;
        // Runs the page's load to its end here; the wait below then covers what the holders still
        // have under way.
        core::runTask(state->getData());
        // A signed-in viewer must also have a profile reply. Guests are let through by the userID
        // check, as they would otherwise wait for a profile without an account.
        EXPECT_TRUE(waitUntil([] {
            return !Holders::profile()->loading() && !Holders::general()->loading() &&
                   (!Constant::userID || Holders::profile()->profileModel().status.has_value());
        }));
        // Drops the requests of the opening, so that a test counts from zero.
        server().clearJournal();
        return state;
    }
    int userWithDevice() {
        const int id = server().addUser({.fullName = "Ada Lane", .email = "ada@example.org", .mobile = "", .type = 2});
        // Type 2 and the token "windows_device" are the values openSettings() stores with the
        // session, so the account's device list has an entry for this very device. The id is kept
        // because the sign-out request must name it.
        deviceSync = server().addDevice(id, {.name = "Desktop", .type = 2, .deviceId = "dev-1", .token = "windows_device"});
        return id;
    }
    QStringList openedPages() const { return pageStubs->openedNames(); }

    QQuickItem *page = nullptr;
    // The id the server gave the device added by userWithDevice().
    int deviceSync = 0;
    std::unique_ptr<testsupport::StubPages> pageStubs;
};

// The guest meets the same rows as others for features that need an account; the check lies in the
// tap, which leads to the sign-in and never opens the watchlist.
TEST_F(SettingsTest, AGuestSeesTheSignInLabelAndRowsThatNeedAViewerOpenSignIn) {
    SettingsState *state = openSettings(0);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->rows().contains("profiles"));
    EXPECT_FALSE(state->rows().contains("logout"));
    EXPECT_EQ(state->accountLabel(), "Not signed in");
    // The list of pages does not depend on a session, so a guest must have it too.
    EXPECT_FALSE(state->pages().isEmpty());

    state->openWatchlist();
    ASSERT_TRUE(waitUntil([&] { return openedPages().contains("LoginSocial"); }));
    EXPECT_FALSE(openedPages().contains("MyWatchlist"));
}

// Signed out, the account row opens the sign-in; a Google sign-in as the demo viewer comes back
// to the settings, not to the main frame, and the page shows the account: its name, its rows and
// its device list, which a sign-out from here reads.
TEST_F(SettingsTest, SigningInFromTheAccountRowComesBackToTheSettingsOfTheAccount) {
    PageRegistry::instance().unregisterPage(QStringLiteral("LoginSocial"));  // the real sign-in page
    // The browser part of the Google sign-in is replaced by a runner that answers as the demo
    // viewer.
    auth::OAuthFlowRunner::setInstance(
        std::make_unique<testsupport::ProviderRunner>(server().port(), QStringLiteral("demo@velmora.example")));
    // A scope guard, because an ASSERT may leave the test at many points, and the runner and the
    // stored session must not reach the next one.
    const auto restore = qScopeGuard([] {
        auth::OAuthFlowRunner::setInstance(nullptr);
        Utils::saveUserCreds({}, {}, {}, {}, {}, {}, {}, {}, {}, {});  // no session is kept
    });
    SettingsState *state = openSettings(0);
    ASSERT_NE(state, nullptr);
    settle();
    // The whole route is kept, not just its name, so that a return to it can be told from a second
    // Settings page pushed on top.
    const RouteInfo settings = nav.current();
    QQuickItem *row = findItem(page, QStringLiteral("row_account"));
    ASSERT_TRUE(row && row->isVisible());
    testsupport::click(row);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
    QQuickItem *google = nullptr;
    // The button may exist before it has been laid out. A click on an item of width 0 would miss,
    // hence the third condition.
    ASSERT_TRUE(waitUntil([&] {
        google = findItem(nav.currentPage(), QStringLiteral("googleButton"));
        return google && google->isVisible() && google->width() > 0;
    }));
    testsupport::click(google);

    // The stored user and the route are awaited together: the sign-in is complete only when both
    // have changed.
    ASSERT_TRUE(waitUntil([&] {
        return Constant::userID == QString::number(standin::Server::kDemoUserId) && nav.current() == settings;
    })) << nav.current().name.toStdString();
    EXPECT_FALSE(stubs->openedNames().contains("Bottombar")) << "the sign-in went to the main frame";
    // The home under the settings is not left on its placeholder: no new home comes to lower it.
    EXPECT_FALSE(Holders::home()->loading());
    // Compares just the ending, since the name in front comes from the account.
    EXPECT_TRUE(waitUntil([&] { return state->accountLabel().endsWith(QLatin1String(" (My Account)")); }))
        << state->accountLabel().toStdString();
    QQuickItem *logout = findItem(page, QStringLiteral("logoutButton"));
    ASSERT_TRUE(logout);
    EXPECT_TRUE(waitUntil([&] { return logout->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return state->rows().contains("profiles") && state->rows().contains("deleteAccount"); }));
    // The list has to be loaded again for the new session, because signing out looks for this
    // device in it.
    ASSERT_TRUE(waitUntil([] { return !Holders::profile()->deviceSyncModel().result.isEmpty(); }));
    const auto devices = server().lastRequest("get_device_sync_list");
    ASSERT_TRUE(devices);
    // The request must carry the new viewer's id and not the empty session the page was opened
    // with.
    EXPECT_EQ(field(*devices, "user_id"), std::to_string(standin::Server::kDemoUserId));
}

TEST_F(SettingsTest, TheFootOfThePageSpeaksTheInterfaceLanguage) {
    SettingsState *state = openSettings(0);
    ASSERT_NE(state, nullptr);
    // Read from the page instead of being written out, so a new version number does not break the
    // test.
    const QString version = state->property("appVersion").toString();
    ASSERT_FALSE(version.isEmpty());
    using W = testsupport::ShownWord;
    // Each entry gives the item, the key of its text and the English words; the version goes into
    // the %1 place wrapped by Utils::isolated().
    testsupport::expectShownWords(page, {
        {"poweredBy", "powered_by", "POWERED BY"},
        {"appVersion", "app_version", "App Version: %1", W::Text, Utils::isolated(version)},
    }, QStringLiteral("tr"));
}

TEST_F(SettingsTest, TheSignedInAccountRowOpensTheProfileEditor) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    // U+2068 and U+2069 are Unicode's isolate marks. They keep the direction of the name from
    // reordering the rest of the label.
    EXPECT_EQ(state->accountLabel(), "\u2068Ada Lane\u2069 (My Account)");
    EXPECT_TRUE(state->rows().contains("parentalControls"));
    state->openAccount();
    ASSERT_TRUE(waitUntil([&] { return openedPages().contains("ProfileEdit"); }));
}

// Three states are told apart: nothing stored, which counts as on, and a stored false or true. The
// first tap must therefore store false, not true.
TEST_F(SettingsTest, ThePushSwitchIsOnUntilStoredAndEachTapFlipsAndStoresIt) {
    SettingsState *state = openSettings(0);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->isSwitched().has_value());
    EXPECT_TRUE(state->pushOn());
    state->toggleSwitch();
    EXPECT_FALSE(state->pushOn());
    EXPECT_EQ(SharedPre().readBool(QStringLiteral("PUSH")), false);
    state->toggleSwitch();
    EXPECT_EQ(SharedPre().readBool(QStringLiteral("PUSH")), true);
}

// The switch sits at the row's reading end; its knob is at the right when on in either direction.
TEST_F(SettingsTest, TheSwitchKnobStandsAtTheRightWhenOnAndAClickMovesIt) {
    // The destructor brings English back even when an ASSERT ends the test in the Arabic pass.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        // The click in the English pass stored false; without this the Arabic pass would start
        // with the switch off.
        SharedPre().remove(QStringLiteral("PUSH"));
        SettingsState *state = openSettings(0);
        ASSERT_NE(state, nullptr);
        QQuickItem *row = testsupport::findItem(page, QStringLiteral("row_notification"));
        ASSERT_NE(row, nullptr);
        QQuickItem *track = testsupport::findItem(row, QStringLiteral("settingsRowSwitch"));
        QQuickItem *knob = testsupport::findItem(row, QStringLiteral("settingsRowSwitchKnob"));
        ASSERT_TRUE(track && knob);
        // Compares the middle of the knob with the middle of the track in scene coordinates, so
        // the answer does not depend on mirrored parents.
        const auto knobAtRight = [&] {
            const QPointF centre = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2));
            return centre.x() > track->mapToScene(QPointF(track->width() / 2, 0)).x();
        };
        const QRectF rowBox = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        const qreal trackMiddle = track->mapToScene(QPointF(track->width() / 2, 0)).x();
        // In Arabic the row reads from the right, so its end and the switch lie left of the
        // middle; in English they lie right of it.
        EXPECT_EQ(trackMiddle < rowBox.center().x(), rtl) << "the switch stands at the row's reading end";
        ASSERT_TRUE(state->pushOn());
        // Waited for rather than read once, because the knob may still be on its way.
        EXPECT_TRUE(waitUntil([&] { return knobAtRight(); }));
        QTest::mouseClick(&window.view, Qt::LeftButton, {},
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        EXPECT_FALSE(state->pushOn());
        EXPECT_TRUE(waitUntil([&] { return !knobAtRight(); }));
        // Removes this pass's page, so the next language starts with a newly built one.
        nav.pop();
        settle(50);
    }
}

TEST_F(SettingsTest, ClearingTheCacheRemovesThePicturesBeforeItSaysSo) {
    SettingsState *state = openSettings(0);
    ASSERT_NE(state, nullptr);
    const QString folder = NetworkImageCache::instance().folder();
    QDir().mkpath(folder);
    QFile picture(folder + QStringLiteral("/cached-picture"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("\x89PNG");
    // Closed before clearing, so the bytes are on disk and no open handle stands in the way of
    // removing the file.
    picture.close();

    state->clearCache();
    // Checked without waiting: the file must be gone by the time clearCache() returns, or the
    // message would come too early.
    EXPECT_FALSE(QFile::exists(picture.fileName()));
    EXPECT_EQ(lastSnack(), "success:cacheclearmsg");
}

// The account has no PIN, so the lock can be turned on and off again without a sheet. Only the
// offer to set a PIN follows the lock.
TEST_F(SettingsTest, TurningTheLockOnOffersSetPinAndTellsTheAccount) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->showSetPin());
    EXPECT_FALSE(state->showChangePin());

    // The lock is checked in the state and through Utils::checkParentLock(), which must agree
    // after each toggle.
    core::runTask(state->toggleParentLockTask());
    EXPECT_TRUE(state->parentLocked());
    EXPECT_TRUE(Utils::checkParentLock());
    EXPECT_TRUE(state->showSetPin());
    const std::string user = "user_id=" + Constant::userID->toStdString();
    ASSERT_TRUE(server().lastRequest("update_profile"));
    // The whole form is compared, to show that the toggle sends the status and no other profile
    // field.
    EXPECT_EQ(fieldsOf(*server().lastRequest("update_profile")), user + " | parent_control_status=1");

    core::runTask(state->toggleParentLockTask());
    EXPECT_FALSE(state->showSetPin());
    EXPECT_FALSE(Utils::checkParentLock());
    EXPECT_EQ(fieldsOf(*server().lastRequest("update_profile")), user + " | parent_control_status=0");
}

TEST_F(SettingsTest, TheSetPinSheetTakesExactlyFourDigitsThenOffersChangePin) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    core::runTask(state->toggleParentLockTask());
    // Turning the lock on has already sent one update_profile; cleared here, it does not count
    // among the PIN's requests.
    server().clearJournal();
    state->setPINDialog();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "SettingsPinSheet"; }));

    struct Refused {
        const char *typed;
        const char *pin;
        const char *toast;
    };
    // "25a" loses its letter in setPin() and leaves "25", which is then refused for its length.
    // The empty text has a message of its own.
    for (const Refused &r : {Refused{"", "", "Please enter your PIN"}, Refused{"25a", "25", "The PIN must have 4 digits"}}) {
        Messenger::instance().clear();
        state->setPin(QLatin1String(r.typed));
        EXPECT_EQ(state->pin(), QLatin1String(r.pin));
        core::runTask(state->checkPINAndUpdate());
        EXPECT_EQ(toast(), QLatin1String(r.toast));
    }
    EXPECT_EQ(server().requestCount("update_profile"), 0);

    // Five digits are cut to the first four, so the fifth never reaches the request.
    state->setPin(QStringLiteral("25801"));
    EXPECT_EQ(state->pin(), "2580");
    Messenger::instance().clear();
    core::runTask(state->checkPINAndUpdate());
    // An ASSERT, as the next line dereferences the request.
    ASSERT_EQ(server().requestCount("update_profile"), 1);
    EXPECT_EQ(server().lastRequest("update_profile")->part("parent_control_password")->data, "2580");
    EXPECT_EQ(toast(), "PIN updated successfully!");
    // Closing the sheet takes the typed PIN with it.
    ASSERT_TRUE(waitUntil([&] { return nav.current().name != "SettingsPinSheet" && state->pin().isEmpty(); }));
    // The offer changes from setting to changing once the account is known to have a PIN.
    ASSERT_TRUE(waitUntil([&] { return state->showChangePin(); }));
    EXPECT_FALSE(state->showSetPin());
}

// The profile kept for a start without the backend says that a PIN guards the kids profile, and
// never what the PIN is, whatever the backend's reply carries.
TEST_F(SettingsTest, TheKeptProfileSaysAPinIsSetWithoutHoldingIt) {
    const int user = userWithDevice();
    SettingsState *state = openSettings(user);
    ASSERT_NE(state, nullptr);
    // The reply carries the PIN in plain digits, which makes it possible to search the kept text
    // for them afterwards.
    const nlohmann::json viewer{{"id", user}, {"parent_control_status", 1}, {"parent_control_password", "2580"}};
    // Every read of the profile while the test runs: the page and the holder may read it too.
    const nlohmann::json reply{{"status", 200}, {"message", "Profile"}, {"result", nlohmann::json::array({viewer})}};
    server().setFault("get_profile", standin::Fault::custom(200, reply.dump()));
    // The fault answers every read until it is cleared, so it has to be lifted however the test
    // ends.
    const auto unset = qScopeGuard([] { server().clearFault("get_profile"); });
    core::runTask(Holders::profile()->getProfile(state));
    // The model in memory does hold the PIN. This shows that the reply was read, and that the
    // checks below are about the kept copy alone.
    ASSERT_EQ(Holders::profile()->profileModel().result.value(0).parentControlPassword, QStringLiteral("2580"));
    const QString kept = SharedPre().read(Utils::keptProfileKey()).value_or(QString());
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_FALSE(kept.contains(QStringLiteral("2580"))) << kept.toStdString();
    // The kept copy replaces the digits by the word "set": enough to know that a PIN guards the
    // lock, not enough to learn it.
    EXPECT_TRUE(kept.contains(QStringLiteral("\"parent_control_password\":\"set\""))) << kept.toStdString();
}

TEST_F(SettingsTest, ThePinSheetTakesTypedDigitsIntoMaskedCells) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    core::runTask(state->toggleParentLockTask());
    state->setPINDialog();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "SettingsPinSheet"; }));
    QQuickItem *sheet = nav.currentPage();
    auto *input = sheet->findChild<QQuickItem *>(QStringLiteral("pinInput"));
    ASSERT_NE(input, nullptr);
    // Key events go to the item with the focus, so the input must have it before the typing
    // starts.
    input->forceActiveFocus();
    // The letter is dropped and the digits 2, 5, 8, 0 fill the cells; the 1 comes fifth and has no
    // place left.
    for (const char c : std::string("25a801")) QTest::keyClick(&window.view, c);
    EXPECT_EQ(state->pin(), "2580");
    EXPECT_EQ(input->property("echoMode").toInt(), 2);  // Password
    for (int i = 0; i < 4; ++i) {
        QQuickItem *cell = findItem(sheet, QStringLiteral("pinCell_%1").arg(i));
        ASSERT_NE(cell, nullptr);
        // The cell shows a dot in place of its digit, so the mask is checked on screen and not
        // only in the input's mode.
        EXPECT_TRUE(findItem(cell, QStringLiteral("pinDot"))->isVisible());
    }
    QTest::keyClick(&window.view, Qt::Key_Return);
    // The count is 2 because the journal still holds the request that turned the lock on.
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("update_profile") == 2; }));
    EXPECT_EQ(server().lastRequest("update_profile")->part("parent_control_password")->data, "2580");
}

TEST_F(SettingsTest, ARefusedOrFailedPinUpdateKeepsTheSheetEditable) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    core::runTask(state->toggleParentLockTask());
    // This account has no PIN yet, so the sheet for the new one opens without asking for an old
    // one.
    state->changePINDialog();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "SettingsPinSheet"; }));

    struct Case {
        standin::Fault fault;
        const char *toast;
    };
    // The first row is refused inside the reply and the second fails as HTTP 500. An empty text in
    // the table means that the words are the server's own, so only their presence is checked.
    for (const Case &c : {Case{standin::Fault::Status400Envelope, ""}, Case{standin::Fault::Http500, "Could not update your PIN"}}) {
        server().setFault("update_profile", c.fault);
        Messenger::instance().clear();
        state->setPin(QStringLiteral("1234"));
        core::runTask(state->checkPINAndUpdate());
        EXPECT_FALSE(state->pinBusy());
        // The typed digits stay, so the viewer can try again without entering them once more.
        EXPECT_EQ(state->pin(), "1234");
        EXPECT_EQ(nav.current().name, "SettingsPinSheet");
        // Tests the first character: it is zero for the empty text of the refused case.
        if (*c.toast) EXPECT_EQ(toast(), QLatin1String(c.toast));
        else EXPECT_FALSE(toast().isEmpty());
    }
}

TEST_F(SettingsTest, ASecondSubmitWhileTheUpdateRunsSendsNothing) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    // Keeps the first request under way long enough for the second submit to fall inside it.
    server().setFault("update_profile", standin::Fault::delay(300));
    state->setPin(QStringLiteral("2580"));
    state->submitPin();
    // submitPin() returns before the reply, and pinBusy() is already true then. That flag is what
    // makes the second call do nothing.
    ASSERT_TRUE(state->pinBusy());
    state->submitPin();
    ASSERT_TRUE(waitUntil([&] { return !state->pinBusy(); }));
    // Gives a second request, if one had been sent, time to reach the journal before the count.
    settle(100);
    EXPECT_EQ(server().requestCount("update_profile"), 1);
}

TEST_F(SettingsTest, PickingALanguageSwitchesStoresAndClosesTheSheet) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    const QVariantList languages = SettingsState::languages();
    // The positions used below rest on this length and on the order of the list.
    ASSERT_EQ(languages.size(), 14);
    // Each by its own name.
    EXPECT_EQ(languages.at(2).toMap().value("name").toString(), QString::fromUtf8("العربية"));
    EXPECT_EQ(languages.at(7).toMap().value("name").toString(), QString::fromUtf8("हिन्दी"));
    EXPECT_EQ(languages.at(10).toMap().value("name").toString(), QString::fromUtf8("Português (Brasil)"));

    // The catalogue as the application sets it up, keeping the choice in the settings.
    ASSERT_TRUE(app::loadInterfaceTexts());
    state->languageChangeDialog();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LanguageSheet"; }));
    state->chooseLanguage(QStringLiteral("de"));
    EXPECT_EQ(Translations::instance().language(), "de");
    EXPECT_EQ(SharedPre().read(QStringLiteral("language")), "de");
    // The label is rebuilt in the new language while the page stays open; the expected ending
    // comes from the same catalogue.
    EXPECT_TRUE(state->accountLabel().endsWith(" (" + Translations::instance().text("myaccount") + ")"));
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Settings"; }));
    // The order matters: with the store still connected, going back to English writes the choice
    // to the settings. The store is then disconnected and the key removed last, so nothing is left
    // for later tests.
    Translations::instance().setLanguage(QStringLiteral("en"));
    Translations::instance().setStore({}, {});
    SharedPre().remove(QStringLiteral("language"));
}

// ---- right to left, feedback after a tap ---------------------------------------------------------

TEST_F(SettingsTest, InArabicTheNumberAndTheVersionReadLeftToRightAndJoinedLettersStayJoined) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    Translations::instance().setLanguage(QStringLiteral("ar"));
    // Without a full name the label falls back on the phone number, which is the text whose order
    // is examined here.
    const int id = server().addUser({.fullName = "", .email = "", .mobile = "+15550100", .type = 1});
    signInAs(id);
    // The session is written here instead of by openSettings(), which would store the name "Ada
    // Lane" and no number.
    Utils::saveUserCreds(QStringLiteral("windows_device"), QStringLiteral("2"), QString(), QString(),
                         QString::number(id), QString(), QStringLiteral("+15550100"), QString(), QStringLiteral("0"),
                         QStringLiteral("1"));
    page = open(QStringLiteral("Settings"));
    auto *state = page ? page->findChild<SettingsState *>() : nullptr;
    ASSERT_NE(state, nullptr);
    // The label is filled from the loaded account, so the digits have to be there before anything
    // is measured.
    ASSERT_TRUE(waitUntil([&] { return state->accountLabel().contains(QStringLiteral("15550100")); }));
    settle();

    // "+15550100 (حسابي)": the plus sign stays in front of the digits, the digits in order.
    QQuickItem *account = findItem(findItem(page, QStringLiteral("row_account")), QStringLiteral("settingsRowLabel"));
    ASSERT_NE(account, nullptr);
    // Compares where the characters are drawn, not where they stand in the string: in a
    // right-to-left line the plus sign could otherwise land behind the number.
    EXPECT_TRUE(drawnLeftOf(account, QStringLiteral("+"), QStringLiteral("1555")))
        << shownTextOf(account).toStdString();
    EXPECT_TRUE(drawnLeftOf(account, QStringLiteral("1555"), QStringLiteral("0100")));
    // The row reads from the right.
    const QRectF row = QRectF(findItem(page, QStringLiteral("row_account"))->mapToScene(QPointF(0, 0)),
                              findItem(page, QStringLiteral("row_account"))->size());
    // The drawn letters are measured rather than the item, whose box may be wider than its text.
    EXPECT_GT(glyphBox(account).center().x(), row.center().x());

    // The version as it is: "1.5.0+11", not "11+1.5.0".
    QQuickItem *version = findItem(page, QStringLiteral("appVersion"));
    ASSERT_NE(version, nullptr);
    const QString number = SettingsState::appVersion();
    ASSERT_TRUE(shownTextOf(version).contains(number));
    // A version of one character has no order that could be reversed.
    if (number.size() > 1) {
        const QString text = shownTextOf(version);
        const int first = int(text.indexOf(number));
        // The first character of the version must be drawn left of its last one. The search starts
        // at the place of the number in the line, since Arabic words surround it.
        EXPECT_LT(drawnX(text, fontOf(version), first), drawnX(text, fontOf(version), first + int(number.size()) - 1))
            << text.toStdString();
    }

    // Arabic letters join: no spacing pulls them apart. English capitals keep theirs.
    QQuickItem *poweredBy = findItem(page, QStringLiteral("poweredBy"));
    ASSERT_NE(poweredBy, nullptr);
    // Any spacing would tear the joined letters apart, so it must be exactly 0 in Arabic, and
    // above 0 again once the language is English.
    EXPECT_EQ(fontOf(poweredBy).letterSpacing(), 0.0);
    Translations::instance().setLanguage(QStringLiteral("en"));
    settle();
    EXPECT_GT(fontOf(poweredBy).letterSpacing(), 0.0);
}

// Arabic and Devanagari letters connect to their neighbours; Latin and Cyrillic capitals stand
// alone and may be spaced.
TEST(SettingsLetters, ScriptsWhoseLettersJoinAreToldApart) {
    EXPECT_TRUE(SettingsState::joinsLetters(QString::fromUtf8("بدعم من")));
    EXPECT_TRUE(SettingsState::joinsLetters(QString::fromUtf8("द्वारा संचालित")));
    EXPECT_FALSE(SettingsState::joinsLetters(QStringLiteral("POWERED BY")));
    EXPECT_FALSE(SettingsState::joinsLetters(QString::fromUtf8("ПОДДЕРЖКА")));
}

TEST_F(SettingsTest, ANewPhoneAccountShowsTheDefaultPictureAndItsNumber) {
    const int id = testsupport::addNamelessPhoneAccount("+15550100");
    signInAs(id);
    page = open(QStringLiteral("Settings"));
    auto *state = page ? page->findChild<SettingsState *>() : nullptr;
    ASSERT_NE(state, nullptr);
    // The picture and the name of the strip come from mySpace's profile, so the reply for that
    // holder is the one awaited.
    ASSERT_TRUE(waitUntil([&] { return Holders::mySpace()->profileModel().status.has_value(); }));
    settle();
    EXPECT_EQ(state->userName(), Utils::isolated(QStringLiteral("+15550100")));
    QQuickItem *item = findItem(page, QStringLiteral("userProfileItem"));
    ASSERT_NE(item, nullptr);
    // The packaged default picture, not the broken-picture fallback of an empty address.
    bool defaultShown = false;
    // Walks through all the items below the profile entry, because both pictures may exist and
    // only visibility tells which one the viewer sees.
    for (QQuickItem *image : item->findChildren<QQuickItem *>()) {
        if (image->isVisible() && image->property("name").toString() == QLatin1String("ic_not_login.png"))
            defaultShown = true;
        if (image->isVisible() && image->objectName() == QLatin1String("fallbackImage"))
            ADD_FAILURE() << "a fallback picture shows";
    }
    EXPECT_TRUE(defaultShown);
}

TEST_F(SettingsTest, RateUsWithNoBrowserToOpenSaysSo) {
    auto launcher = std::make_unique<platform::FakeUrlLauncher>();
    launcher->succeed = false;
    // The raw pointer is taken before the launcher is moved away. It stays usable until reset() in
    // Restore gives the launcher up at the end of the test.
    platform::FakeUrlLauncher *fake = launcher.get();
    platform::PlatformServices::setUrlLauncher(std::move(launcher));
    // Declared after the launcher is installed, so the services are reset on every way out of the
    // test.
    struct Restore {
        ~Restore() { platform::PlatformServices::reset(); }
    } restore;
    QQuickItem *row = rateUsRowOfAGuest();
    ASSERT_NE(row, nullptr);
    testsupport::click(row);
    ASSERT_TRUE(waitUntil([] { return !Messenger::instance().snackBar().isEmpty(); }));
    // The address was tried once; the message comes from the failed attempt and not from skipping
    // it.
    EXPECT_EQ(fake->opened.size(), 1);
    EXPECT_EQ(lastSnack(), "fail:no_browser_to_rate");
    // Checks the words on screen too, since a key without a translation would still pass the check
    // above.
    EXPECT_EQ(findItem(window.view.rootObject(), QStringLiteral("snackBarText"))->property("shownText").toString(),
              Translations::instance().text(QStringLiteral("no_browser_to_rate")));
}

// The desktop's own handler, started and failing each time (no browser for the address): every
// click is answered, not only those where the handler happened to fail before it was counted
// as started.
TEST_F(SettingsTest, RateUsSaysNoBrowserOpenedEveryTimeTheDesktopHandlerFails) {
    // Stands in for the desktop's handler program, while the launcher that starts it is the real
    // Linux one, unlike in the test before.
    testsupport::FakeXdgOpen handler(testsupport::FakeXdgOpen::Ending::Fails);
    platform::PlatformServices::setUrlLauncher(std::make_unique<platform::LinuxUrlLauncher>());
    const auto restore = qScopeGuard([] { platform::PlatformServices::reset(); });
    QQuickItem *row = rateUsRowOfAGuest();
    ASSERT_NE(row, nullptr);
    const QString said = Translations::instance().text(QStringLiteral("no_browser_to_rate"));
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        // The message is the same after each click, so the text cannot show that a new one came.
        // The serial rises with each snack bar and can.
        const int before = Messenger::instance().snackBar().value(QStringLiteral("serial")).toInt();
        testsupport::click(row);
        ASSERT_TRUE(waitUntil([&] {
            return Messenger::instance().snackBar().value(QStringLiteral("serial")).toInt() > before;
        }));
        EXPECT_EQ(lastSnack(), "fail:no_browser_to_rate");
        QQuickItem *text = findItem(window.view.rootObject(), QStringLiteral("snackBarText"));
        ASSERT_TRUE(text);
        // Waits for visible and correct together, because the text item may still be fading in
        // from the message before.
        EXPECT_TRUE(waitUntil([&] { return text->isVisible() && text->property("shownText").toString() == said; }));
        // One call per click: after the second click there must be two, so no click is swallowed
        // or repeated.
        ASSERT_EQ(handler.calls().size(), click);
        EXPECT_EQ(handler.calls().last(), QStringList{QStringLiteral("https://apps.apple.com/app/id") + Constant::appleAppId});
    }
}

TEST_F(SettingsTest, ClosingContactUsKeepsTheListWhereItWas) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    settle(100);
    QQuickItem *scroller = findItem(page, QStringLiteral("settingsScroller"));
    ASSERT_NE(scroller, nullptr);
    QQuickItem *contact = findItem(page, QStringLiteral("row_contact"));
    ASSERT_NE(contact, nullptr);
    // Down to the end of the list, as the viewer scrolls, with Contact Us in the window.
    const auto contactY = [&] { return contact->mapToScene(QPointF(0, contact->height() / 2)).y(); };
    // Scrolls in bursts of ten wheel steps until the end is reached. The limit of 20 keeps a list
    // that never reports its end from looping for ever.
    for (int i = 0; i < 20 && !scroller->property("atYEnd").toBool(); ++i) {
        testsupport::wheel(scroller, QPoint(0, -120 * 10));
        ASSERT_TRUE(waitUntil([&] { return !scroller->property("moving").toBool(); }));
        settle(100);
    }
    settle(200);
    // The position to return to; it is compared exactly afterwards, so it is read only after the
    // list has come to rest.
    const qreal scrolled = scroller->property("contentY").toReal();
    // At the very end: a list that is shorter while covered is cut back to its new end, and a
    // viewer who left it anywhere else would see no jump.
    ASSERT_TRUE(scroller->property("atYEnd").toBool());
    ASSERT_GT(scrolled, 0);
    // Leaves 40 pixels to the window's lower edge, so that the click lands on the row and not
    // outside the window.
    ASSERT_LT(contactY(), window.view.height() - 40);
    const QPointF contactAt = contact->mapToScene(QPointF(contact->width() / 2, contact->height() / 2));

    testsupport::click(contact);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("ContactUs"); }));
    // Lets the page finish opening before its close button is looked up and clicked.
    settle(400);
    QQuickItem *close = findItem(nav.currentPage(), QStringLiteral("contactClose"));
    ASSERT_NE(close, nullptr);
    testsupport::click(close);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("Settings"); }));
    settle(400);
    EXPECT_EQ(scroller->property("contentY").toReal(), scrolled);
    // The same row is under the same place: a second click opens what the viewer aims at.
    EXPECT_EQ(contact->mapToScene(QPointF(contact->width() / 2, contact->height() / 2)), contactAt);
}

// ---- the profiles strip and leaving the kids profile --------------------------------------------

class SettingsSwitchTest : public SettingsTest {
protected:
    // The page of a signed-in viewer whose account has `pin` and lock status `status`, with the
    // lock flag of this device at `locked`, in the kids profile when `kids`.
    SettingsState *openWith(bool kids, bool locked, const std::string &pin = "2580", int status = 1) {
        // The server's PIN and lock status are set before the page opens, so the profile it loads
        // already carries them.
        const int id = userWithDevice();
        server().setParentalControl(id, pin, status);
        // The flag of this device and the status of the account are separate values, and the tests
        // below set them against each other.
        Utils::setParentLock(locked);
        SettingsState *state = openSettings(id);
        // Set after the page has loaded, so rows() has to follow a mode that changes while the
        // page is open.
        Utils::setUserMode(kids);
        return state;
    }
    // Only a new main frame is left.
    bool restarted() const { return nav.depth() == 1 && nav.current().name == QLatin1String("Bottombar"); }
    std::string kidsMode() const {
        const auto request = server().lastRequest("add_remove_kids_mode");
        // "none" means that no request was sent; "absent", from field(), means that one was sent
        // without the value.
        return request ? field(*request, "kids_mode") : std::string("none");
    }
};

TEST_F(SettingsSwitchTest, TheStripsKidsItemSwitchesToTheKidsProfile) {
    // The lock is on and has a PIN, yet the switch below goes through without a sheet: the PIN
    // guards the way out of the kids profile, not the way in.
    SettingsState *state = openWith(false, true);
    ASSERT_NE(state, nullptr);
    QQuickItem *kidsItem = page->findChild<QQuickItem *>(QStringLiteral("kidsProfileItem"));
    ASSERT_NE(kidsItem, nullptr);
    // The item's tap, as its mouse area and keyboard report it.
    ASSERT_TRUE(QMetaObject::invokeMethod(kidsItem, "tapped"));
    // The switch replaces the whole stack, so success shows as a lone Bottombar route and the old
    // page must not be used after it.
    ASSERT_TRUE(waitUntil([&] { return restarted(); }));
    EXPECT_EQ(kidsMode(), "1");
    EXPECT_EQ(Constant::userIsKid, std::optional<bool>(true));
}

TEST_F(SettingsSwitchTest, LeavingTheGuardedKidsProfileTakesTheRightPinOnly) {
    SettingsState *state = openWith(true, true, "2580");
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->rows().contains("exitKids"));
    state->exitKidsProfile();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "ParentPinSheet"; }));
    // The PIN for leaving belongs to this object and not to the state's own pin(), which serves
    // the sheet for setting a new one.
    ProfileSwitch *profileSwitch = state->profileSwitch();

    profileSwitch->setPin(QStringLiteral("1111"));
    profileSwitch->submitPin();
    ASSERT_TRUE(waitUntil([&] { return toast() == QLatin1String("Wrong PIN"); }));
    // The digits are checked by the server; the wrong ones must have been sent there and refused.
    EXPECT_EQ(field(*server().lastRequest("parent_control_check_password"), "password"), "1111");
    // No switch was asked for, so the wrong PIN stops the way out before the request.
    EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 0);
    EXPECT_EQ(nav.current().name, "ParentPinSheet");

    profileSwitch->setPin(QStringLiteral("2580"));
    profileSwitch->submitPin();
    // The same sheet takes the second try, without being opened again.
    ASSERT_TRUE(waitUntil([&] { return restarted(); }));
    EXPECT_EQ(kidsMode(), "0");
    EXPECT_EQ(Constant::userIsKid, std::optional<bool>(false));
}

TEST_F(SettingsSwitchTest, TheUserItemSwitchesAtOnceUnlessThePinGuardsIt) {
    struct Case {
        const char *what;
        bool locked;
        std::string pin;
        int status;
        bool profileHeld;
        const char *expected;  // "switch", "pin" or "nothing"
    };
    // A PIN is asked for when three things hold together: the lock is on here, it is on at the
    // account, and a PIN is set. Each of the first three rows takes one of them away and switches
    // at once. In the last row the profile is not held, so the guard cannot be judged and the tap
    // must do nothing.
    const Case cases[] = {
        {"lock off here", false, "2580", 1, true, "switch"},
        {"lock off on the account", true, "2580", 0, true, "switch"},
        {"no PIN set", true, "", 1, true, "switch"},
        {"guarded", true, "2580", 1, true, "pin"},
        {"guarded, profile not held", true, "2580", 1, false, "nothing"},
    };
    for (const Case &c : cases) {
        nav.reset();
        // The profile of the case before must not stand in for this one's.
        Holders::reset();
        nav.pushPage(QStringLiteral("Home"));
        SettingsState *state = openWith(true, c.locked, c.pin, c.status);
        ASSERT_NE(state, nullptr) << c.what;
        // Dropped only after the page has loaded it, which leaves the state of a viewer whose
        // profile is unknown.
        if (!c.profileHeld) Holders::profile()->clearProvider();
        state->tapUserProfile();
        const std::string expected = c.expected;
        if (expected == "switch") {
            EXPECT_TRUE(waitUntil([&] { return restarted(); })) << c.what;
            EXPECT_EQ(kidsMode(), "0") << c.what;
        } else if (expected == "pin") {
            EXPECT_TRUE(waitUntil([&] { return nav.current().name == "ParentPinSheet"; })) << c.what;
        } else {
            // A late sheet or switch needs time to show before "nothing happened" can be believed.
            settle(150);
            EXPECT_EQ(nav.current().name, "Settings") << c.what;
        }
        // Holds row by row, because openSettings() emptied the journal after the switches of the
        // rows before.
        if (expected != "switch") EXPECT_EQ(server().requestCount("add_remove_kids_mode"), 0) << c.what;
    }
}

// A lock that guards the kids profile guards itself: switching it off and changing its PIN take
// the PIN the viewer set, as the viewer clicks and types them.
TEST_F(SettingsSwitchTest, TheGuardedLockTakesItsPinBeforeItGoesOffOrItsPinChanges) {
    SettingsState *state = openWith(false, true, "2580");
    ASSERT_NE(state, nullptr);
    QQuickItem *scroller = findItem(page, QStringLiteral("settingsScroller"));
    ASSERT_NE(scroller, nullptr);
    // The viewer turns the wheel until the row is in sight.
    const auto bringIntoSight = [&](QQuickItem *row) {
        // What the viewer sees is the part of the scroller that lies inside the window; a row
        // under the window's edge does not count.
        const QRectF view = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()))
                                .intersected(QRectF(QPointF(0, 0), QSizeF(window.view.size())));
        // Goes down one wheel step at a time, so a row is not jumped over. It never scrolls up, so
        // rows have to be asked for in the order they stand on the page.
        for (int i = 0; i < 30; ++i) {
            if (view.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())))) return true;
            testsupport::wheel(scroller, QPoint(0, -120));
            waitUntil([&] { return !scroller->property("moving").toBool(); });
        }
        return false;
    };
    QQuickItem *header = findItem(page, QStringLiteral("row_parentalControls"));
    ASSERT_TRUE(header && header->isVisible() && bringIntoSight(header));
    // The header has to be opened first: the lock row is awaited as visible only after this click.
    testsupport::click(header);
    QQuickItem *lockRow = findItem(page, QStringLiteral("row_parentalLock"));
    ASSERT_TRUE(lockRow && waitUntil([&] { return lockRow->isVisible(); }));
    ASSERT_TRUE(bringIntoSight(lockRow));
    QQuickItem *toggle = findItem(lockRow, QStringLiteral("settingsRowSwitch"));
    ASSERT_NE(toggle, nullptr);
    const auto pinSheetShown = [&] { return nav.current().name == QLatin1String("ParentPinSheet"); };
    const auto typePin = [&](const char *digits) {
        // The keys go to the window and no field is given the focus, so the sheet must take it by
        // itself when it opens.
        testsupport::typeText(&window.view, QLatin1String(digits));
        QTest::keyClick(&window.view, Qt::Key_Return);
    };

    // Off: the PIN first. A wrong one and a closed sheet leave the lock on, the account untold.
    testsupport::click(toggle);
    ASSERT_TRUE(waitUntil(pinSheetShown));
    // The switch keeps showing the lock as it is and does not follow the tap while the PIN is
    // still being asked for.
    EXPECT_TRUE(toggle->property("checked").toBool());
    typePin("1111");
    ASSERT_TRUE(waitUntil([&] { return toast() == QLatin1String("Wrong PIN"); }));
    EXPECT_TRUE(pinSheetShown());
    QTest::keyClick(&window.view, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("Settings"); }));
    // Gives a change that slipped through time to arrive before the lock is found unchanged.
    settle(100);
    EXPECT_TRUE(Utils::checkParentLock());
    EXPECT_TRUE(state->parentLocked());
    EXPECT_TRUE(toggle->property("checked").toBool());
    EXPECT_EQ(server().requestCount("update_profile"), 0);

    // The right PIN switches it off and tells the account (a later click, not a double click).
    settle(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    ASSERT_TRUE(bringIntoSight(toggle));
    testsupport::click(toggle);
    ASSERT_TRUE(waitUntil(pinSheetShown));
    typePin("2580");
    // The lock on this device and the request to the account belong together, so both are awaited
    // in one condition.
    ASSERT_TRUE(waitUntil([&] { return !Utils::checkParentLock() && server().requestCount("update_profile") == 1; }));
    EXPECT_EQ(field(*server().lastRequest("update_profile"), "parent_control_status"), "0");
    EXPECT_EQ(nav.current().name, "Settings");
    EXPECT_FALSE(toggle->property("checked").toBool());

    // Turned on again, it needs no PIN; changing the PIN does.
    settle(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    ASSERT_TRUE(bringIntoSight(toggle));
    testsupport::click(toggle);
    // The second update is the lock going back on. No sheet comes between, because turning it on
    // takes nothing away from the guard.
    ASSERT_TRUE(waitUntil([&] { return Utils::checkParentLock() && server().requestCount("update_profile") == 2; }));
    EXPECT_EQ(nav.current().name, "Settings");
    QQuickItem *changePin = findItem(page, QStringLiteral("row_changePin"));
    ASSERT_TRUE(changePin && waitUntil([&] { return changePin->isVisible(); }));
    ASSERT_TRUE(bringIntoSight(changePin));
    testsupport::click(changePin);
    ASSERT_TRUE(waitUntil(pinSheetShown));
    typePin("2580");
    // The right PIN leads on to the sheet for the new one, which is a different route from the
    // sheet that asked.
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("SettingsPinSheet"); }));
    // The old digits must not turn up as the start of the new PIN.
    EXPECT_TRUE(state->pin().isEmpty());
    // Nothing more was sent: proving the PIN is not yet a change of it.
    EXPECT_EQ(server().requestCount("update_profile"), 2);
}

// Before the account's profile is here nobody can tell whether a PIN guards the lock: the lock
// stays on, the viewer is told it could not be checked, and the profile is asked for again.
TEST_F(SettingsSwitchTest, TheLockStaysOnWhileItIsUnknownWhetherAPinGuardsIt) {
    SettingsState *state = openWith(false, true, "2580");
    ASSERT_NE(state, nullptr);
    // Throws away the loaded profile, and with it the knowledge whether a PIN is set.
    Holders::profile()->clearProvider();
    // The clearing makes the count of get_profile below start after the profile was dropped.
    server().clearJournal();
    core::runTask(state->toggleParentLockTask());
    EXPECT_TRUE(state->parentLocked());
    EXPECT_TRUE(Utils::checkParentLock());
    EXPECT_EQ(toast(), QLatin1String("Could not check the PIN. Please try again."));
    // No sheet opens either: with the profile unknown there is nothing to check a typed PIN
    // against.
    EXPECT_EQ(nav.current().name, "Settings");
    // The page's own read after its first picture may also land in the journal; what counts is
    // that the profile is asked for and nothing is changed.
    EXPECT_TRUE(waitUntil([] { return server().requestCount("get_profile") >= 1; }));
    EXPECT_EQ(server().requestCount("update_profile"), 0);
}

// ---- sign-out ----------------------------------------------------------------------------------

class SettingsSignOutTest : public SettingsTest {
protected:
    // Opens the sheet of `row` and answers it with `confirm`.
    void answer(SettingsState *state, void (SettingsState::*row)(), bool confirm) {
        (state->*row)();
        // A failed ASSERT leaves only this helper, so the caller goes on and fails at its own wait
        // for the sign-out.
        ASSERT_TRUE(waitUntil([&] { return nav.current().name == "SettingsConfirmSheet"; }));
        // The sheet is closed with true for a confirmation and with an invalid QVariant for
        // leaving it unanswered.
        nav.closeRoute(nav.current(), confirm ? QVariant(true) : QVariant());
    }
    // Both are needed: the user may already be cleared while the rest of the sign-out is still
    // running.
    bool signedOut() { return waitUntil([] { return !Constant::userID && !SettingsState::signingOut(); }); }
};

TEST_F(SettingsSignOutTest, SignOutDropsThisDeviceAndTheSessionAndKeepsTheLocalFlags) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    // Read now, because the sign-out clears Constant::userID and the expected request needs the
    // id.
    const int user = Constant::userID->toInt();
    // All three flags get values that differ from a fresh start, so their survival can be seen
    // afterwards.
    Utils::setUserMode(true);
    Utils::setParentLock(true);
    SharedPre().saveBool(QStringLiteral("PUSH"), false);

    answer(state, &SettingsState::logout, true);
    ASSERT_TRUE(signedOut());
    auto device = server().lastRequest("logout_device_sync");
    ASSERT_TRUE(device);
    // The body is compared as text, which fixes the order of the keys as well. device_sync_id is
    // the one userWithDevice() stored.
    EXPECT_EQ(device->body, "{\"device_sync_id\":" + std::to_string(deviceSync) +
                                ",\"device_type\":2,\"device_token\":\"windows_device\",\"device_id\":\"dev-1\"}");
    auto status = server().lastRequest("update_profile");
    ASSERT_TRUE(status);
    // The account is told that the lock is off, while PARENT_LOCK_STATUS on this device stays true
    // below.
    EXPECT_EQ(fieldsOf(*status), "user_id=" + std::to_string(user) + " | parent_control_status=0");

    EXPECT_FALSE(SharedPre().read(QStringLiteral("userid")).has_value());
    EXPECT_EQ(SharedPre().readBool(QStringLiteral("USER_IS_KID")), true);
    EXPECT_EQ(SharedPre().readBool(QStringLiteral("PARENT_LOCK_STATUS")), true);
    EXPECT_EQ(SharedPre().readBool(QStringLiteral("PUSH")), false);
    // The profile in memory must go as well, or the next viewer would meet the one who left.
    EXPECT_FALSE(Holders::profile()->profileModel().status.has_value());
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
    // The last route is the sign-in, so depth - 2 is the one below it: going back leads to the
    // settings.
    EXPECT_EQ(nav.routes().at(nav.depth() - 2).name, "Settings");
}

// Back from the sign-in that follows a sign-out, the list is a guest's: no row of the viewer who
// left, and nothing of their profile kept for the next start.
TEST_F(SettingsSignOutTest, BackFromTheSignInAfterASignOutTheListIsAGuests) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    // Makes sure that a kept profile exists; without it the last check of this test would pass for
    // no reason.
    core::runTask(Holders::profile()->getProfile(state));
    ASSERT_TRUE(SharedPre().read(Utils::keptProfileKey()).has_value());
    QQuickItem *logout = findItem(page, QStringLiteral("logoutButton"));
    ASSERT_TRUE(logout && logout->isVisible());
    // The viewer turns the wheel down to the end of the list, where the button is.
    QQuickItem *scroller = findItem(page, QStringLiteral("settingsScroller"));
    ASSERT_NE(scroller, nullptr);
    const QRectF inWindow(0, 0, window.view.width(), window.view.height());
    // Tests the middle of the button, since that is where the click lands. At most five turns of
    // the wheel are tried.
    for (int turn = 0; turn < 5 && !inWindow.contains(logout->mapToScene(QPointF(logout->width() / 2, logout->height() / 2))); ++turn) {
        testsupport::wheel(scroller, QPoint(0, -120 * 10));
        ASSERT_TRUE(waitUntil([&] { return !scroller->property("moving").toBool(); }));
        settle(100);
    }
    testsupport::click(logout);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "SettingsConfirmSheet"; }))
        << logout->mapToScene(QPointF(0, 0)).y() << " in " << window.view.height() << " on " << nav.current().name.toStdString();
    nav.closeRoute(nav.current(), QVariant(true));
    ASSERT_TRUE(signedOut());
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
    // Escape leaves the sign-in page and uncovers the same Settings page that the viewer signed
    // out from.
    QTest::keyClick(&window.view, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Settings"; }));
    settle(100);
    // A row may have been removed or just hidden; either will do, as long as the viewer does not
    // see it.
    for (const char *row : {"logoutButton", "row_deleteAccount", "profilesStrip"}) {
        QQuickItem *item = findItem(page, QLatin1String(row));
        EXPECT_TRUE(!item || !item->isVisible()) << row;
    }
    EXPECT_EQ(state->accountLabel(), "Not signed in");
    EXPECT_FALSE(SharedPre().read(Utils::keptProfileKey()).has_value());
}

TEST_F(SettingsSignOutTest, DeletingTheAccountSignsOutExactlyAsSignOutDoes) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    answer(state, &SettingsState::deleteAccount, true);
    ASSERT_TRUE(signedOut());
    std::vector<std::string> paths;
    // Keeps what follows the last slash. For a path without one, rfind() gives npos, and adding 1
    // wraps to 0, which keeps the whole path.
    for (const auto &entry : server().journal()) paths.push_back(entry.path.substr(entry.path.rfind('/') + 1));
    // Exactly one of each: deleting the account sends the same requests as signing out and does
    // not repeat them.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "logout_device_sync"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "update_profile"), 1);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
}

TEST_F(SettingsSignOutTest, CancelKeepsTheSession) {
    SettingsState *state = openSettings(userWithDevice());
    ASSERT_NE(state, nullptr);
    answer(state, &SettingsState::logout, false);
    // A sign-out started by mistake would need a moment to show, so the session is checked after a
    // pause.
    settle(100);
    EXPECT_TRUE(Constant::userID.has_value());
    EXPECT_EQ(server().requestCount("logout_device_sync"), 0);
    EXPECT_EQ(nav.current().name, "Settings");
}

TEST_F(SettingsSignOutTest, WithoutThisDeviceInTheListOnlyTheLocalSignOutRuns) {
    const int user = server().addUser({.fullName = "Bo", .email = "bo@example.org", .mobile = "", .type = 2});
    // A device of another type, id and token: the account's list is not empty, but it has no entry
    // for this device.
    server().addDevice(user, {.name = "Phone", .type = 1, .deviceId = "other-phone", .token = "tok"});
    SettingsState *state = openSettings(user);
    ASSERT_NE(state, nullptr);
    answer(state, &SettingsState::logout, true);
    ASSERT_TRUE(signedOut());
    // Without an entry there is no id to send, so the request is left out and the rest of the
    // sign-out must still finish.
    EXPECT_EQ(server().requestCount("logout_device_sync"), 0);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
}

// The settings page goes while the device request is on its way: whether the server dropped the
// device or the request failed, the sign-out the viewer confirmed finishes, as with the page shown.
TEST_F(SettingsSignOutTest, WithThePageGoneMidRequestTheSignOutStillFinishes) {
    // Both replies come 300 later than usual. That is the gap in which the page is closed, once
    // before a success and once before an error.
    const struct {
        const char *name;
        standin::Fault fault;
    } cases[] = {
        {"the device dropped", standin::Fault::delay(300)},
        {"HTTP 500", standin::Fault(standin::Fault::Http500).after(300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has set the fixture up for the first case; the others rebuild it by hand, and
        // gtest takes down the last one. The addresses can be compared because c refers into the
        // array.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        SettingsState *state = openSettings(userWithDevice());
        ASSERT_NE(state, nullptr);
        server().setFault("logout_device_sync", c.fault);
        answer(state, &SettingsState::logout, true);
        // The overlay is the sign that the confirmed sign-out has begun and its request is on the
        // way.
        ASSERT_TRUE(waitUntil([] { return LoadingOverlay::instance().isShown(); }));
        // The confirm sheet is closed by now, so the topmost route is the settings page itself.
        // Neither `state` nor `page` may be used after this.
        nav.closeRoute(nav.routes().at(nav.depth() - 1));
        ASSERT_TRUE(signedOut());
        EXPECT_EQ(server().requestCount("logout_device_sync"), 1);
        // Comes after the device request, so it shows that the work went on without the page.
        EXPECT_EQ(server().requestCount("update_profile"), 1);  // the lock status reset at the backend
        EXPECT_FALSE(SharedPre().read(QStringLiteral("userid")).has_value());
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        // The sign-in must open even though the page that asked for the sign-out is no longer on
        // the stack.
        ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
        server().clearFaults();
    }
}

// However the device request fails with the page shown, the viewer who asked to sign out is
// signed out here: the sign-out never stops half-way.
TEST_F(SettingsSignOutTest, AFailedDeviceRequestStillSignsOutHere) {
    // The cases fail at different depths: in the HTTP status, in parsing the text, and in the
    // shape of JSON that parses well.
    const struct {
        const char *name;
        standin::Fault fault;
    } cases[] = {
        {"HTTP 500", standin::Fault::Http500},
        {"not JSON", standin::Fault::Malformed},
        {"a list, not an object", standin::Fault::custom(200, "[]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the fixture gtest has prepared; each later one needs a new session,
        // since the one before signed out.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        SettingsState *state = openSettings(userWithDevice());
        ASSERT_NE(state, nullptr);
        server().setFault("logout_device_sync", c.fault);
        answer(state, &SettingsState::logout, true);
        ASSERT_TRUE(signedOut());
        // One request and no repeat: the failure is accepted and the sign-out carries on.
        EXPECT_EQ(server().requestCount("logout_device_sync"), 1);
        EXPECT_FALSE(SharedPre().read(QStringLiteral("userid")).has_value());
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
        server().clearFaults();
    }
}

// Every way the backend can fail the device request: the sign-out finishes here, the lock status
// is still reset at the backend, and the viewer lands on the sign-in page, never half signed out.
TEST_F(SettingsSignOutTest, EveryBackendFailureOfTheDeviceRequestFinishesTheSignOut) {
    // Runs through the shared table of failures, so a kind added there is tried here without a
    // change to this test.
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        // Unlike the loops above, this rebuilds the fixture for the first pass too, so each pass
        // starts in the same way.
        TearDown();
        SetUp();
        SettingsState *state = openSettings(userWithDevice());
        ASSERT_NE(state, nullptr);
        // The outage lasts as long as this object, to the end of the pass, and therefore covers
        // the whole sign-out.
        backendfailures::Outage outage(server(), "logout_device_sync", failure.kind);
        answer(state, &SettingsState::logout, true);
        ASSERT_TRUE(signedOut());
        if (failure.kind != backendfailures::Kind::Refused) {
            EXPECT_EQ(server().requestCount("logout_device_sync"), 1);
            EXPECT_EQ(server().requestCount("update_profile"), 1);
        }
        EXPECT_FALSE(SharedPre().read(QStringLiteral("userid")).has_value());
        EXPECT_FALSE(Holders::profile()->profileModel().status.has_value());
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        ASSERT_TRUE(waitUntil([&] { return nav.current().name == "LoginSocial"; }));
    }
}

}  // namespace
