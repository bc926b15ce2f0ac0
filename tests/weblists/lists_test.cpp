// The browser layout's list pages in router mode against the stand-in: first loads, paging at
// the end of the page's scroll, what an empty list says, and where a tile leads.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "core/task.h"
#include "webservice/apiservice.h"
#include "provider/holders.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/constant.h"
#include "webpages/webcommanstate.h"
#include "webpages/websectionviewallstate.h"
#include "webpages/webvideosbyidstate.h"
#include "webpages/webviewallstate.h"

using namespace weblists;
using Json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Home's seeded sections.
constexpr qint64 kGenres = 7;     // 8 genres, 3 a page
constexpr qint64 kLanguages = 8;  // 5 languages
constexpr qint64 kPremium = 12;   // 15 titles

// Gives a null value when nothing was requested; indexing that yields null again, so a comparison
// fails instead of the test crashing.
Json lastBody(const std::string &word) {
    const auto entry = server().lastRequest(word);
    return entry ? Json::parse(entry->body) : Json();
}

// A running total since the journal was last cleared, which is why tests wait for 1, then 2, then
// 3.
int requests(const std::string &word) { return server().requestCount(word); }

// The page numbers asked for on `word`, in order.
std::vector<int> pagesAsked(const std::string &word) {
    // Matches `word` against the end of the path, checking the length first so that the
    // subtraction cannot wrap around. A body without page_no counts as page 0.
    std::vector<int> pages;
    for (const auto &entry : server().journal())
        if (entry.path.size() >= word.size() && entry.path.compare(entry.path.size() - word.size(), word.size(), word) == 0)
            pages.push_back(Json::parse(entry.body).value("page_no", 0));
    return pages;
}

// Builds one page of a list answer with consecutive ids. itemsPage(31, 30, 2, true) holds ids 31
// to 60, named T31 to T60, with current_page 2, total_page 3 and more_page true. With `more`
// false, total_page equals the current page; with a count of 0 the result is an empty array.
// total_rows is a fixed 99, whatever the count.
Json itemsPage(int firstId, int count, int current, bool more) {
    Json result = Json::array();
    for (int i = 0; i < count; ++i)
        result.push_back({{"id", firstId + i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                          {"name", "T" + std::to_string(firstId + i)}, {"thumbnail", ""}});
    return {{"status", 200}, {"message", "ok"}, {"result", result}, {"total_rows", 99},
            {"total_page", more ? current + 1 : current}, {"current_page", current}, {"more_page", more}};
}

// Opens list pages through the router and drives them by scrolling, by direct calls on their state
// objects and by a hand-moved clock. Most tests queue a made-up answer, wait for the request it
// serves, and then check the request count and the last body.
class WebLists : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        stubs = std::make_unique<testsupport::StubPages>(
            QStringList{QStringLiteral("Bottombar"), QStringLiteral("Splash"), QStringLiteral("ContentVideoDetails"),
                        QStringLiteral("ContentShowDetails"), QStringLiteral("WebDetails")});
        // From here on, waits measured on this clock end only when a test calls advance().
        core::Clock::install(&clock);
    }
    void TearDown() override {
        // The router lets go of its pages before the base class tears down, and the manual clock
        // is removed last, so whatever still reads the time during the clean-up finds it in place.
        WebRouter::instance().reset();
        PanelTest::TearDown();
        core::Clock::install(nullptr);
    }
    // Goes to `location` in router mode; the page once the route `name` shows it.
    QQuickItem *go(const QString &location, const QVariantMap &extra, const QString &name) {
        // Router mode has to be on before go(). The location is given to both, but only go()
        // carries the opener's extra data.
        WebRouter::instance().enable(location);
        WebRouter::instance().go(location, extra);
        return pageNamed(name);
    }
    // Waits until the route is current and its page exists. Null means that the wait ran out.
    QQuickItem *pageNamed(const QString &name) {
        QQuickItem *page = nullptr;
        testsupport::waitUntil([&] { return nav.current().name == name && (page = nav.currentPage()) != nullptr; });
        return page;
    }
    QQuickItem *scroller(QQuickItem *page) const { return findItem(page, "webScroll"); }
    // The viewer scrolls the page's area to its end.
    void scrollToEnd(QQuickItem *page) {
        // A failed assertion here leaves only this helper, not the test that called it.
        QQuickItem *area = scroller(page);
        ASSERT_NE(area, nullptr);
        // Lets the layout settle, so that contentHeight takes in items that have just arrived.
        QTest::qWait(20);
        // Content 2000 high in an area 800 high scrolls to 1200. Content shorter than the area
        // gives a negative end, which is held at 0, so contentY may then not change at all.
        const qreal end = area->property("contentHeight").toReal() - area->height();
        area->setProperty("contentY", std::max<qreal>(0, end));
    }
    // Leaving the end matters: setting contentY to the value it already has signals no change, so
    // a second scrollToEnd() would go unnoticed.
    void scrollToTop(QQuickItem *page) { scroller(page)->setProperty("contentY", 0); }
    // Moves the manual clock, then gives the event loop 30 ms of real time to act on the waits
    // that have come due.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QTest::qWait(30);
    }
    core::ManualClock clock{1'000'000};
};

