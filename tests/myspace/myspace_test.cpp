// The personal space tab: what it fetches, the header for each viewer, the two rows and their
// taps, the help link, and what closing the tab leaves behind.
#include "support.h"

#include <QQmlProperty>
#include <QtTest/QTest>

#include "common/shownwords.h"
#include "model/playermodel.h"
#include "pages/account/myspacestate.h"
#include "platform/fakeurllauncher.h"
#include "platform/platformservices.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "provider/profileprovider.h"
#include "provider/watchlistprovider.h"
#include "utils/constant.h"
#include "utils/formatutils.h"
#include "utils/pageregistry.h"
#include "core/task.h"
#include "utils/sessionutils.h"
#include "utils/translations.h"

using namespace myspacetest;

namespace {

// Fixture for the tab. It opens the tab as a page of its own and drives it through state. The tab
// reads its lists and its profile into Holders::mySpace(), while Holders::profile() stands for
// what the main frame has loaded. Tests fill the two separately to see which one the header uses.
class MySpacePageTest : public MySpaceTest {
protected:
    void SetUp() override {
        MySpaceTest::SetUp();
        // The platform services take ownership of the launcher. The fixture keeps a plain pointer
        // to inspect what was opened, and that pointer must not be used after TearDown() has reset
        // the services.
        auto launcher = std::make_unique<platform::FakeUrlLauncher>();
        this->launcher = launcher.get();
        platform::PlatformServices::setUrlLauncher(std::move(launcher));
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    }
    void TearDown() override {
        // Some tests switch to Arabic and don't switch back themselves, so the reset has to happen
        // here, where it also runs after a failed ASSERT.
        Translations::instance().setLanguage(QStringLiteral("en"));
        MySpaceTest::TearDown();
        platform::PlatformServices::reset();
    }
    // The tab as the main frame shows it: a page of its own here.
    QQuickItem *openTab() {
        page = open(QStringLiteral("MySpace"));
        state = page ? page->findChild<MySpaceState *>() : nullptr;
        return page;
    }
    // True once the profile and both lists have been answered, whether or not they hold anything.
    // The statuses can stem from an earlier read, so a test that waits for a reload has to add a
    // condition of its own.
    bool rowsLoaded() const {
        const MySpaceProvider *holder = Holders::mySpace();
        return holder->profileModel().status.has_value() && holder->watchlistModel().status.has_value() &&
               holder->continueWatchingModel().status.has_value();
    }
    // An item that was never created counts as not shown. isVisible() is also false when a parent
    // is hidden, so an item inside a hidden view is not shown either.
    bool shown(const char *name) const {
        QQuickItem *item = findItem(page, QLatin1String(name));
        return item && item->isVisible();
    }

