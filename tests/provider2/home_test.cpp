/*
 * Tests the two holders behind the home screen: one with the content types, lookup lists and
 * selected tab, the other with a tab's banner, its sections and their paging. Section pages are
 * merged by id into a list that is separate from the last reply, so the two can differ after a
 * clear or a failure. Tab switches start new loads while old ones are under way, and late replies
 * must be dropped. Many tests therefore delay a reply, count requests to be sure of the order, and
 * count notifications.
 */
#include <QAbstractItemModel>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <memory>

#include "core/errors.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "support.h"
#include "utils/messenger.h"

using namespace holdertest;

namespace {

class HomeHolders : public HolderTest {};

// The id is JSON and not a number so that a test can pass null and build a section without an id.
Json section(Json id, const char *title, int typeId = 0) {
    return {{"id", std::move(id)}, {"video_type", 1}, {"sub_video_type", 0}, {"type_id", typeId},
            {"title", title},      {"data", Json::array()}};
}

// The totals are fixed at 9 rows and 3 pages whatever the list holds; the tests vary the sections,
// the page number, the more-page flag and the status.
Json sectionPage(Json sections, int page, bool more, int status = 200) {
    return {{"status", status},   {"message", "Sections"},  {"result", std::move(sections)}, {"total_rows", 9},
            {"total_page", 3},   {"current_page", page},   {"more_page", more}};
}

Json banner(int id, Json isBookmark) {
    Json item = {{"id", id}, {"type_id", 1}, {"video_type", 1}, {"name", "Banner"}};
    // Null leaves the key out of the item altogether, which makes the absent case of the bookmark
    // table.
    if (!isBookmark.is_null()) item["is_bookmark"] = std::move(isBookmark);
    return item;
}

Json bannerReply(Json items) { return {{"status", 200}, {"message", "Banners"}, {"result", std::move(items)}}; }

QStringList titles(const QList<sectionlistmodel::Result> &sections) {
    QStringList out;
    // A section without a title still takes a place in the result, so positions and lengths stay
    // comparable.
    for (const auto &s : sections) out << s.title.value_or(QStringLiteral("?"));
    return out;
}

// Loads the first page of sections as the home screen does for the home tab.
void loadHomePageOne(SectionDataProvider *holder) {
    // A failing ASSERT leaves this helper but not the calling test, whose later checks would then
    // fail as well. For the first page the type id is passed as a string; the tests pass an
    // integer for later pages.
    ASSERT_FALSE(run(holder->getSectionList(rec::Json("0"), QStringLiteral("1"), 1)));
    ASSERT_EQ(holder->sectionList().size(), 5);
}

}  // namespace

TEST_F(HomeHolders, NewHoldersStartWithTheHomeTabAndNoPositionsKnown) {
    HomeProvider *home = Holders::home();
    SectionDataProvider *data = Holders::sectionData();
    // -1 stands for no type tab chosen, so 0 remains free for the first one.
    EXPECT_EQ(home->selectedIndex(), -1);
    EXPECT_FALSE(home->loading());
    EXPECT_FALSE(home->sectionTypeModel().status);
    EXPECT_EQ(data->currentBannerIndex(), 0);
    EXPECT_FALSE(data->lastTabPosition());
    EXPECT_FALSE(data->loadingBanner() || data->loadingSection() || data->loadMore());
    EXPECT_FALSE(data->sectionBannerModel().status || data->sectionListModel().status || data->successModel().status);
}

TEST_F(HomeHolders, ContentTypesAreLoadedAndAFailedLoadEndsItsPlaceholder) {
    HomeProvider *holder = Holders::home();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getSectionType()));
    EXPECT_EQ(lastBody("get_type"), (Json{{"user_id", "1"}, {"device_id", "dev-1"}}));
    EXPECT_EQ(holder->sectionTypeModel().result.size(), 4);
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(spy.count(), 1);

    server().setFault("get_type", standin::Fault::Http500);
    // The home screen raises the flag before it asks for the types, so a failed load has to lower
    // it or the placeholder would stay.
    holder->setLoading();
    // Leaves out of the count whatever setLoading() may have emitted.
    spy.clear();
    EXPECT_TRUE(failsWith<core::TransportError>(holder->getSectionType()));
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(holder->sectionTypeModel().result.size(), 4);  // no reset before the request
}