TEST_F(WebLists, ATitleSectionPagesOnceForEachEndOfTheScroll) {
    // Queued before the page opens, so the first load gets it, and for one request only, so that
    // page 2 can be given its own answer.
    server().setFault("section_detail", standin::Fault::custom(200, itemsPage(1, 30, 1, true).dump()).onlyTimes(1));
    QQuickItem *page = go(QStringLiteral("/sections/%1/1").arg(kPremium),
                          {{"title", "Premium"}, {"screenlayout", "index_landscape"}, {"newpage", "home"}},
                          QStringLiteral("WebSectionViewAll"));
    ASSERT_NE(page, nullptr);
    // The request is counted before its answer has been handled, so loading() is waited for as
    // well.
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("section_detail") == 1 && !Holders::sectionViewAll()->loading(); }));
    EXPECT_EQ(lastBody("section_detail")["section_id"], kPremium);
    // The grid sits under the bar and the heading: the placeholder before it left no room behind.
    QQuickItem *grid = findItem(page, "listGrid");
    // The grid's position is read only once it is visible and has a real height; before that its
    // place on the page may not be final.
    ASSERT_TRUE(testsupport::waitUntil([&] { return grid->isVisible() && grid->height() > 175; }));
    EXPECT_LT(grid->mapToItem(page, QPointF()).y(), 150);
    // A ranked layout loads nothing more by itself.
    advance(1000ms);
    EXPECT_EQ(requests("section_detail"), 1);

    // Page 2 takes a while: reaching the end again meanwhile asks nothing more.
    server().setFault("section_detail",
                      standin::Fault::custom(200, itemsPage(31, 30, 2, true).dump()).after(300).onlyTimes(1));
    // Page 2 is held back for 300 ms, which leaves room to reach the end a second time while it is
    // on its way.
    scrollToEnd(page);
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("section_detail") == 2; }));
    scrollToTop(page);
    scrollToEnd(page);
    // Ends at the top, so that page 2 arriving does not find the view at the end and start page 3.
    scrollToTop(page);
    // Two pages of 30 titles make 60. loadMore() is waited for separately below, because the next
    // end of the scroll should not meet a load still marked as running.
    ASSERT_TRUE(testsupport::waitUntil([] { return Holders::sectionViewAll()->sectionDetailsList().size() >= 60; }));
    ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::sectionViewAll()->loadMore(); }));
    // The exact sequence is compared: a second request made during the delay would show as 1, 2,
    // 2.
    EXPECT_EQ(pagesAsked("section_detail"), (std::vector<int>{1, 2}));
    // The next end of the scroll asks for the next page.
    server().setFault("section_detail", standin::Fault::custom(200, itemsPage(61, 30, 3, false).dump()).onlyTimes(1));
    scrollToTop(page);
    scrollToEnd(page);
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("section_detail") == 3; }));
    EXPECT_EQ(pagesAsked("section_detail"), (std::vector<int>{1, 2, 3}));
}