    QQuickItem *page = nullptr;
    MySpaceState *state = nullptr;
    platform::FakeUrlLauncher *launcher = nullptr;
};

TEST_F(MySpacePageTest, SignedInShowsPlanProfilesAndBothRows) {
    signInAs(standin::Server::kDemoUserId);
    core::runTask(Holders::profile()->getProfile(nullptr));  // the main frame loads it
    // Forgets the main frame's own profile request, so that the single get_profile counted below
    // is the one sent by the tab.
    server().clearJournal();
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    for (const char *request : {"get_profile", "get_continue_watching", "get_bookmark_video"})
        EXPECT_EQ(server().requestCount(request), 1) << request;
    EXPECT_EQ(field(*server().lastRequest("get_bookmark_video"), "page_no"), "1");

    EXPECT_EQ(state->planView(), QStringLiteral("plan"));
    EXPECT_FALSE(state->planName().isEmpty());
    // state gives the bare masked number. The label on the page wraps it in direction marks, as
    // the test of the late profile shows.
    EXPECT_EQ(state->maskedContact(), Utils::convertToStar(QStringLiteral("+15550100")));
    EXPECT_FALSE(state->showSubscribeButton());
    EXPECT_EQ(state->userName(), QStringLiteral("Demo Viewer"));
    EXPECT_TRUE(state->userProfileActive());
    EXPECT_FALSE(state->kidsProfileActive());

    settle(50);
    for (const char *name : {"settingsLink", "planBlock", "planLine", "maskedContact", "headerDivider", "editLink",
                             "watchlistRow", "continueRow"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("subscribeButton"));
    EXPECT_FALSE(shown("signedOutView"));
    // The demo user is seeded with four titles in each list, which the watchlist tests further
    // down build on.
    EXPECT_EQ(state->watchlist()->rowCount(), 4);
    EXPECT_EQ(state->continueWatching()->rowCount(), 4);
}

// Each row sets up a viewer from scratch and lists which parts of the header must show. It covers
// the three inputs that decide this: the kids flag, whether the viewer has a plan, and whether
// plans are switched on.
TEST_F(MySpacePageTest, HeaderForEachViewer) {
    const int freeUser = standin::Server::kFreeUserId;
    struct Case {
        const char *what;
        int user;  // 0: signed out
        std::optional<bool> kids;
        // Whether the main frame's provider already holds the profile when the tab opens.
        bool profileHeld;
        const char *subscription;
        bool planBlock, settings, divider, subscribeButton;
        QString planView;
    };
    // An unset kids flag must look just like the kids profile. A viewer without a plan sees the
    // offer even with plans off, but then without the subscribe button.
    const Case cases[] = {
        {"signed out", 0, false, false, "1", false, true, false, false, "plan"},
        {"kids", standin::Server::kDemoUserId, true, true, "1", false, false, true, false, "plan"},
        {"kids flag unset", standin::Server::kDemoUserId, std::nullopt, true, "1", false, false, true, false, "plan"},
        {"no plan, plans on", freeUser, false, true, "1", true, true, true, true, "offer"},
        {"no plan, plans off", freeUser, false, true, "0", true, true, true, false, "offer"},
        // The frame's profile not held (its load failed): the tab's own load stands in, never "-".
        {"profile not held by the frame", freeUser, false, false, "1", true, true, true, true, "offer"},
    };
    for (const Case &c : cases) {
        // Clears both the providers and the user, so that no profile or list from the row before
        // can fill in for one that this row leaves out.
        Holders::reset();
        Utils::setUserId();
        if (c.user) signInAs(c.user, c.kids);
        else Constant::userIsKid = c.kids;
        Utils::storeServerSetting(QStringLiteral("subscription_status"), QLatin1String(c.subscription));
        // Runs to its end before the tab opens, so the profile is in place for the header's first
        // drawing.
        if (c.profileHeld) core::runTask(Holders::profile()->getProfile(nullptr));
        ASSERT_NE(openTab(), nullptr) << c.what;
        // Signed out there is no profile to wait for. An EXPECT lets the remaining rows run even
        // if this one times out.
        if (c.user) EXPECT_TRUE(waitUntil([] { return !Holders::mySpace()->profileModel().result.isEmpty(); }));
        settle(100);
        EXPECT_EQ(state->showPlanBlock(), c.planBlock) << c.what;
        EXPECT_EQ(shown("settingsLink"), c.settings) << c.what;
        EXPECT_EQ(shown("headerDivider"), c.divider) << c.what;
        EXPECT_EQ(state->showSubscribeButton(), c.subscribeButton) << c.what;
        EXPECT_EQ(state->planView(), c.planView) << c.what;
        // With nothing held by the main frame, a contact other than "-" shows that the header fell
        // back on the profile the tab read itself.
        if (!c.profileHeld && c.user) EXPECT_NE(state->maskedContact(), QStringLiteral("-")) << c.what;
        if (c.planBlock) {
            // The invitation needs both the offer view and plans switched on. In the row "no plan,
            // plans off" the brand line therefore shows without it.
            EXPECT_EQ(shown("subscribeToEnjoy"), c.planView == QLatin1String("offer") && c.subscribeButton) << c.what;
            EXPECT_EQ(shown("brandLine"), c.planView == QLatin1String("offer")) << c.what;
        }
        // Comparing an empty optional with false gives false, so an unset kids flag hides the edit
        // link, as a set one does.
        EXPECT_EQ(shown("editLink"), c.user && c.kids == false) << c.what;
        nav.pop();
        settle(20);
    }
}

TEST_F(MySpacePageTest, TheHeaderFollowsAProfileThatAnswersLate) {
    signInAs(standin::Server::kDemoUserId);
    // The tab's own profile read answers late, whatever the machine's speed.
    server().setFault("get_profile", standin::Fault::delay(2000).onlyTimes(1));
    ASSERT_NE(openTab(), nullptr);
    // Gives the tab time to send its request and so use up the one delayed answer. The next
    // profile read is then answered without delay.
    settle(50);
    EXPECT_EQ(state->maskedContact(), QStringLiteral("-"));
    // This read fills the main frame's provider while the tab's own is still waiting. The label
    // must follow it without the tab being opened again.
    core::runTask(Holders::profile()->getProfile(nullptr));
    QQuickItem *contact = findItem(page, QStringLiteral("maskedContact"));
    // Drawn as a left-to-right run whatever the interface's direction.
    EXPECT_EQ(contact->property("text").toString(), Utils::isolated(Utils::convertToStar(QStringLiteral("+15550100"))));
}

TEST_F(MySpacePageTest, SignedOutFetchesNothingAndOffersHelpByMail) {
    server().clearJournal();
    ASSERT_NE(openTab(), nullptr);
    settle(200);
    EXPECT_TRUE(shown("signedOutView"));
    EXPECT_FALSE(shown("signedInView"));
    // Only API calls are ruled out; requests for other paths may appear in the journal.
    for (const standin::JournalEntry &entry : server().journal())
        EXPECT_EQ(entry.path.find("/api/"), std::string::npos) << entry.path;

    state->openHelp();
    ASSERT_EQ(launcher->opened.size(), 1);
    // The fully encoded form keeps the spaces as %20. The default form would turn them back into
    // spaces and hide a badly encoded link.
    EXPECT_EQ(launcher->opened.first().toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:support@velmora.example?subject=Support%20Request&body=Login%20Issues,%20I%20need%20help%20with..."));
    // From here the launcher reports failure, which has to reach the viewer as a message.
    launcher->succeed = false;
    state->openHelp();
    EXPECT_EQ(lastSnack(), QStringLiteral("fail:Could not open email app"));

    state->signIn();
    // The login page is opened asynchronously, so its name is awaited and not read at once.
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains(QStringLiteral("LoginSocial")); }));
}

