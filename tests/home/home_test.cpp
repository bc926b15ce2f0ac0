// The home screen's state against the stand-in: loads, tabs, paging, refresh, taps and resume.
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <algorithm>

#include "core/clock.h"
#include "core/task.h"
#include "provider/bottombarprovider.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "utils/responsive.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/viewallprovider.h"
#include "common/quickwindow.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/serversettings.h"
#include "utils/sharedpre.h"
#include "utils/sessionutils.h"

using namespace hometest;

namespace {

// Ids start at 11 and names at "Type 1", so typesReply(2) holds ids 11 and 12. The ids differ from
// both the tab positions and the numbers in the names.
Json typesReply(int count) {
    Json result = Json::array();
    for (int i = 1; i <= count; ++i) result.push_back({{"id", 10 + i}, {"name", "Type " + std::to_string(i)}, {"type", 1}});
    return {{"status", 200}, {"message", "Types"}, {"result", result}};
}

// Turns the entry flagged "more" into "<more>", so one list comparison checks the names, their
// order and whether that entry is there.
QStringList tabNames(const QVariantList &tabs) {
    QStringList names;
    for (const QVariant &tab : tabs) {
        const QVariantMap map = tab.toMap();
        names << (map.value("more").toBool() ? QStringLiteral("<more>") : map.value("name").toString());
    }
    return names;
}

class HomeLoads : public HomeTest {};

TEST_F(HomeLoads, FirstLoadAsksTypesThenTheHomeTabThenTheSheetLists) {
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        if (signedIn) signInWithPlan();
        else signOut();
        // The second pass expects the banner and section requests again. Data still held from the
        // first pass would be shown without a reload.
        resetHolders();
        // The count of six below is exact, so requests made while signing in or out must not be in
        // the journal.
        server().clearJournal();
        loadHome();
        ASSERT_TRUE(waitUntil([] { return requests("get_language") == 1; }));
        // The tab's two loads and the sheet's three lists run side by side once the types are in.
        const std::vector<std::string> words = journalWords();
        // An ASSERT, because the next lines read words[0] and words.begin() + 1, which need a list
        // that is not empty.
        ASSERT_EQ(words.size(), 6u);
        EXPECT_EQ(words[0], "get_type");
        // A set, because the five requests may arrive in any order. With the size of six checked
        // above, five distinct names also mean that none was sent twice.
        EXPECT_EQ(std::set<std::string>(words.begin() + 1, words.end()),
                  (std::set<std::string>{"get_banner", "section_list", "get_category", "get_channel", "get_language"}));
        // The home tab goes out as type "0" with is_home_screen "1", both as strings on this first
        // load; later pages send type_id as a number.
        EXPECT_EQ(lastBody("get_banner")["type_id"], "0");
        EXPECT_EQ(lastBody("get_banner")["is_home_screen"], "1");
        EXPECT_EQ(lastBody("section_list")["type_id"], "0");
        EXPECT_EQ(lastBody("section_list")["page_no"], 1);
        EXPECT_EQ(state->pageView(), "page");
        EXPECT_EQ(state->bannerView(), "carousel");
        EXPECT_FALSE(state->sectionShimmer());
        EXPECT_GT(state->bannerCount(), 1);
        EXPECT_EQ(tabNames(state->typeTabs()), (QStringList{"Movies", "Series", "<more>"}));
    }
}

TEST_F(HomeLoads, TheTypeBarShowsTwoTypesAndMoreOrEveryTypeUpToTwo) {
    // Three is the smallest count that gets the "more" entry and two the largest that does without
    // it, so the cases stand on both sides of the limit.
    const QList<std::pair<int, QStringList>> cases{
        {5, {"Type 1", "Type 2", "<more>"}}, {3, {"Type 1", "Type 2", "<more>"}},
        {2, {"Type 1", "Type 2"}},           {1, {"Type 1"}}};
    for (const auto &[count, names] : cases) {
        SCOPED_TRACE(count);
        answerOnce("get_type", typesReply(count));
        core::runTask(Holders::home()->getSectionType());
        EXPECT_EQ(tabNames(state->typeTabs()), names);
    }
}