// Two triggers compete for page 2, the timer and the end of the scroll. The test does not fix
// which one wins; it requires only that the pages are asked for in order, each once.
TEST_F(WebLists, TheEndOfTheScrollNeverRepeatsAPageTheGenreTimerHasOnItsWay) {
    QQuickItem *page = go(QStringLiteral("/sections/%1/3").arg(kGenres), {{"title", "Genres"}},
                          QStringLiteral("WebSectionViewAll"));
    ASSERT_NE(page, nullptr);
    // The pages after the first are slow; whoever asks for page 2 first (the timer, or the short
    // first page in sight), the other waits for it.
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("section_detail") >= 1; }));
    // Set only after the first request has been seen, so page 1 is not slowed. It has no limit on
    // its uses and stays until clearFaults() at the end.
    server().setFault("section_detail", standin::Fault::delay(300));
    advance(400ms);
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("section_detail") >= 2; }));
    // The viewer reaches the end of the page while page 2 is on its way.
    auto *frame = page->findChild<WebCommanState *>();
    ASSERT_NE(frame, nullptr);
    // Called on the frame directly, not by scrolling, so that the signal is sure to come while
    // page 2 is still delayed.
    frame->endReached();
    // The current page becoming 2 shows that the delayed answer has been taken in, not merely
    // asked for.
    ASSERT_TRUE(testsupport::waitUntil([] { return Holders::sectionViewAll()->currentPage() == 2; }));
    // Once it is in, the end of the scroll takes page 3; no page is ever asked twice.
    frame->endReached();
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("section_detail") >= 3; }));
    const std::vector<int> asked = pagesAsked("section_detail");
    // The request at index i must be for page i + 1. A repeat such as 1, 2, 2 fails at index 2,
    // where 3 is expected. Further pages are accepted as long as they follow on.
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], int(i) + 1);
    server().clearFaults();
}

TEST_F(WebLists, AGenreTileGoesToItsListByAddress) {
    QQuickItem *page = go(QStringLiteral("/sections/%1/3").arg(kGenres), {{"title", "Genres"}},
                          QStringLiteral("WebSectionViewAll"));
    ASSERT_NE(page, nullptr);
    auto *state = page->findChild<WebSectionViewAllState *>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::sectionViewAll()->sectionDetailsList().isEmpty(); }));
    // Copied before the tile is opened, so the checks below still have the item if the list
    // changes with the navigation.
    const auto item = Holders::sectionViewAll()->sectionDetailsList().first();
    state->openItem(0);
    const QString id = QString::number(item.id.value_or(0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return WebRouter::instance().location() == "/bycategory/" + id; }));
    QQuickItem *list = pageNamed(QStringLiteral("WebVideosByID"));
    ASSERT_NE(list, nullptr);
    // The tile hands its name on as the heading, so the list page does not start without one.
    EXPECT_EQ(list->property("title").toString(), item.name.value_or(QString()));
    EXPECT_EQ(list->property("layoutType").toString(), "ByCategory");
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("content_by_category") == 1; }));
    // The first load sends the id as a number; paging by scroll sends it as text, which the
    // category paging test below checks.
    EXPECT_EQ(lastBody("content_by_category")["category_id"], item.id.value_or(0));
}

TEST_F(WebLists, AnEmptyLanguageSectionSaysSo) {
    // Has no limit on its uses, so a repeated request would get the empty answer too.
    server().setFault("section_detail", standin::Fault::custom(200, itemsPage(1, 0, 1, false).dump()));
    QQuickItem *page = go(QStringLiteral("/sections/%1/4").arg(kLanguages), {}, QStringLiteral("WebSectionViewAll"));
    ASSERT_NE(page, nullptr);
    QQuickItem *empty = nullptr;
    // The pointer is assigned inside the condition because the item may not exist until the empty
    // answer is in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (empty = findItem(page, "listNoData")) && empty->isVisible(); }));
    EXPECT_EQ(empty->property("titleKey").toString(), "no_language_title");
    EXPECT_EQ(empty->property("subtitleKey").toString(), "no_language_desc");
}