TEST_F(HomeHolders, LookupListsAreLoadedAndAFailedOneKeepsTheLastReplyAndReachesTheCaller) {
    HomeProvider *holder = Holders::home();
    ASSERT_FALSE(run(holder->getLanguage()));
    ASSERT_FALSE(run(holder->getChannel()));
    ASSERT_FALSE(run(holder->getGenres()));
    EXPECT_EQ(holder->langaugeModel().status, 200);
    EXPECT_FALSE(holder->langaugeModel().result.isEmpty());
    EXPECT_FALSE(holder->channelModel().result.isEmpty());
    EXPECT_FALSE(holder->genresModel().result.isEmpty());

    // A copy of the whole reply, so the comparison after the failure covers its contents and not
    // just the status.
    const LangaugeModel before = holder->langaugeModel();
    server().setFault("get_language", standin::Fault::Malformed);
    QSignalSpy spy(holder, &Holder::changed);
    EXPECT_TRUE(failsWith<core::FormatError>(holder->getLanguage()));
    EXPECT_EQ(holder->langaugeModel(), before);
    // The malformed reply changes nothing the page shows, so there is nothing to notify; the error
    // goes to the caller.
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(HomeHolders, ClearingTheHomeHolderDropsTheTypesStillOnTheirWay) {
    HomeProvider *holder = Holders::home();
    holder->setSelectedTab(2);
    server().setFault("get_type", standin::Fault::delay(300));
    QCoro::Task<> load = holder->getSectionType();
    // Waits until the request has reached the server. Clearing any earlier could stop a load that
    // was never sent, which is a different case.
    ASSERT_TRUE(waitUntil([] { return requests("get_type") == 1; }));
    QSignalSpy spy(holder, &Holder::changed);
    holder->clearProvider();
    // Clearing is silent, although the selected tab has gone from 2 back to -1.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(holder->selectedIndex(), -1);
    EXPECT_FALSE(holder->loading());
    // The dropped load still ends without an error, so a caller waiting for it is not disturbed.
    ASSERT_FALSE(run(std::move(load)));
    EXPECT_FALSE(holder->sectionTypeModel().status);  // the reply of the profile before
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(HomeHolders, AFirstPageIsHeldWithItsPagingAfterThreeNotifications) {
    SectionDataProvider *holder = Holders::sectionData();
    answerOnce("section_list", sectionPage({section(1, "a"), section(2, "b"), section(3, "c")}, 1, true));
    QSignalSpy spy(holder, &Holder::changed);
    // The first page is asked for with the type id as a string, and the body below shows it sent
    // on unchanged as "0".
    ASSERT_FALSE(run(holder->getSectionList(rec::Json("0"), QStringLiteral("1"), 1)));
    EXPECT_EQ(lastBody("section_list"), (Json{{"user_id", "1"}, {"type_id", "0"}, {"is_home_screen", "1"},
                                              {"device_id", "dev-1"}, {"is_kids_profile", 0}, {"page_no", 1}}));
    EXPECT_EQ(titles(holder->sectionList()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(holder->currentPage(), 1);
    EXPECT_EQ(holder->totalPage(), 3);
    EXPECT_EQ(holder->morePage(), true);
    EXPECT_FALSE(holder->totalRows());  // the home screen shows no row count
    EXPECT_FALSE(holder->loadMore());
    EXPECT_FALSE(holder->loadingSection());
    EXPECT_EQ(spy.count(), 3);
    // Each section row gets its own scroll controller during the load; the reply carries none.
    for (const auto &s : holder->sectionList()) EXPECT_TRUE(s.scrollController);
}

TEST_F(HomeHolders, LaterPagesMergeByKeyKeepingFirstPositionsWithLatestValues) {
    SectionDataProvider *holder = Holders::sectionData();
    answerOnce("section_list", sectionPage({section(1, "a"), section(2, "b")}, 1, true));
    ASSERT_FALSE(run(holder->getSectionList(rec::Json("0"), QStringLiteral("1"), 1)));
    // Page 2 repeats section 1 with a new title; two sections without id collapse into one.
    answerOnce("section_list",
               sectionPage({section(3, "c"), section(1, "a new"), section(nullptr, "x"), section(nullptr, "y")}, 2,
                           false));
    // Raised as the screen does before asking for a further page, so that the check at the end
    // sees it lowered.
    holder->setLoadMore(true);
    ASSERT_FALSE(run(holder->getSectionList(rec::Json(0), QStringLiteral("1"), 2)));
    EXPECT_EQ(lastBody("section_list")["type_id"], 0);  // an integer for later pages
    // Page one gave a, b. Section 3 is appended, section 1 gets its new title in its old place,
    // and the two sections without an id share one key: x opens the fourth place and y then
    // overwrites it.
    EXPECT_EQ(titles(holder->sectionList()), (QStringList{"a new", "b", "c", "y"}));
    EXPECT_EQ(holder->currentPage(), 2);
    EXPECT_EQ(holder->morePage(), false);
    EXPECT_FALSE(holder->loadMore());
}

TEST_F(HomeHolders, AnEmptyPageOrAnotherStatusLeavesTheSectionsAsTheyWere) {
    struct Case {
        const char *name;
        Json reply;
        int pageNo;
        int notifications;
        qint64 currentPage;  // after the reply
        int sections;
    };
    // An empty page 2 still moves the page number to 2. With status 404 the paging in the reply is
    // ignored, so its page 9 is not taken over, the number stays at 1 and there is one
    // notification fewer. An empty first page is the exception to the test's name: a first page
    // starts the list afresh, so no section is left.
    const Case cases[] = {
        {"empty page 2", sectionPage(Json::array(), 2, false), 2, 3, 2, 2},
        {"status 404 on page 2", sectionPage(Json::array(), 9, false, 404), 2, 2, 1, 2},
        {"empty page 1", sectionPage(Json::array(), 1, false), 1, 3, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the same two sections on page 1.
        Holders::reset();
        SectionDataProvider *holder = Holders::sectionData();
        answerOnce("section_list", sectionPage({section(1, "a"), section(2, "b")}, 1, true));
        ASSERT_FALSE(run(holder->getSectionList(rec::Json("0"), QStringLiteral("1"), 1)));
        holder->setLoadMore(true);
        answerOnce("section_list", c.reply);
        // Created after setLoadMore(), so only the notifications of the load under test are
        // counted.
        QSignalSpy spy(holder, &Holder::changed);
        ASSERT_FALSE(run(holder->getSectionList(rec::Json(0), QStringLiteral("1"), c.pageNo)));
        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_EQ(holder->sectionList().size(), c.sections);
        EXPECT_EQ(holder->currentPage(), c.currentPage);
        // The reply is held whatever its status, so the page can tell a 404 from an empty result.
        EXPECT_EQ(holder->sectionListModel().status, c.reply["status"].get<int>());
        EXPECT_FALSE(holder->loadMore());
        EXPECT_FALSE(holder->loadingSection());
    }
}

TEST_F(HomeHolders, AFailedPageLowersItsFlagsAndKeepsTheSectionsHeld) {
    SectionDataProvider *holder = Holders::sectionData();
    loadHomePageOne(holder);
    holder->setLoadMore(true);
    server().setFault("section_list", standin::Fault::Http500);
    QSignalSpy spy(holder, &Holder::changed);
    EXPECT_TRUE(failsWith<core::TransportError>(holder->getSectionList(rec::Json(0), QStringLiteral("1"), 2)));
    EXPECT_FALSE(holder->loadingSection());
    EXPECT_FALSE(holder->loadMore());
    // A failure gives one notification, against three for a page that loads.
    EXPECT_EQ(spy.count(), 1);
    // The reply of the first page is gone although its five sections are still shown: this holder
    // empties its reply before a request, unlike the content types above.
    EXPECT_FALSE(holder->sectionListModel().status);
    EXPECT_EQ(holder->sectionList().size(), 5);
}

TEST_F(HomeHolders, ATabChosenWhileTheLastTabLoadsHoldsOnlyItsOwnBannerAndSections) {
    SectionDataProvider *holder = Holders::sectionData();
    // Each delay is used up by one request. The home tab's two requests go first and are held
    // back, so those of the second tab overtake them.
    server().setFault("get_banner", standin::Fault::delay(400).onlyTimes(1));
    server().setFault("section_list", standin::Fault::delay(400).onlyTimes(1));
    holder->clearOldData();
    holder->setLoading();
    QCoro::Task<> homeBanner = holder->getSectionBanner(rec::Json("0"), QStringLiteral("1"));
    QCoro::Task<> homeSections = holder->getSectionList(rec::Json("0"), QStringLiteral("1"), 1);
    // Without this wait the second tab's requests could reach the server first and take the
    // delays.
    ASSERT_TRUE(waitUntil([] { return requests("get_banner") == 1 && requests("section_list") == 1; }));

    // The same two calls as for the first tab. They leave no old rows behind, so anything of type
    // 0 found below must come from a late reply.
    holder->clearOldData();
    holder->setLoading();
    QCoro::Task<> typeBanner = holder->getSectionBanner(rec::Json("1"), QStringLiteral("2"));
    QCoro::Task<> typeSections = holder->getSectionList(rec::Json("1"), QStringLiteral("2"), 1);
    ASSERT_FALSE(run(core::whenAll(std::move(typeBanner), std::move(typeSections))));
    // Runs the overtaken loads to their end, as the checks below mean little before the late
    // replies have come in.
    ASSERT_FALSE(run(core::whenAll(std::move(homeBanner), std::move(homeSections))));

    ASSERT_FALSE(holder->sectionList().isEmpty());
    for (const auto &s : holder->sectionList()) EXPECT_EQ(s.typeId, 1) << s.title->toStdString();
    ASSERT_FALSE(holder->sectionBannerModel().result.isEmpty());
    for (const auto &b : holder->sectionBannerModel().result) EXPECT_EQ(b.typeId, 1);
    EXPECT_FALSE(holder->loadingBanner());
    EXPECT_FALSE(holder->loadingSection());
}

TEST_F(HomeHolders, APageOfTheLastTabArrivingAfterTheSwitchIsDropped) {
    SectionDataProvider *holder = Holders::sectionData();
    loadHomePageOne(holder);
    server().setFault("section_list", standin::Fault::delay(400).onlyTimes(1));
    holder->setLoadMore(true);
    QCoro::Task<> homePage2 = holder->getSectionList(rec::Json(0), QStringLiteral("1"), 2);
    // The count is 2 because the helper has already made one request for the first page.
    ASSERT_TRUE(waitUntil([] { return requests("section_list") == 2; }));

    holder->clearOldData();
    ASSERT_FALSE(run(holder->getSectionList(rec::Json("2"), QStringLiteral("2"), 1)));
    // A copy taken before the late page arrives, to be compared with the list after it.
    const QList<sectionlistmodel::Result> typeSections = holder->sectionList();
    ASSERT_FALSE(run(std::move(homePage2)));
    EXPECT_EQ(holder->sectionList(), typeSections);
    // The last reply is checked as well, since a late page could be kept out of the list and still
    // replace the reply.
    EXPECT_EQ(holder->sectionListModel().result.first().typeId, 2);
}

TEST_F(HomeHolders, TheBannerLoadStartsTheCarouselAgainAlsoWhenItFails) {
    SectionDataProvider *holder = Holders::sectionData();
    // Moves the carousel away from its start, so that index 0 afterwards is the work of the load.
    holder->setCurrentBanner(3);
    ASSERT_FALSE(run(holder->getSectionBanner(rec::Json("0"), QStringLiteral("1"))));
    EXPECT_EQ(lastBody("get_banner"), (Json{{"user_id", "1"}, {"type_id", "0"}, {"is_home_screen", "1"},
                                            {"device_id", "dev-1"}, {"is_kids_profile", 0}}));
    EXPECT_EQ(holder->currentBannerIndex(), 0);
    EXPECT_FALSE(holder->sectionBannerModel().result.isEmpty());

    holder->setCurrentBanner(2);
    server().setFault("get_banner", standin::Fault::Http500);
    QSignalSpy spy(holder, &Holder::changed);
    EXPECT_TRUE(failsWith<core::TransportError>(holder->getSectionBanner(rec::Json("0"), QStringLiteral("1"))));
    EXPECT_EQ(holder->currentBannerIndex(), 0);
    EXPECT_FALSE(holder->loadingBanner());
    EXPECT_EQ(spy.count(), 2) << "the failure, then the banner shown before put back";
    EXPECT_FALSE(holder->sectionBannerModel().result.isEmpty()) << "a failed reload keeps the banner shown";
}

TEST_F(HomeHolders, ABannerBookmarkShowsAtOnceAndIsPutBackWhenTheBackendRefusesIt) {
    // shown is the state right after the tap, and after is the state once the answer is in. They
    // differ exactly in the cases the backend refuses.
    struct Case {
        const char *name;
        Json isBookmark;  // null: absent
        std::optional<standin::Fault> fault;
        qint64 shown;  // at once
        qint64 after;  // once the backend answered
        const char *kind;
        const char *message;  // for "success": the interface-text key
    };
    // Any value other than 0 counts as bookmarked, so 2 turns into 0, while 0 and an absent value
    // turn into 1. The third case goes 1, 0, 1 and the fourth 0, 1, 0.
    const Case cases[] = {
        {"2 is removed", 2, std::nullopt, 0, 0, "success", "removewatchlistmessage"},
        {"absent is added", nullptr, std::nullopt, 1, 1, "success", "addwatchlistmessage"},
        {"refused with HTTP 500", 1, standin::Fault::Http500, 0, 1, "fail", nullptr},
        {"answered with status 400", 0, standin::Fault::Status400Envelope, 1, 0, "fail", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Holders::reset();
        // The wait further down ends as soon as there is a message, so one left from the case
        // before would end it too early.
        Messenger::instance().clear();
        SectionDataProvider *holder = Holders::sectionData();
        // The banner under test is the second of two, with index 1 and id 9, so taking one number
        // for the other would be noticed.
        answerOnce("get_banner", bannerReply({banner(7, 0), banner(9, c.isBookmark)}));
        ASSERT_FALSE(run(holder->getSectionBanner(rec::Json("1"), QStringLiteral("2"))));
        if (c.fault) server().setFault("add_remove_bookmark", *c.fault);
        // The server keeps counting across the cases, so the check is made against the count
        // before the tap.
        const int sent = requests("add_remove_bookmark");
        QSignalSpy spy(holder, &Holder::changed);
        // Nothing is returned to wait for. The new state is already visible on the next line, and
        // the message is the sign that the answer has been handled.
        holder->setBookMark(nullptr, 1);
        EXPECT_EQ(holder->sectionBannerModel().result.at(1).isBookmark, c.shown);
        EXPECT_EQ(spy.count(), 1);
        ASSERT_TRUE(waitUntil([&] { return !snackBar().isEmpty(); }));
        EXPECT_EQ(holder->sectionBannerModel().result.at(1).isBookmark, c.after);
        EXPECT_EQ(requests("add_remove_bookmark"), sent + 1);
        EXPECT_EQ(lastBody("add_remove_bookmark"), (Json{{"user_id", "1"}, {"video_id", 9}, {"video_type", 1},
                                                         {"sub_video_type", 0}, {"is_kids_profile", 0}}));
        // Only the kind is compared for the refused cases; their message text is left open by the
        // null entry.
        EXPECT_EQ(snackBar().value(QStringLiteral("kind")).toString().toStdString(), c.kind);
        if (c.message) {
            EXPECT_EQ(snackBar().value(QStringLiteral("message")).toString().toStdString(), c.message);
        }
        server().clearFaults();
    }
}

TEST_F(HomeHolders, AnIndexOutsideTheBannerItemsChangesNothing) {
    SectionDataProvider *holder = Holders::sectionData();
    // The array is spelled out because a braced list with a single element can be taken as a copy
    // of that element.
    answerOnce("get_banner", bannerReply(Json::array({banner(7, 0)})));
    ASSERT_FALSE(run(holder->getSectionBanner(rec::Json("1"), QStringLiteral("2"))));
    QSignalSpy spy(holder, &Holder::changed);
    // One banner means that 0 is the only valid index; these two are just past the end and just
    // before the start.
    holder->setBookMark(nullptr, 1);
    holder->setBookMark(nullptr, -1);
    // A request would be sent in the background, so the condition is watched for a while instead
    // of being tested once.
    EXPECT_TRUE(staysFalse([&] { return spy.count() > 0 || requests("add_remove_bookmark") > 0; }));
    EXPECT_EQ(holder->sectionBannerModel().result.at(0).isBookmark, 0);
}

TEST_F(HomeHolders, ClearingKeepsTheSectionsUntilTheNextFirstPageOrClearOldData) {
    SectionDataProvider *holder = Holders::sectionData();
    loadHomePageOne(holder);
    ASSERT_FALSE(run(holder->getSectionBanner(rec::Json("0"), QStringLiteral("1"))));
    holder->setTabPosition(2);
    holder->setCurrentBanner(1);

    QSignalSpy spy(holder, &Holder::changed);
    // Empties what is shown, the sections and the banner, but keeps the last section reply and its
    // paging.
    holder->clearOldData();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(holder->sectionList().isEmpty());
    EXPECT_TRUE(holder->sectionBannerModel().result.isEmpty());
    EXPECT_EQ(holder->sectionListModel().result.size(), 5);
    EXPECT_EQ(holder->currentPage(), 1);
    EXPECT_EQ(holder->morePage(), true);

    // Fills the list again, because clearProvider() is to be seen keeping it.
    loadHomePageOne(holder);
    holder->setLoading();
    spy.clear();
    holder->clearProvider();
    EXPECT_EQ(spy.count(), 0);
    // The opposite of clearOldData(): the sections stay while the reply, the paging and the flags
    // are dropped.
    EXPECT_EQ(holder->sectionList().size(), 5);
    // A cleared holder has tab position 0, whereas a new one has none.
    EXPECT_EQ(holder->lastTabPosition(), 0);
    EXPECT_EQ(holder->currentBannerIndex(), 0);
    EXPECT_FALSE(holder->loadingBanner() || holder->loadingSection() || holder->loadMore());
    EXPECT_FALSE(holder->currentPage() || holder->totalPage() || holder->morePage());
    EXPECT_FALSE(holder->sectionListModel().status);
}

TEST_F(HomeHolders, TheSectionRowsGrowByOneInsertionPerPage) {
    SectionDataProvider *holder = Holders::sectionData();
    // The property hands QML an item model and not a plain list, so views can follow single
    // insertions.
    auto *rows = qvariant_cast<QAbstractItemModel *>(holder->property("sectionList"));
    ASSERT_TRUE(rows);
    loadHomePageOne(holder);
    EXPECT_EQ(rows->rowCount(), 5);
    // The spies are attached after page one, so they see only what page two does.
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    ASSERT_FALSE(run(holder->getSectionList(rec::Json(0), QStringLiteral("1"), 2)));
    EXPECT_EQ(rows->rowCount(), 10);
    ASSERT_EQ(inserted.count(), 1);
    // The arguments are the first and last new row. Five rows were there, so five more take places
    // 5 to 9. A reset or a removal would make the view rebuild and lose its scroll position.
    EXPECT_EQ(inserted.first().at(1).toInt(), 5);
    EXPECT_EQ(inserted.first().at(2).toInt(), 9);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 0);
}

TEST_F(HomeHolders, QmlSeesTheHomeSectionAndGeneralHolders) {
    // Set before the component exists, to show that the bindings pick up the holders' current
    // values when they are created.
    Holders::home()->setSelectedTab(1);
    Holders::sectionData()->setTabPosition(1);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Velmora\nQtObject {\n"
                      "  property int tab: HomeProvider.selectedIndex\n"
                      "  property var position: SectionDataProvider.lastTabPosition\n"
                      "  property int rows: SectionDataProvider.sectionList.count\n"
                      "  property bool banner: SectionDataProvider.loadingBanner\n"
                      "  property var types: HomeProvider.sectionTypeModel\n"
                      "  property bool otp: GeneralProvider.loadingOTP\n}\n",
                      QUrl());
    // Declared after the engine and the component, so the object is destroyed before either of
    // them.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("tab").toInt(), 1);
    EXPECT_EQ(object->property("position").toInt(), 1);
    EXPECT_EQ(object->property("rows").toInt(), 0);
    // The property follows without the event loop running, so the change signal re-evaluates the
    // binding within the call.
    Holders::sectionData()->setLoading();
    EXPECT_TRUE(object->property("banner").toBool());
    Holders::general()->setLoadingOTP(true);
    EXPECT_TRUE(object->property("otp").toBool());
}