TEST_F(HomeLoads, HeldBannersAndSectionsAreShownWithoutAReload) {
    loadHome();
    server().clearJournal();
    // A second state over the same holders. The banners and sections live in Holders, not in
    // HomeState, so the new state finds them already there.
    auto *again = new HomeState(caller);
    core::runTask(again->getData());
    // There is no event to wait for when nothing should be sent, so a pause gives a late request
    // time to reach the journal.
    settle(200);
    EXPECT_EQ(requests("get_banner"), 0);
    EXPECT_EQ(requests("section_list"), 0);
    EXPECT_EQ(again->pageView(), "page");
}

TEST_F(HomeLoads, AFailedTypesLoadShowsTheErrorStateInsteadOfThePlaceholder) {
    server().setFault("get_type", standin::Fault::Http500);
    // getData must turn the failed reply into the "failed" page itself; an exception leaving the
    // task would fail the test here.
    EXPECT_NO_THROW(core::runTask(state->getData()));
    EXPECT_EQ(state->pageView(), "failed");
    // The tab's loads follow the types, so a failed types load stops the chain before the banners.
    EXPECT_EQ(requests("get_banner"), 0);
}

TEST_F(HomeLoads, OfflineShowsTheEmptyStateAndLoadsWhenTheConnectionReturns) {
    core::ManualClock clock;
    // Installed before going offline, so that the grace period is counted on the clock the test
    // moves.
    core::Clock::install(&clock);
    goOffline();
    clock.advance(std::chrono::seconds(4));  // the grace before the flag drops
    ASSERT_FALSE(Holders::connectivity()->isOnline());
    Holders::home()->setLoading();  // as the application view leaves it at start
    // start() rather than getData(): after goOnline() the test makes no further call on the state,
    // so the load has to follow from the connection's return.
    state->start();
    ASSERT_TRUE(waitUntil([this] { return state->pageView() == "empty"; }));
    // Offline, the chain does not even begin: its first request, the types, is never sent.
    EXPECT_EQ(requests("get_type"), 0);

    goOnline();
    ASSERT_TRUE(waitUntil([] { return Holders::sectionData()->sectionListModel().status.has_value(); }));
    EXPECT_EQ(requests("get_type"), 1);
    EXPECT_EQ(state->pageView(), "page");
}

TEST_F(HomeLoads, ATypeTapReloadsWithThatTypeAndTheCloseButtonGoesHome) {
    loadHome();
    server().clearJournal();
    // The argument is the tab's position, not the type's id: position 1 is "Series", which is sent
    // as type_id "2".
    state->selectType(1);
    // A journal entry shows that a request arrived, not that its reply was taken in. The loading
    // flag has to fall as well before the holders are read.
    ASSERT_TRUE(waitUntil([] { return requests("section_list") == 1 && requests("get_banner") == 1 &&
                                      !Holders::sectionData()->loadingSection(); }));
    EXPECT_EQ(lastBody("get_banner")["type_id"], "2");
    // A chosen type sends is_home_screen "2", where the home tab sends "1".
    EXPECT_EQ(lastBody("get_banner")["is_home_screen"], "2");
    EXPECT_EQ(lastBody("section_list")["type_id"], "2");
    EXPECT_EQ(Holders::home()->selectedIndex(), 1);
    EXPECT_EQ(Holders::sectionData()->lastTabPosition(), 1);
    EXPECT_TRUE(state->typeSelected());
    EXPECT_EQ(state->selectedTypeName(), "Series");
    // While a type is chosen the bar offers no tabs; the type's name takes their place until it is
    // closed.
    EXPECT_TRUE(state->typeTabs().isEmpty());

    state->closeSelectedType();
    // The journal was not cleared after the tap, so the second section request is the one made by
    // closing the type.
    ASSERT_TRUE(waitUntil([] { return requests("section_list") == 2 && !Holders::sectionData()->loadingSection(); }));
    EXPECT_EQ(lastBody("section_list")["type_id"], "0");
    EXPECT_EQ(lastBody("section_list")["is_home_screen"], "1");
    EXPECT_FALSE(state->typeSelected());
}