TEST_F(WebLists, RelatedTitlesLoadTwoPagesAndATileReplacesTheList) {
    // A first page that fills the window: the second comes from the list's own wait.
    server().setFault("get_releted_content", standin::Fault::custom(200, itemsPage(100, 40, 1, true).dump()).onlyTimes(1));
    // The three numbers return in the first request: 9 as video_id, 4 as type_id and 1 as
    // video_type. The address has no fourth part, and sub_video_type goes out as 0.
    QQuickItem *page = go(QStringLiteral("/related/9/4/1"), {{"title", "customer_also_watch"}, {"newpage", "details"}},
                          QStringLiteral("WebViewAll"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([] {
        return requests("get_releted_content") == 1 && Holders::viewAll()->morePage() == true &&
               !Holders::viewAll()->loading();
    }));
    // Lets the page begin its wait before the manual clock moves, so the 400 ms are counted in
    // full.
    QTest::qWait(30);
    const Json first = lastBody("get_releted_content");
    EXPECT_EQ(first["video_id"], 9);
    EXPECT_EQ(first["type_id"], 4);
    EXPECT_EQ(first["video_type"], 1);
    EXPECT_EQ(first["sub_video_type"], 0);
    EXPECT_EQ(first["page_no"], 1);
    server().setFault("get_releted_content", standin::Fault::custom(200, itemsPage(140, 12, 2, true).dump()).onlyTimes(1));
    // Tests the edge of the wait: after 399 ms there must still be one request, and one more
    // millisecond brings the second.
    advance(399ms);
    EXPECT_EQ(requests("get_releted_content"), 1);
    advance(1ms);
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("get_releted_content") == 2; }));
    EXPECT_EQ(lastBody("get_releted_content")["page_no"], 2);
    // Further pages come from the end of the scroll, with the ids the page handed its frame.
    ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::viewAll()->loadMore(); }));
    // Both made-up answers are used up by now, so the server's own data answers page 3; only what
    // was sent is checked.
    scrollToEnd(page);
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("get_releted_content") == 3; }));
    const Json third = lastBody("get_releted_content");
    EXPECT_EQ(third["page_no"], 3);
    EXPECT_EQ(third["video_id"], 9);
    EXPECT_EQ(third["type_id"], 4);

    auto *state = page->findChild<WebViewAllState *>();
    ASSERT_NE(state, nullptr);
    // The first tile is id 100 from the first made-up page, which is the 100 in the details
    // address below.
    state->openItem(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.current().name != QStringLiteral("WebViewAll"); }));
    // The list must be gone from the whole stack, not just covered: opening a title from here
    // replaces it, while a category list stays beneath the details.
    for (const RouteInfo &route : nav.routes()) EXPECT_NE(route.name, "WebViewAll");
    // The browser layout's details, at the title's address.
    EXPECT_EQ(nav.current().name, "WebContentVideoDetails");
    EXPECT_EQ(WebRouter::instance().location(), "/details/1/1/100/0");
}

// Addresses typed in or reopened from the history hold no opener's map: what they name loads.
TEST_F(WebLists, AListAddressWithoutItsOpenersDataLoadsWhatItNames) {
    // Each row gives the address, the page it must show, the request that page must make, and the
    // body key that must carry the id from the address.
    const struct {
        const char *location;
        const char *page;
        const char *request;
        const char *idKey;
        Json id;
    } cases[] = {
        {"/bycategory/2", "WebVideosByID", "content_by_category", "category_id", 2},
        {"/bylanguage/1", "WebVideosByID", "content_by_language", "language_id", 1},
        {"/bychannel/1", "WebVideosByID", "content_by_channel", "channel_id", 1},
        {"/bycast/11", "WebVideosByID", "content_by_cast", "cast_id", 11},
        {"/related/1/1/1", "WebViewAll", "get_releted_content", "video_id", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        // Cleared for each case, so the wait below cannot be met by a request from the case
        // before.
        server().clearJournal();
        QQuickItem *page = go(QString::fromLatin1(c.location), {}, QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return requests(c.request) >= 1; }));
        EXPECT_EQ(lastBody(c.request)[c.idKey], c.id);
        // Several cases show the same page name. Without the reset, pageNamed() could return the
        // previous case's page at once.
        WebRouter::instance().reset();
        nav.reset();
        QTest::qWait(30);
    }
}