TEST_F(MySpacePageTest, EmptyListsHaveNoRowAndNullNamesGiveWayToTheUserName) {
    // The full name is the four-letter word "null", not a missing value. It must not be shown as
    // the viewer's name.
    const int user = server().addUser({.fullName = "null", .email = "x@velmora.example", .type = 2});
    signInAs(user);
    // Empties the watchlist only; the account has just been created and so has nothing to continue
    // watching.
    server().setBookmarks(user, {});
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    settle(50);
    EXPECT_FALSE(shown("watchlistRow"));
    EXPECT_FALSE(shown("continueRow"));
    const auto &profile = Holders::mySpace()->profileModel().result.first();
    EXPECT_EQ(state->userName(), profile.userName.value_or(QString()));
    // Guards the comparison above, which would also hold if both names were empty.
    EXPECT_FALSE(state->userName().isEmpty());
}

TEST_F(MySpacePageTest, AWatchlistTileReloadsTheRowWhenItsDetailsClose) {
    signInAs(standin::Server::kDemoUserId);
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    // Meanwhile the title leaves the watchlist elsewhere.
    server().setBookmarks(standin::Server::kDemoUserId, {105, 3});
    server().clearJournal();
    // Opening the details must not reload the row; only their closing does. The stale row is still
    // on screen at this point, as the backend's list was changed after it loaded.
    state->openWatchlistItem(0);
    // The start page, the tab and the details make three.
    ASSERT_TRUE(waitUntil([&] { return nav.depth() == 3; }));
    EXPECT_EQ(server().requestCount("get_bookmark_video"), 0);
    nav.pop();
    // The count drops from the seeded four to the two ids set above, which is only possible if the
    // list was read again.
    ASSERT_TRUE(waitUntil([&] { return state->watchlist()->rowCount() == 2; }));
}

// What the viewer did on a page opened from the tab shows when it closes.
TEST_F(MySpacePageTest, TheTabReloadsWhenAPageOpenedFromItCloses) {
    signInAs(standin::Server::kDemoUserId);
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    PageRegistry::instance().registerStandIn(QStringLiteral("ProfileEdit"));
    state->editProfiles();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("ProfileEdit"); }));
    // Renames the viewer through the main frame's provider, which the tab doesn't read its name
    // from. That is why the old name is still expected on the next line.
    core::runTask(Holders::profile()->getUpdateProfile(QStringLiteral("Renamed Viewer"), QString(), QString(),
                                                       std::nullopt, std::nullopt));
    EXPECT_EQ(state->userName(), QStringLiteral("Demo Viewer"));
    server().clearJournal();
    nav.pop();
    EXPECT_TRUE(waitUntil([&] { return state->userName() == QLatin1String("Renamed Viewer"); }));
    // rowsLoaded() has been true since the first load, so the request count is what proves that
    // the lists were asked for again.
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded() && server().requestCount("get_bookmark_video") == 1; }));
    EXPECT_EQ(server().requestCount("get_continue_watching"), 1);
    PageRegistry::instance().unregisterPage(QStringLiteral("ProfileEdit"));
}