TEST_F(HomeLoads, PagingLoadsEachPageOnceAndStopsAtTheEnd) {
    loadHome();
    server().clearJournal();
    // Page 1 came with loadHome() and its request was cleared from the journal, so the journal
    // holds pages - 1 requests: one when page 2 is in, two when page 3 is.
    int pages = 1;
    while (Holders::sectionData()->morePage() == true) {
        // Every wheel tick at the end reports the end again while the page is on its way.
        for (int tick = 0; tick < 5; ++tick) state->endReached();
        ++pages;
        ASSERT_TRUE(waitUntil([] { return !Holders::sectionData()->loadMore(); }));
        ASSERT_EQ(requests("section_list"), pages - 1);
        const Json sent = lastBody("section_list");
        EXPECT_EQ(sent["page_no"], pages);
        EXPECT_EQ(sent["type_id"], 0);  // a number on later pages
        // Ends the test with a failure if the replies never stop announcing another page, where
        // the loop would otherwise run on.
        ASSERT_LT(pages, 10);
    }
    // At least two further pages must have come; with fewer the loop would show little about order
    // or repeats.
    EXPECT_GE(pages, 3);
    // With no page left, reaching the end must send nothing, so the count checked after the pause
    // is unchanged.
    state->endReached();
    settle(100);
    EXPECT_EQ(requests("section_list"), pages - 1);
}

TEST_F(HomeLoads, AFailedPageIsAskedForAgainAtTheNextEnd) {
    loadHome();
    server().clearJournal();
    // One failure, then normal answers: the first request for page 2 fails and the second
    // succeeds.
    server().setFault("section_list", standin::Fault(standin::Fault::Http500).onlyTimes(1));
    state->endReached();
    // The loadMore flag must fall after a failure too. Left standing, it would make the next end
    // look like a repeat for a page still on its way.
    ASSERT_TRUE(waitUntil([] { return requests("section_list") == 1 && !Holders::sectionData()->loadMore(); }));
    state->endReached();
    ASSERT_TRUE(waitUntil([] { return requests("section_list") == 2 && !Holders::sectionData()->loadMore(); }));
    // The failed attempt must not move the page number on: page 2 is asked for again, not page 3.
    EXPECT_EQ(lastBody("section_list")["page_no"], 2);
    EXPECT_EQ(Holders::sectionData()->currentPage(), 2);
}

TEST_F(HomeLoads, PullToRefreshWaitsOneAndAHalfSecondsThenReloadsTheSelectedType) {
    loadHome();
    // Position 0 is the type with id "1". With the home tab left selected, the reload would carry
    // "0" and could not show that the choice is kept.
    state->selectType(0);
    ASSERT_TRUE(waitUntil([] { return !Holders::sectionData()->loadingSection(); }));
    core::ManualClock clock;
    core::Clock::install(&clock);
    server().clearJournal();
    state->refresh();
    state->refresh();  // a second pull while refreshing changes nothing
    EXPECT_TRUE(state->refreshing());
    // One millisecond short of the delay. The pause after it lets a request sent too early show up
    // before the last millisecond completes the 1500.
    clock.advance(std::chrono::milliseconds(1499));
    settle(100);
    EXPECT_EQ(requests("get_type"), 0);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([] { return requests("get_banner") == 1 && requests("section_list") == 1 &&
                                      !Holders::sectionData()->loadingSection(); }));
    EXPECT_EQ(requests("get_type"), 1);
    EXPECT_EQ(lastBody("section_list")["type_id"], "1");
    // Waited for separately, since the refreshing flag may fall a little after the rows are in.
    ASSERT_TRUE(waitUntil([this] { return !state->refreshing(); }));
}