// A list address opened fresh (typed in, handed over, reopened) holds no opener's title: the page
// asks the backend for the name it does not hold and shows it as its heading.
TEST_F(WebLists, AListAddressOpenedFreshShowsTheNameTheBackendGivesIt) {
    ApiService api;
    // The expected headings are read from the backend first, so the test does not depend on
    // particular seeded names.
    const SectionListModel homeSections = core::runTask(api.sectionList(rec::Json("0"), QStringLiteral("1"), 1));
    const SectionTypeModel types = core::runTask(api.sectionType());
    ASSERT_FALSE(types.result.isEmpty());
    const SectionListModel tabSections =
        core::runTask(api.sectionList(rec::Json(types.result.first().id.value_or(0)), QStringLiteral("2"), 1));
    const GenresModel genres = core::runTask(api.genres());
    const ChannelModel channels = core::runTask(api.channel());
    ASSERT_FALSE(homeSections.result.isEmpty());
    ASSERT_FALSE(tabSections.result.isEmpty());
    // The second genre is used below, so one result would not be enough.
    ASSERT_GT(genres.result.size(), 1);
    ASSERT_FALSE(channels.result.isEmpty());
    // These refer into the models above, which therefore have to live until the table has been
    // built.
    const auto &home = homeSections.result.last();
    const auto &tab = tabSections.result.first();
    // Covers a home section, a section of the first type, a genre and a channel. A section without
    // a video type is addressed as type 1.
    const struct {
        QString location;
        const char *page;
        QString heading;
    } cases[] = {
        {QStringLiteral("/sections/%1/%2").arg(*home.id).arg(home.videoType.value_or(1)), "WebSectionViewAll", *home.title},
        {QStringLiteral("/sections/%1/%2").arg(*tab.id).arg(tab.videoType.value_or(1)), "WebSectionViewAll", *tab.title},
        {QStringLiteral("/bycategory/%1").arg(*genres.result[1].id), "WebVideosByID", *genres.result[1].name},
        {QStringLiteral("/bychannel/%1").arg(*channels.result.first().id), "WebVideosByID", *channels.result.first().name},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        // An empty expected name would match a heading that has not been filled in yet, and the
        // case would prove nothing.
        ASSERT_FALSE(c.heading.isEmpty());
        // Nothing held from an earlier page.
        Holders::reset();
        QQuickItem *page = go(c.location, {}, QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        QQuickItem *heading = findItem(page, "listTitle");
        ASSERT_NE(heading, nullptr);
        // Polled, because the page opens without the name and shows it only after the backend has
        // answered.
        EXPECT_TRUE(testsupport::waitUntil([&] { return heading->property("text").toString() == c.heading; }))
            << heading->property("text").toString().toStdString();
        WebRouter::instance().reset();
        nav.reset();
        QTest::qWait(30);
    }
}

TEST_F(WebLists, AnEmptyContinueWatchingListSaysSoTheOtherWayRound) {
    // Set before the page opens, so the list is asked for on behalf of a signed-in viewer.
    Constant::userID = QString::number(standin::Server::kFreeUserId);
    server().setFault("get_continue_watching", standin::Fault::custom(200, itemsPage(1, 0, 1, false).dump()));
    QQuickItem *page = go(QStringLiteral("/continuewatch"), {{"title", "continuewatching"}}, QStringLiteral("WebViewAll"));
    ASSERT_NE(page, nullptr);
    QQuickItem *empty = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (empty = findItem(page, "listNoData")) && empty->isVisible(); }));
    // The general wording stands in the title and the "no data" wording in the subtitle; swapping
    // the two keys would fail here.
    EXPECT_EQ(empty->property("titleKey").toString(), "no_video_show");
    EXPECT_EQ(empty->property("subtitleKey").toString(), "no_data");
}

// Follows one category list through paging, opening a title and coming back, and checks that the
// id in the address holds throughout.
TEST_F(WebLists, ACategoryListPagesByTheSameIdAtTheEndOfTheScroll) {
    server().setFault("content_by_category", standin::Fault::custom(200, itemsPage(200, 30, 1, true).dump()).onlyTimes(1));
    QQuickItem *page = go(QStringLiteral("/bycategory/3"), {{"title", "Drama"}, {"layouttype", "ByCategory"}},
                          QStringLiteral("WebVideosByID"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("content_by_category") == 1 && !Holders::videoByID()->loading(); }));
    scrollToEnd(page);
    // The first answer named page 1 as current with more to come, so the end of the scroll must
    // ask for page 2.
    ASSERT_TRUE(testsupport::waitUntil([] { return requests("content_by_category") == 2; }));
    // The frame pages by the id the holder keeps, as text.
    EXPECT_EQ(lastBody("content_by_category")["category_id"], "3");
    EXPECT_EQ(lastBody("content_by_category")["page_no"], 2);

    // A tile opens the title's details by address; back returns to the list.
    auto *state = page->findChild<WebVideosByIDState *>();
    // Opening waits until page 2 has been dealt with, so the navigation does not run into a load
    // in progress.
    ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::videoByID()->loadMore(); }));
    state->openItem(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.current().name == "WebContentVideoDetails"; }));
    EXPECT_EQ(WebRouter::instance().location(), "/details/1/1/200/0");
    // The details lie above the list instead of replacing it, so back() has a page to return to.
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_TRUE(WebRouter::instance().back());
    ASSERT_NE(pageNamed(QStringLiteral("WebVideosByID")), nullptr);
    EXPECT_EQ(WebRouter::instance().location(), "/bycategory/3");
}