TEST_F(MySpacePageTest, RightToLeftTheCardsAndThePlanLineStartAtTheRight) {
    signInAs(standin::Server::kFreeUserId);
    // A viewer without a plan is needed here, because the brand line belongs to the offer view.
    core::runTask(Holders::profile()->getProfile(nullptr));
    Translations::instance().setLanguage(QStringLiteral("ar"));
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    settle(50);
    const qreal middle = window.view.width() / 2.0;
    for (const char *name : {"userCard", "kidsCard", "brandLine"}) {
        QQuickItem *item = findItem(page, QLatin1String(name));
        ASSERT_TRUE(item && item->isVisible()) << name;
        // The left edge is tested, so the whole item must lie in the right half: in a window 1000
        // wide it has to start beyond 500.
        EXPECT_GT(item->mapToScene(QPointF(0, 0)).x(), middle) << name;
    }
}

// A new phone account has no name and no picture yet: its card shows the packaged default
// picture, never a broken one, and the phone number as its name.
TEST_F(MySpacePageTest, ANewPhoneAccountsCardShowsTheDefaultPictureAndItsNumber) {
    const int id = testsupport::addNamelessPhoneAccount("+15550100");
    signInAs(id);
    core::runTask(Holders::profile()->getProfile(nullptr));
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    settle(100);
    QQuickItem *card = findItem(page, QStringLiteral("userCard"));
    ASSERT_TRUE(card && card->isVisible());
    // The card shows the number in full, unlike the header's contact line, which is masked.
    EXPECT_EQ(findItem(card, QStringLiteral("cardLabel"))->property("text").toString(),
              Utils::isolated(QStringLiteral("+15550100")));
    bool defaultShown = false;
    for (QQuickItem *image : card->findChildren<QQuickItem *>()) {
        // The card's tree can hold pictures that aren't drawn, so hidden ones and those without
        // width are passed over. Otherwise a fallback that is merely present would fail the test.
        if (!image->isVisible() || image->width() <= 0) continue;
        if (image->property("name").toString() == QLatin1String("ic_not_login.png")) defaultShown = true;
        if (image->objectName() == QLatin1String("fallbackImage")) ADD_FAILURE() << "a broken-picture fallback shows";
    }
    // Without this a card that draws no picture at all would pass, since the loop only reports a
    // visible fallback.
    EXPECT_TRUE(defaultShown);
}

TEST_F(MySpacePageTest, TheKidsCardSpeaksTheInterfaceLanguage) {
    signInAs(standin::Server::kDemoUserId);
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    testsupport::expectShownWords(page, {{"kidsCard/cardLabel", "kids", "Kids"}}, QStringLiteral("nl"));
}

TEST_F(MySpacePageTest, ViewAllOpensTheListsAndRefreshesTheRow) {
    signInAs(standin::Server::kDemoUserId);
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    PageRegistry::instance().registerStandIn(QStringLiteral("MyWatchlist"));
    // Set by the hook at the moment the page opens. Read later, the flag could have gone back to
    // false because the load had finished, and it would no longer show that loading began before
    // the page came up.
    bool loadingWhenOpened = false;
    stubs->onOpen = [&](const RouteInfo &route) {
        if (route.name == QLatin1String("MyWatchlist")) loadingWhenOpened = Holders::watchlist()->loading();
    };
    server().clearJournal();
    state->viewAllWatchlist();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("MyWatchlist"); }));
    EXPECT_TRUE(loadingWhenOpened);
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("get_bookmark_video") == 1; }));
    nav.pop();

    state->viewAllContinueWatching();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == QLatin1String("ViewAll"); }));
    const QVariantMap args = nav.current().arguments;
    EXPECT_EQ(args.value("title"), QStringLiteral("continuewatching"));
    for (const char *key : {"videoId", "subVideoType", "videoType", "typeId"}) EXPECT_EQ(args.value(key).toInt(), 0);
    PageRegistry::instance().unregisterPage(QStringLiteral("MyWatchlist"));
}