TEST_F(HomeLoads, ScrollingHidesTheBarsOnlyWithMoreThanTwoSections) {
    // Exactly two sections and no further page: the largest home on which scrolling leaves the
    // bars alone.
    answerOnce("section_list", {{"status", 200}, {"message", "Sections"},
                                {"result", {{{"id", 1}, {"title", "a"}}, {{"id", 2}, {"title", "b"}}}},
                                {"current_page", 1}, {"more_page", false}});
    loadHome();
    BottombarProvider *bars = Holders::bottombar();
    state->pageScrolled(true);
    EXPECT_TRUE(bars->appbarVisible());
    // Back on the home tab, the rows are loaded again. The two-section answer served one request,
    // so this load brings the longer list, as the ASSERT below confirms.
    Holders::home()->setSelectedTab(-1);
    core::runTask(state->getTabData(-1, Holders::home()->sectionTypeModel()));
    ASSERT_GT(Holders::sectionData()->sectionList().size(), 2);
    state->pageScrolled(true);
    EXPECT_FALSE(bars->appbarVisible());
    state->pageScrolled(false);
    EXPECT_TRUE(bars->appbarVisible());
}

class HomeTaps : public HomeTest {};

TEST_F(HomeTaps, ATileOpensSignInPlansOrDetailsByTheViewer) {
    struct Case {
        // For each kind of viewer: the call that puts the session in that state, and the page a
        // tap on a tile must then open.
        const char *who;
        std::function<void()> signIn;
        QString page;
    };
    const QList<Case> cases{{"signed out", signOut, "LoginSocial"},
                            {"without a plan", signInWithoutPlan, "Subscription"},
                            {"with a plan", signInWithPlan, "ContentVideoDetails"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        c.signIn();
        // Done after the session changes, so the rows loaded next are those for this viewer rather
        // than the ones held from the round before.
        resetHolders();
        loadHome();
        // A guest has no profile to load. For a signed-in viewer the plan is not known until the
        // profile is in, and the choice between plans and details depends on it.
        if (Constant::userID) loadProfile();
        stubs->opened.clear();
        stubs->closeWith(c.page, QVariant());
        // "New Releases": a movie row.
        const auto &sections = Holders::sectionData()->sectionList();
        // Found by its title, so the test does not depend on where the row stands; -1 means it is
        // missing and stops the test below.
        int row = -1;
        for (int i = 0; i < sections.size(); ++i)
            if (sections[i].title == QStringLiteral("New Releases")) row = i;
        ASSERT_GE(row, 0);
        state->openItem(row, 0);
        ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
        EXPECT_EQ(stubs->opened.first().name, c.page);
        // Lets the tap's flow finish before the next round changes the session under it.
        settle(50);
    }
}

TEST_F(HomeTaps, ViewAllAndLookupTilesOpenTheirLists) {
    loadHome();
    const auto &sections = Holders::sectionData()->sectionList();
    // Looks for the first row of each kind that offers a view-all: video type 8 goes to
    // "watching", other types to "titles". A row without the flag counts as offering none.
    int titles = -1;
    int watching = -1;
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i].viewAll.value_or(0) != 1) continue;
        if (sections[i].videoType.value_or(0) == 8) watching = watching < 0 ? i : watching;
        else if (titles < 0) titles = i;
    }
    ASSERT_GE(titles, 0);
    ASSERT_GE(watching, 0);
    state->openViewAll(titles);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "SectionViewAll");
    // A section without an id gives -1, while a missing argument reads as 0, so two absent values
    // cannot pass as equal.
    EXPECT_EQ(stubs->opened.last().args.value("sectionId").toLongLong(), sections[titles].id.value_or(-1));
    EXPECT_EQ(stubs->opened.last().args.value("screenLayout").toString(), sections[titles].screenLayout.value_or(""));

    // Continue watching opens the viewer's full list of those cards, on its placeholder.
    stubs->opened.clear();
    state->openViewAll(watching);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "ViewAll");
    EXPECT_EQ(stubs->opened.last().args.value("title").toString(), "continuewatching");
    EXPECT_TRUE(Holders::viewAll()->loading());
    // The view-all holder is shared, so its loading state is cleared rather than left for whatever
    // uses it next.
    Holders::viewAll()->clearProvider();
}