TEST_F(WebLists, ACastMemberWithoutInformationShowsADashAndAChannelWithoutTitlesTheCastWords) {
    // The member's record has an id, a name and an image but no information text, which is what
    // brings out the dash.
    server().setFault("cast_detail", standin::Fault::custom(200, R"({"status":200,"message":"ok","result":[{"id":4,"name":"X","image":""}]})"));
    server().setFault("content_by_cast", standin::Fault::custom(200, itemsPage(1, 0, 1, false).dump()));
    QQuickItem *page = go(QStringLiteral("/bycast/4"), {{"title", "X"}, {"layouttype", "ByCast"}}, QStringLiteral("WebVideosByID"));
    ASSERT_NE(page, nullptr);
    QQuickItem *header = nullptr;
    // The header depends on cast_detail and the empty notice on content_by_cast. The two answers
    // may come in either order, so each item is waited for on its own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (header = findItem(page, "castHeader")) && header->isVisible(); }));
    EXPECT_EQ(findItem(page, "castInfo")->property("text").toString(), "-");
    QQuickItem *empty = findItem(page, "listNoData");
    ASSERT_TRUE(testsupport::waitUntil([&] { return empty->isVisible(); }));
    EXPECT_EQ(empty->property("titleKey").toString(), "no_cast_data_title");
    // One request each: an empty page with more_page false must not set off paging.
    EXPECT_EQ(requests("cast_detail"), 1);
    EXPECT_EQ(requests("content_by_cast"), 1);
}

// A first page shorter than the window asks for the next page by itself; a page that fails is
// not asked for again until the viewer scrolls.
TEST_F(WebLists, AShortFirstPageAsksForTheNextAndAFailedPageWaitsForTheViewer) {
    // Four titles are too few to fill the window at either width, so the narrow and the wide
    // layout both have to ask for page 2 unprompted.
    for (const int width : {900, 1920}) {
        SCOPED_TRACE(width);
        window.view.resize(width, 800);
        // The expected counts start again from 1 at each width.
        server().clearJournal();
        // Page 1 is short and slow; the page after it fails.
        server().setFault("content_by_category",
                          standin::Fault::custom(200, itemsPage(200, 4, 1, true).dump()).after(300).onlyTimes(1));
        QQuickItem *page = go(QStringLiteral("/bycategory/3"), {{"title", "Drama"}, {"layouttype", "ByCategory"}},
                              QStringLiteral("WebVideosByID"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([] { return requests("content_by_category") == 1; }));
        // Has to be in place before page 1's answer arrives, since that answer sets off the
        // request for page 2. The 300 ms delay on page 1 leaves the time for it.
        server().setFault("content_by_category", standin::Fault(standin::Fault::Http500).onlyTimes(1));
        // Page 2 without any scroll; it fails.
        ASSERT_TRUE(testsupport::waitUntil([] { return requests("content_by_category") == 2; }));
        EXPECT_EQ(lastBody("content_by_category")["page_no"], 2);
        // The failed load must also clear the loading flag; if it stayed set, the key press below
        // could not start another load.
        ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::videoByID()->loadMore(); }));
        // Real time in which an unwanted retry would show up as a third request.
        QTest::qWait(300);
        EXPECT_EQ(requests("content_by_category"), 2);
        // The viewer's key press at the end asks once more.
        QQuickItem *area = scroller(page);
        // The key goes to the item with focus, so the scroll area has to hold it first.
        area->forceActiveFocus();
        // The content is shorter than the window, so contentY cannot move; the key press itself
        // has to count as reaching the end.
        QTest::keyClick(&window.view, Qt::Key_Down);
        ASSERT_TRUE(testsupport::waitUntil([] { return requests("content_by_category") == 3; }));
        // The failure did not advance the page count: the retry asks for page 2 again, not page 3.
        EXPECT_EQ(lastBody("content_by_category")["page_no"], 2);
        // The next width opens the same address, so the old page has to go first or it would be
        // taken for the new one.
        WebRouter::instance().reset();
        nav.reset();
        QTest::qWait(30);
    }
}

}  // namespace