TEST_F(MySpacePageTest, ResumingAnEpisodePlaysTheEpisode) {
    signInAs(standin::Server::kDemoUserId);
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    const auto &items = Holders::mySpace()->continueWatchingModel().result;
    // The loop keeps the last item that has an episode, and -1 stands for none found. The ASSERT
    // after it stops the test before that could be used as an index.
    int episodeRow = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).episode) episodeRow = i;
    ASSERT_GE(episodeRow, 0);
    // A copy, so the comparisons after playback has started don't depend on the list held by the
    // provider.
    const auto item = items.at(episodeRow);
    // The progress of a series entry is worked out from the episode's duration, not the show's.
    // The duration comes first and the stopping point second.
    EXPECT_DOUBLE_EQ(state->progressAt(episodeRow),
                     Utils::getPercentage(item.episode->videoDuration.value_or(0), item.stopTime.value_or(0)));
    state->playContinueItem(episodeRow);
    // Any route whose name begins with "Player" is accepted, so the test isn't tied to one kind of
    // player.
    ASSERT_TRUE(waitUntil([&] { return nav.current().name.startsWith(QLatin1String("Player")); }));
    const PlayerModel model = nav.current().arguments.value("model").value<PlayerModel>();
    // The -1 stands in for a missing id on the expected side, so the model has to carry the
    // episode's id and not the show's.
    EXPECT_EQ(model.episodeId, item.episode->id.value_or(-1));
    EXPECT_EQ(model.videoUrl, item.episode->video320.value_or(QString()));
    EXPECT_EQ(model.stopTime, item.stopTime.value_or(-1));
    EXPECT_EQ(model.playType, QStringLiteral("Show"));
}

// The lists stay while the tab is away (the backend may be gone when it comes back), but only
// for the viewer and the profile they were read for.
TEST_F(MySpacePageTest, ClosingTheTabKeepsTheListsForTheirViewerOnly) {
    signInAs(standin::Server::kDemoUserId);
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    const auto watchlist = Holders::mySpace()->watchlistModel().result.size();
    nav.pop();
    settle(50);
    EXPECT_EQ(Holders::mySpace()->watchlistModel().result.size(), watchlist);
    EXPECT_FALSE(Holders::mySpace()->continueWatchingModel().result.isEmpty());
    EXPECT_FALSE(Holders::mySpace()->profileModel().result.isEmpty());

    // The first entry is the same user with the kids flag changed, the second a different user.
    // Either change alone must be enough to drop the lists.
    const struct {
        const char *name;
        int userId;
        bool kids;
    } others[] = {{"the kids profile", standin::Server::kDemoUserId, true},
                  {"another viewer", standin::Server::kFreeUserId, false}};
    for (const auto &other : others) {
        SCOPED_TRACE(other.name);
        // Needed in each round, because the round before ended as the other viewer and the lists
        // must first be filled for the demo user again.
        signInAs(standin::Server::kDemoUserId);
        ASSERT_NE(openTab(), nullptr);
        // Lists answered for another viewer could satisfy rowsLoaded() and be empty. Asking for a
        // filled watchlist makes sure there is something to drop.
        ASSERT_TRUE(waitUntil([&] { return rowsLoaded() && !Holders::mySpace()->watchlistModel().result.isEmpty(); }));
        nav.pop();
        settle(50);
        signInAs(other.userId, other.kids);
        // Holds back every answer for 300 ms, so that the checks right after opening see what the
        // tab starts with and not what it has just fetched.
        server().setFault("*", standin::Fault::delay(300));
        ASSERT_NE(openTab(), nullptr);
        EXPECT_TRUE(Holders::mySpace()->watchlistModel().result.isEmpty());
        EXPECT_TRUE(Holders::mySpace()->continueWatchingModel().result.isEmpty());
        // The delay is lifted before the wait, and the tab is allowed to finish loading before it
        // closes, so no reply is left over for the next round.
        server().clearFaults();
        ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
        nav.pop();
        settle(50);
    }
}

TEST_F(MySpacePageTest, CardsSwitchProfiles) {
    signInAs(standin::Server::kDemoUserId);
    ASSERT_NE(openTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return rowsLoaded(); }));
    settle(50);
    QQuickItem *kids = findItem(page, QStringLiteral("kidsCard"));
    ASSERT_NE(kids, nullptr);
    // A real click at a point inside the card, 38 across and 30 down from its corner. It goes
    // through the window, so the card has to be visible and reachable there.
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, kids->mapToScene(QPointF(38, 30)).toPoint());
    // Switching profiles starts afresh on the main frame: a depth of 1 means that the tab and the
    // pages below it are gone and there is no way back to the old profile's pages.
    ASSERT_TRUE(waitUntil([&] { return nav.depth() == 1 && nav.current().name == QLatin1String("Bottombar"); }));
    EXPECT_EQ(field(*server().lastRequest("add_remove_kids_mode"), "kids_mode"), "1");
    // The flag kept in the app must agree with the mode sent to the backend.
    EXPECT_EQ(Constant::userIsKid, std::optional<bool>(true));
}

}  // namespace