TEST_F(HomeTaps, BannerAutoplayTurnsEveryTenSecondsOnTheAppClockUnlessHeld) {
    core::ManualClock clock;
    // Installed before the home loads, so that the banner's turning is timed by this clock from
    // its start.
    core::Clock::install(&clock);
    loadHome();
    SectionDataProvider *data = Holders::sectionData();
    const int count = state->bannerCount();
    ASSERT_GE(count, 2);
    EXPECT_EQ(data->currentBannerIndex(), 0);
    clock.advance(std::chrono::milliseconds(9999));
    EXPECT_EQ(data->currentBannerIndex(), 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(data->currentBannerIndex(), 1);
    EXPECT_EQ(state->currentBanner().value("id"), QVariant::fromValue(data->sectionBannerModel().result[1].id.value()));
    state->setCarouselHeld(true);
    // Long enough for three turns; held, the banner makes none.
    clock.advance(std::chrono::seconds(30));
    EXPECT_EQ(data->currentBannerIndex(), 1);
    state->setCarouselHeld(false);
    // From slide 1, count - 1 turns lead past the last slide to 0. With four banners, thirty
    // seconds give 1, 2, 3, 0.
    clock.advance(std::chrono::seconds(10) * (count - 1));
    EXPECT_EQ(data->currentBannerIndex(), 0);  // wrapped around
}

TEST_F(HomeTaps, OneBannerDoesNotTurn) {
    core::ManualClock clock;
    core::Clock::install(&clock);
    // A single banner leaves nothing to turn to, so the carousel must not run at all; the thirty
    // seconds below would show three turns if it did.
    answerOnce("get_banner", {{"status", 200}, {"message", "Banners"}, {"result", {{{"id", 5}, {"name", "Only"}}}}});
    loadHome();
    EXPECT_FALSE(state->carouselTurning());
    clock.advance(std::chrono::seconds(30));
    EXPECT_EQ(Holders::sectionData()->currentBannerIndex(), 0);
}

TEST_F(HomeTaps, BannerTextsFollowTheirRules) {
    EXPECT_EQ(HomeState::bannerTitle(""), "-");
    EXPECT_EQ(HomeState::bannerTitle("Name"), "Name");
    EXPECT_EQ(HomeState::languageLine(QVariant()), "-");
    // Zero reads like a missing count: both give the dash, not "0 Languages".
    EXPECT_EQ(HomeState::languageLine(0), "-");
    EXPECT_EQ(HomeState::languageLine(1), "1 Language");
    EXPECT_EQ(HomeState::languageLine(3), "3 Languages");
    EXPECT_EQ(HomeState::categoryLine(""), "-");
    EXPECT_EQ(HomeState::categoryLine("Drama"), "Drama");
    // Each comma becomes a space and a bullet, with no space after the bullet.
    EXPECT_EQ(HomeState::categoryLine("Drama,Action,Comedy"), "Drama •Action •Comedy");
}

TEST_F(HomeTaps, WatchlistToggleFlipsAtOnceAndAFailureIsPutBack) {
    loadHome();
    SectionDataProvider *data = Holders::sectionData();
    const qint64 before = data->sectionBannerModel().result[0].isBookmark.value_or(0);
    // The failure is held back for a while, so the flipped value can be seen before it is put
    // back.
    server().setFault("add_remove_bookmark", standin::Fault(standin::Fault::Http500).after(200));
    state->toggleBookmark();
    // Read without waiting: the flip has to happen within the call, ahead of the server's answer.
    EXPECT_EQ(data->sectionBannerModel().result[0].isBookmark.value_or(0), before ? 0 : 1);
    ASSERT_TRUE(waitUntil([&] { return data->sectionBannerModel().result[0].isBookmark.value_or(0) == before; }));
    EXPECT_EQ(requests("add_remove_bookmark"), 1);

    signOut();
    state->toggleBookmark();
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "LoginSocial");
    EXPECT_EQ(data->sectionBannerModel().result[0].isBookmark.value_or(0), before);
    // Still the one request from before: a guest is sent to sign in, and neither the server nor
    // the banner's flag is touched.
    EXPECT_EQ(requests("add_remove_bookmark"), 1);
}

TEST_F(HomeTaps, TheAppBarFollowsTheSwitchTheKidsFlagAndThePlan) {
    Utils::storeServerSetting("subscription_status", "1");
    loadHome();
    // Signed in, the plan not known yet: no offer to subscribe to what the viewer may hold.
    EXPECT_FALSE(state->subscribeVisible());
    EXPECT_FALSE(state->subscribeBought());
    EXPECT_EQ(state->avatarKind(), "stuff");
    loadProfile();
    EXPECT_TRUE(state->subscribeVisible());
    EXPECT_TRUE(state->subscribeBought());
    EXPECT_EQ(state->avatarKind(), "image");
    // The flag takes effect at the next read, with no reload. It hides the offer and outranks the
    // profile picture.
    Constant::userIsKid = true;
    EXPECT_FALSE(state->subscribeVisible());
    EXPECT_EQ(state->avatarKind(), "kids");
    Constant::userIsKid = false;
    signOut();
    EXPECT_TRUE(state->subscribeVisible()) << "a guest is offered the plans";
    Utils::storeServerSetting("subscription_status", "0");
    core::runTask(state->getData());
    EXPECT_FALSE(state->subscribeVisible());
}

TEST_F(HomeTaps, RowLayoutsFollowTheTable) {
    // One line of the expected table: height is that of the whole box, tileWidth and tileHeight of
    // one tile, and rows the lines of tiles in the box. The count matters because it decides the
    // lines: three shorts make one, four make two.
    struct Case {
        const char *layout;
        int count;
        const char *kind;
        double height, tileWidth, tileHeight, spacing;
        int rows;
        qreal windowWidth = 1280;
    };
    const QList<Case> cases{
        {"landscape", 5, "plain", 120, 195, 120, 5, 1},      {"big_landscape", 5, "plain", 169, 305, 169, 5, 1},
        {"index_landscape", 5, "ranked", 120, 195, 120, 30, 1}, {"portrait", 5, "plain", 180, 125, 180, 5, 1},
        {"big_portrait", 5, "plain", 305, 165, 305, 5, 1},   {"index_portrait", 5, "ranked", 180, 125, 180, 25, 1},
        {"square", 5, "plain", 150, 150, 150, 5, 1},         {"shorts", 3, "shorts", 250, 160, 240, 10, 1},
        {"shorts", 4, "shorts", 500, 160, 240, 10, 2},       {"category", 5, "category", 102, 102, 102, 8, 1},
        {"language", 5, "language", 102, 102, 102, 9, 1},
        // Channels keep the phone's table up to a tablet's width; wider, a tile takes a landscape
        // poster's height so the name in its logo stays readable. The box is as high as the lines
        // of tiles it holds: one up to 12 channels, two from 13 on.
        {"channel", 3, "channel", 49, 84, 45, 7, 1, 700},   {"channel", 12, "channel", 49, 84, 45, 7, 1, 700},
        {"channel", 13, "channel", 98, 84, 45, 7, 2, 700},  {"channel", 3, "channel", 49 * 120 / 45.0, 213, 120, 7, 1},
        {"channel", 8, "channel", 49 * 120 / 45.0, 213, 120, 7, 1}, {"channel", 13, "channel", 98 * 120 / 45.0, 213, 120, 7, 2},
        {"", 5, "plain", 120, 195, 120, 5, 1},               {"carousel", 5, "plain", 120, 195, 120, 5, 1},
    };
    // Each layout drawn as the viewer sees it: a section of that layout in a window, measured.
    for (const Case &c : cases) {
        // The width is part of the trace because the same layout and count appear at two widths,
        // as "channel" with 3 does.
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.count) + " at " + std::to_string(int(c.windowWidth)));
        // Set by hand because the probe's root item is always 1280 wide; this is what lets the
        // narrow channel cases apply.
        Responsive::instance().setWindowWidth(c.windowWidth);
        // Restores the width however the round ends, also when an ASSERT returns from the test
        // early.
        const auto restoreWidth = qScopeGuard([] { Responsive::instance().setWindowWidth(1280); });
        Json items = Json::array();
        for (int i = 1; i <= c.count; ++i)
            items.push_back({{"id", i}, {"name", "Title " + std::to_string(i)}, {"thumbnail", ""}, {"landscape", ""},
                             {"portrait", ""}, {"image", ""}, {"isTitle", 1}, {"isPremium", 0}, {"isRent", 0}});
        const Json record{{"id", 1}, {"title", "Row"}, {"screenLayout", c.layout}, {"viewAll", 0},
                          {"videoType", 1}, {"data", items}};
        testsupport::QuickWindow probe;
        // The record's JSON is pasted in as a script object literal, which gives the row its data
        // without a model or a server reply.
        QQuickItem *root = probe.show(QByteArray("Item {\n width: 1280; height: 720\n HomeState { id: probeHome }\n"
                                                 " HomeSectionRow { index: 0; width: parent.width; home: probeHome;\n"
                                                 "  record: ") + QByteArray::fromStdString(record.dump()) + "\n }\n}\n");
        ASSERT_NE(root, nullptr);
        QQuickItem *box = findItem(root, QStringLiteral("rowBox"));
        ASSERT_NE(box, nullptr);
        QList<QQuickItem *> tiles;
        ASSERT_TRUE(waitUntil([&] {
            // The condition may run several times; without this, tiles found by an earlier try
            // would be listed twice.
            tiles.clear();
            std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                if (item->objectName() == QLatin1String("homeTile") && item->isVisible()) tiles << item;
                for (QQuickItem *child : item->childItems()) collect(child);
            };
            collect(box);
            // Three tiles are enough for two lines: 0 and 1 fill the first column and 2 begins the
            // second.
            return tiles.size() >= std::min(c.count, 3);
        }));
        // The walk yields tiles in the order of the item tree, which need not be their order in
        // the row; the checks below rely on the index order.
        std::sort(tiles.begin(), tiles.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->property("index").toInt() < b->property("index").toInt(); });
        // Tiles on one line share their y, so the number of distinct values is the number of
        // lines.
        QSet<qreal> tops;
        for (QQuickItem *tile : tiles) tops.insert(tile->y());
        EXPECT_EQ(box->height(), c.height);
        EXPECT_EQ(tiles.first()->width(), c.tileWidth);
        EXPECT_EQ(tiles.first()->height(), c.tileHeight);
        EXPECT_EQ(int(tops.size()), c.rows);
        // The box holds its lines of tiles and no band below them where another line would fit.
        const qreal band = box->height() - (c.rows * c.tileHeight + (c.rows - 1) * c.spacing);
        EXPECT_GE(band, -0.5);
        EXPECT_LT(band, c.tileHeight / 2);
        // The next tile along the row: the first of the second column.
        ASSERT_GT(tiles.size(), c.rows);
        // Tiles fill a column before starting the next, so the tile at index rows heads the second
        // column: tile 1 with one line, tile 2 with two.
        QQuickItem *next = tiles.at(c.rows);
        EXPECT_EQ(next->x() - tiles.first()->x() - tiles.first()->width(), c.spacing);
        EXPECT_EQ(next->y(), tiles.first()->y());
        // Of the kinds in the table, "ranked" is the one checked here, by whether a rank number is
        // found in the box.
        const bool ranked = findItem(box, QStringLiteral("rankNumber")) != nullptr;
        EXPECT_EQ(ranked, std::string(c.kind) == "ranked");
    }
}

}  // namespace
