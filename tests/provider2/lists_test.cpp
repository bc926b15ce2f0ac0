#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "core/errors.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "provider/keyedlistmodel.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "provider/watchlistprovider.h"
#include "support.h"
#include "utils/messenger.h"

using namespace holdertest;

namespace {

// One paged load of one list holder, with what sets it apart from the others.
struct ListCase {
    const char *name;
    std::string word;  // the backend operation's path word
    // A function rather than a stored pointer: the table is static and outlives each
    // Holders::reset(), so the holder is fetched anew at every use.
    std::function<PagedHolder *()> holder;
    std::function<QCoro::Task<>(qint64 pageNo)> load;
    const char *listProperty;  // the keyed list model QML reads
    std::function<bool()> loading;
    // Empty when no page reply is held, which is how the tests tell a cleared or failed load from
    // a reply with status 400.
    std::function<std::optional<qint64>()> heldStatus;  // "status" of the held page reply
    std::function<void()> clear;
    // Read only by the failed-page test, where it counts just for the cases outside keepsShown.
    // The channel list is therefore the one case that expects 0 rows there.
    bool firstPageEmpties;       // the list is emptied before page 1 is asked for
    // False only for the watchlist: after an empty page or a 400 reply its loadMore stays as the
    // test raised it.
    bool lowersLoadMoreAlways;   // an empty page and another status lower loadMore too
    // 1 only for the channel list, which stores its id and notifies before the request goes out.
    // The expected spy counts add this to the notifications of the reply.
    int idNotifications;         // notifications before the request (the id stored)
    // Whether totalRows() takes over total_rows from the reply. Where false, as for the channel
    // list, it stays empty although the page carried 25.
    bool keepsRowCount;
    // The channel list is the reverse of the others in these two flags: clearing leaves its rows
    // but drops its paging, while the rest drop the rows and keep current and more page.
    bool clearKeepsList;
    bool clearKeepsPaging;
};

// Reads the model by property name, as QML would. listProperty must name a KeyedListModel property
// of the holder, since the callers use the pointer without a null check.
KeyedListModel *listOf(const ListCase &c) {
    return c.holder()->property(c.listProperty).value<KeyedListModel *>();
}

// Reads through the model and not the holder's own rows, so it shows what has reached QML, in row
// order.
QStringList names(const ListCase &c) {
    KeyedListModel *model = listOf(c);
    QStringList out;
    for (int row = 0; row < model->count(); ++row) out << model->get(row).value(QStringLiteral("name")).toString();
    return out;
}

// The rows are filled by position, so a new field in ListCase needs a value at the same place in
// every row. The tail "true, true, 1, false, true, false" of the channel list runs from
// firstPageEmpties to clearKeepsPaging. Both view-all cases use one holder and differ only in the
// operation and the list.
const std::vector<ListCase> &cases() {
    static const std::vector<ListCase> all = {
        {"section view-all", "section_detail", [] { return Holders::sectionViewAll(); },
         [](qint64 page) { return Holders::sectionViewAll()->getSectionDetails(3, page); }, "sectionDetailsList",
         [] { return Holders::sectionViewAll()->loading(); },
         [] { return Holders::sectionViewAll()->sectionDetailModel().status; },
         [] { Holders::sectionViewAll()->clearProvider(); }, false, true, 0, true, false, true},
        {"view-all related", "get_releted_content", [] { return Holders::viewAll(); },
         [](qint64 page) { return Holders::viewAll()->getRelatedContent(1, 1, 7, 0, page); }, "relatedList",
         [] { return Holders::viewAll()->loading(); },
         [] { return Holders::viewAll()->relatedContentModel().status; },
         [] { Holders::viewAll()->clearProvider(); }, false, true, 0, true, false, true},
        {"view-all continue watching", "get_continue_watching", [] { return Holders::viewAll(); },
         [](qint64 page) { return Holders::viewAll()->getContinueWatching(page); }, "continueWatchingList",
         [] { return Holders::viewAll()->loading(); },
         [] { return Holders::viewAll()->continueWatchingModel().status; },
         [] { Holders::viewAll()->clearProvider(); }, false, true, 0, true, false, true},
        {"by channel", "content_by_channel", [] { return Holders::videoByID(); },
         [](qint64 page) { return Holders::videoByID()->getVideoByChannel(rec::Json(1), page); }, "contentList",
         [] { return Holders::videoByID()->loading(); },
         [] { return Holders::videoByID()->contentByIdModel().status; },
         [] { Holders::videoByID()->clearProvider(); }, true, true, 1, false, true, false},
        {"search", "search_content", [] { return Holders::find(); },
         [](qint64 page) { return Holders::find()->getSearchContent(QStringLiteral("a"), page); }, "searchDataList",
         [] { return Holders::find()->loading(); }, [] { return Holders::find()->searchModel().status; },
         [] { Holders::find()->clearProvider(); }, true,
         true, 0, true, false, true},
        {"watchlist", "get_bookmark_video", [] { return Holders::watchlist(); },
         [](qint64 page) { return Holders::watchlist()->getWatchlist(page); }, "watchList",
         [] { return Holders::watchlist()->loading(); },
         [] { return Holders::watchlist()->watchlistModel().status; },
         [] { Holders::watchlist()->clearProvider(); }, true, false, 0, true, false, true},
    };
    return all;
}

// A null id leaves the field out of the row altogether. That gives the rows whose key starts with
// "null".
Json item(const Json &id, int subVideoType, const char *name) {
    Json j = {{"type_id", 1}, {"video_type", 1}, {"sub_video_type", subVideoType}, {"name", name}};
    if (!id.is_null()) j["id"] = id;
    return j;
}

// Row and page totals are fixed at 25 and 3 whatever result holds, so a test can tell the reply's
// figures from a count of its rows.
Json page(Json result, int current, bool more) {
    return {{"status", 200},        {"message", "List"},        {"result", std::move(result)},
            {"total_rows", 25},     {"total_page", 3},          {"current_page", current},
            {"more_page", more}};
}

// Page 1 of every case: two rows, then held as ["one", "two"].
Json firstPage() { return page(Json::array({item(1, 0, "one"), item(2, 0, "two")}), 1, true); }

class ListHolders : public HolderTest {};

}  // namespace

// Loads two pages that overlap and checks both the merge and the paging taken from the second
// reply.
TEST_F(ListHolders, APageIsAppendedOnePerKeyWithTheLatestValueAtTheFirstPosition) {
    for (const ListCase &c : cases()) {
        SCOPED_TRACE(c.name);
        answerOnce(c.word, firstPage());
        ASSERT_FALSE(run(c.load(1)));
        // Page 2 repeats key 1-1-1-0 with a new name, brings a row of another sub-video type,
        // and two rows without id whose other parts agree.
        answerOnce(c.word, page(Json::array({item(1, 0, "one again"), item(1, 1, "sub"), item(nullptr, 0, "x"),
                                             item(nullptr, 0, "y")}),
                                2, false));
        // Raised by hand so that the false expected below can only come from the arriving page.
        c.holder()->setLoadMore(true);
        ASSERT_FALSE(run(c.load(2)));
        // "one again" takes the place of "one" in row 0 instead of moving to the end. "x" and "y"
        // both get the key null-1-1-0, so the later one wins and four incoming rows add only two.
        EXPECT_EQ(names(c), (QStringList{"one again", "two", "sub", "y"}));
        // A key starts with the id and ends with the sub-video type, so id 1 appears twice: as
        // 1-1-1-0 and as 1-1-1-1.
        EXPECT_EQ(listOf(c)->keys(), (QStringList{"1-1-1-0", "2-1-1-0", "1-1-1-1", "null-1-1-0"}));
        EXPECT_EQ(lastBody(c.word)["page_no"], 2);
        PagedHolder *h = c.holder();
        EXPECT_EQ(h->currentPage(), 2);
        EXPECT_EQ(h->totalPage(), 3);
        EXPECT_EQ(h->morePage(), false);
        EXPECT_EQ(h->totalRows(), c.keepsRowCount ? std::optional<qint64>(25) : std::nullopt);
        EXPECT_FALSE(h->loadMore());
        EXPECT_FALSE(c.loading());
        // Needed between cases: the two view-all cases share a holder, and its rows and paging
        // would otherwise reach the next one.
        Holders::reset();
    }
}

// Runs each list through three kinds of second page. Every combination starts from a fresh page 1,
// so the held paging is 1 and the list has two rows when the reply under test arrives.
TEST_F(ListHolders, NotificationsAndLoadMoreOfEachKindOfReply) {
    struct Reply {
        const char *what;
        std::function<void(const std::string &word)> arrange;
        int notifications;             // besides the id stored first and a lowering of loadMore
        bool lowersLoadMoreEverywhere;  // false: only where every reply lowers it
        std::optional<qint64> status;
        qint64 currentPage;  // the held paging after it (page 1 had set 1)
    };
    const Reply replies[] = {
        {"page with records",
         [](const std::string &w) { answerOnce(w, page(Json::array({item(3, 0, "three")}), 2, true)); }, 3, true, 200,
         2},
        {"empty page", [](const std::string &w) { answerOnce(w, page(Json::array(), 2, false)); }, 2, false, 200, 2},
        {"another status", [](const std::string &w) { server().setFault(w, standin::Fault::Status400Envelope); }, 1,
         false, 400, 1},
    };
    for (const ListCase &c : cases()) {
        for (const Reply &r : replies) {
            SCOPED_TRACE(std::string(c.name) + ": " + r.what);
            answerOnce(c.word, firstPage());
            ASSERT_FALSE(run(c.load(1)));
            r.arrange(c.word);
            c.holder()->setLoadMore(true);
            // Created after setLoadMore(true), so only notifications made by the load itself are
            // counted.
            QSignalSpy spy(c.holder(), &Holder::changed);
            ASSERT_FALSE(run(c.load(2)));
            const bool lowered = r.lowersLoadMoreEverywhere || c.lowersLoadMoreAlways;
            // Lowering it where the others leave it is one notification more.
            const int lowering = lowered && !r.lowersLoadMoreEverywhere ? 1 : 0;
            // For an empty page the channel list gives 1 + 2 + 1 = 4: id stored, reply, loadMore
            // lowered. The watchlist gives 0 + 2 + 0 = 2 and keeps loadMore raised. A page with
            // records never adds the last term, as its 3 already covers the lowering.
            EXPECT_EQ(spy.count(), c.idNotifications + r.notifications + lowering);
            EXPECT_EQ(c.holder()->loadMore(), !lowered);
            EXPECT_FALSE(c.loading());
            EXPECT_EQ(c.heldStatus(), r.status);
            EXPECT_EQ(c.holder()->currentPage(), r.currentPage);
            // A 400 reply is itself held, with its status, but neither the rows nor the current
            // page of page 1 are touched by it.
            if (r.status != 200) {
                EXPECT_EQ(listOf(c)->count(), 2);
            }
            // The fault was set without onlyTimes and would still be in force when the next
            // combination asks for its first page.
            server().clearFaults();
            Holders::reset();
        }
    }
}

// Fails a second page and then a first page with the same fault, which stays set for both
// requests.
TEST_F(ListHolders, AFailedPageLowersLoadingAndNotifiesBeforeTheFailurePassesOn) {
    for (const ListCase &c : cases()) {
        SCOPED_TRACE(c.name);
        answerOnce(c.word, firstPage());
        ASSERT_FALSE(run(c.load(1)));
        server().setFault(c.word, standin::Fault::Http500);
        c.holder()->setLoadMore(true);
        QSignalSpy spy(c.holder(), &Holder::changed);
        EXPECT_TRUE(failsWith<core::TransportError>(c.load(2)));
        // One notification covers the whole failure, on top of the one for the stored id: 2 for
        // the channel list, 1 for the others.
        EXPECT_EQ(spy.count(), c.idNotifications + 1);
        EXPECT_FALSE(c.loading());
        // Unlike an empty page, a failure lowers loadMore for the watchlist too.
        EXPECT_FALSE(c.holder()->loadMore());
        // The reply of page 1 is no longer held after the failure, while the rows it brought are
        // still shown.
        EXPECT_FALSE(c.heldStatus());
        EXPECT_EQ(names(c), (QStringList{"one", "two"}));

        // Page 1 failing leaves the list as its clearing left it, except where a screen keeps
        // what it showed until a first page replaces it (search, the view-all lists and the
        // watchlist).
        const bool keepsShown = c.word == "search_content" || c.word == "get_releted_content" ||
                                c.word == "get_continue_watching" || c.word == "get_bookmark_video";
        EXPECT_TRUE(failsWith<core::TransportError>(c.load(1)));
        // The section list expects 2 because its first page empties nothing. Search and the
        // watchlist expect 2 through keepsShown, though their flag is true. Only the channel list
        // expects 0.
        EXPECT_EQ(listOf(c)->count(), c.firstPageEmpties && !keepsShown ? 0 : 2);
        EXPECT_FALSE(c.loading());
        server().clearFaults();
        Holders::reset();
    }
}

// Raises both flags first, so that finding them lowered afterwards proves something, then clears
// and compares what is left.
TEST_F(ListHolders, ClearReachesWhatEachHolderClearsWithoutNotifying) {
    for (const ListCase &c : cases()) {
        SCOPED_TRACE(c.name);
        answerOnce(c.word, firstPage());
        ASSERT_FALSE(run(c.load(1)));
        PagedHolder *h = c.holder();
        h->setLoadMore(true);
        // Called by name through the meta-object, since the pointer here is the common
        // PagedHolder. It runs before the spy exists, so it cannot count as a notification of the
        // clearing.
        QMetaObject::invokeMethod(h, "setLoading");
        QSignalSpy spy(h, &Holder::changed);
        c.clear();
        EXPECT_EQ(spy.count(), 0);
        EXPECT_FALSE(c.loading());
        EXPECT_FALSE(h->loadMore());
        EXPECT_FALSE(c.heldStatus());
        h->notifyListeners();  // the keyed list follows the next notification
        EXPECT_EQ(listOf(c)->count(), c.clearKeepsList ? 2 : 0);
        EXPECT_EQ(h->currentPage().has_value(), c.clearKeepsPaging);
        EXPECT_EQ(h->morePage().has_value(), c.clearKeepsPaging);
        Holders::reset();
    }
}

// Clears each holder while its first page is delayed, then lets the load run to its end and
// expects none of it to be held.
TEST_F(ListHolders, APageStillOnItsWayWhenTheHolderIsClearedIsDropped) {
    for (const ListCase &c : cases()) {
        SCOPED_TRACE(c.name);
        server().setFault(c.word, standin::Fault::delay(300).onlyTimes(1));
        // A QCoro task starts running when it is called, so the request goes out while the test
        // still holds the task.
        QCoro::Task<> late = c.load(1);
        // The clearing must come after the request has reached the server. Otherwise the test
        // would not cover a reply already on its way.
        ASSERT_TRUE(waitUntil([&] { return requests(c.word) >= 1; }));
        PagedHolder *h = c.holder();
        c.clear();
        ASSERT_FALSE(run(std::move(late)));
        // The keyed list follows notifications, so without this call a wrongly kept row could stay
        // unseen in the model.
        h->notifyListeners();
        EXPECT_EQ(listOf(c)->count(), 0);
        EXPECT_FALSE(c.heldStatus());
        EXPECT_FALSE(c.loading());
        server().clearFaults();
        Holders::reset();
    }
}

// Reloading page 1 does not replace the list: "two new" takes the position of "two", "four" goes
// to the end, and "one" and "three" stay although the second reply lacks them.
TEST_F(ListHolders, SectionPageOneReloadMergesIntoTheRowsHeld) {
    SectionViewAllProvider *holder = Holders::sectionViewAll();
    answerOnce("section_detail", page(Json::array({item(1, 0, "one"), item(2, 0, "two"), item(3, 0, "three")}), 1,
                                      true));
    ASSERT_FALSE(run(holder->getSectionDetails(3, 1)));
    answerOnce("section_detail", page(Json::array({item(4, 0, "four"), item(2, 0, "two new")}), 1, true));
    holder->setLoading();
    ASSERT_FALSE(run(holder->getSectionDetails(3, 1)));
    QStringList shown;
    for (const auto &r : holder->sectionDetailsList()) shown << r.name.value_or(QString());
    EXPECT_EQ(shown, (QStringList{"one", "two new", "three", "four"}));
    EXPECT_EQ(lastBody("section_detail"), Json::parse(R"({"user_id":"1","section_id":3,"device_id":"dev-1",
        "is_kids_profile":0,"page_no":1})"));
}

// Two loads overlap twice. With the same section both replies are kept; with different sections
// only the newer one is.
TEST_F(ListHolders, SectionPageOneReloadKeepsAPageOfTheSameSectionStillOnItsWay) {
    SectionViewAllProvider *holder = Holders::sectionViewAll();
    // Ids far from the server's own titles, so that no row merges with one of section 3 and the
    // sizes below simply add up.
    const Json otherRows = page(Json::array({item(9001, 0, "a"), item(9002, 0, "b")}), 1, true);
    // Section 3 holds twelve titles: its page 2 has two.
    server().setFault("section_detail", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> second = holder->getSectionDetails(3, 2);
    // The delay holds for one request only. Waiting until it has been used by page 2 makes sure
    // page 1 is answered at once and overtakes it.
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 1; }));
    answerOnce("section_detail", otherRows);
    ASSERT_FALSE(run(holder->getSectionDetails(3, 1)));
    ASSERT_FALSE(run(std::move(second)));
    // Two rows from page 1 and two from the late page 2 of the same section.
    EXPECT_EQ(holder->sectionDetailsList().size(), 4);

    // A page of another section drops the old section's page still on its way.
    holder->clearProvider();
    server().setFault("section_detail", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> old = holder->getSectionDetails(3, 2);
    // Counts run through the whole test: pages 2 and 1 above were the first two requests, so this
    // one is the third.
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 3; }));
    answerOnce("section_detail", otherRows);
    ASSERT_FALSE(run(holder->getSectionDetails(4, 1)));
    ASSERT_FALSE(run(std::move(old)));
    EXPECT_EQ(holder->sectionDetailsList().size(), 2);
    EXPECT_EQ(holder->currentPage(), 1);
}

// Both lists live in one holder with separate rows but common paging: each load overwrites
// totalRows and totalPage for the other list too.
TEST_F(ListHolders, ViewAllListsShareOneSetOfPagingFields) {
    ViewAllProvider *holder = Holders::viewAll();
    ASSERT_FALSE(run(holder->getContinueWatching(1)));
    EXPECT_EQ(lastBody("get_continue_watching")["page_no"], 1);
    EXPECT_EQ(holder->continueWatchingList().size(), 4);
    // Taken from the server's own continue-watching data, as no answer was arranged. The related
    // load below turns it into 25 while the four rows stay.
    EXPECT_EQ(holder->totalRows(), 4);
    answerOnce("get_releted_content", firstPage());
    ASSERT_FALSE(run(holder->getRelatedContent(1, 1, 7, 0, 1)));
    EXPECT_EQ(lastBody("get_releted_content"), Json::parse(R"({"user_id":"1","type_id":1,"video_type":1,
        "video_id":7,"sub_video_type":0,"device_id":"dev-1","is_kids_profile":0,"page_no":1})"));
    EXPECT_EQ(holder->totalRows(), 25);
    EXPECT_EQ(holder->totalPage(), 3);
    EXPECT_EQ(holder->continueWatchingList().size(), 4);

    // Page 1 itself empties nothing: the page empties the list it shows before asking for it.
    const auto held = holder->relatedList().size();
    answerOnce("get_releted_content", page(Json::array({item(9001, 0, "a"), item(9002, 0, "b")}), 1, true));
    ASSERT_FALSE(run(holder->getRelatedContent(1, 1, 7, 0, 1)));
    // The ids 9001 and 9002 are new to the list, so the reloaded first page adds two rows instead
    // of replacing those held.
    EXPECT_EQ(holder->relatedList().size(), held + 2);
    holder->emptyRelatedList();
    EXPECT_TRUE(holder->relatedList().isEmpty());
    EXPECT_EQ(holder->continueWatchingList().size(), 4);
    holder->emptyContinueWatchingList();
    EXPECT_TRUE(holder->continueWatchingList().isEmpty());
}

// Page 2 for video 7 is delayed and overtaken by page 1 for video 101. Only the two rows and the
// paging of the newer title may remain.
TEST_F(ListHolders, RelatedTitlesOfAnotherTitleDropThoseStillOnTheirWay) {
    ViewAllProvider *holder = Holders::viewAll();
    server().setFault("get_releted_content", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> old = holder->getRelatedContent(1, 1, 7, 0, 2);
    ASSERT_TRUE(waitUntil([] { return requests("get_releted_content") == 1; }));
    answerOnce("get_releted_content", firstPage());
    ASSERT_FALSE(run(holder->getRelatedContent(2, 2, 101, 0, 1)));
    ASSERT_FALSE(run(std::move(old)));
    EXPECT_EQ(holder->relatedList().size(), 2);
    EXPECT_EQ(holder->relatedContentModel().currentPage, 1);
}

// The id is sent with the JSON type it was given but held as text: 42 goes out as a number and is
// held as "42", while the language "2" goes out as a string.
TEST_F(ListHolders, ListByIdHoldsTheIdAsTextAndNotifiesBeforeTheRequest) {
    VideoByIDProvider *holder = Holders::videoByID();
    struct Case {
        const char *what;
        std::function<QCoro::Task<>()> load;
        std::string word;
        const char *key;
        Json sent;
        QString text;
        std::function<std::optional<QString>()> held;
    };
    // The order matters: cast and channel share channelId(), and the last check expects the
    // channel's 3 to have replaced the cast's 42.
    const Case cases[] = {
        {"cast", [holder] { return holder->getVideoByCast(42, 1); }, "content_by_cast", "cast_id", 42, "42",
         [holder] { return holder->channelId(); }},
        {"channel", [holder] { return holder->getVideoByChannel(rec::Json(3), 1); }, "content_by_channel",
         "channel_id", 3, "3", [holder] { return holder->channelId(); }},
        {"language given as text", [holder] { return holder->getVideoByLanguage(rec::Json("2"), 1); },
         "content_by_language", "language_id", "2", "2", [holder] { return holder->languageId(); }},
        {"genre", [holder] { return holder->getVideoByCategory(rec::Json(5), 1); }, "content_by_category",
         "category_id", 5, "5", [holder] { return holder->categoryId(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy spy(holder, &Holder::changed);
        QCoro::Task<> task = c.load();
        // Checked before the task is awaited. The coroutine has run only up to its first wait, so
        // the id and its notification must already be there.
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(c.held(), c.text);
        ASSERT_FALSE(run(std::move(task)));
        const Json body = lastBody(c.word);
        EXPECT_EQ(body[c.key], c.sent);
        EXPECT_EQ(body["page_no"], 1);
    }
    EXPECT_EQ(holder->channelId(), QStringLiteral("3"));  // a channel after a cast: the same field
}

// The by-id loads fill one content list, so a language load makes a channel page still on its way
// outdated, even though both use the id 1.
TEST_F(ListHolders, ListByIdDropsThePagesOfAnotherListAndClearKeepsTheList) {
    VideoByIDProvider *holder = Holders::videoByID();
    server().setFault("content_by_channel", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> old = holder->getVideoByChannel(rec::Json(1), 2);
    ASSERT_TRUE(waitUntil([] { return requests("content_by_channel") == 1; }));
    answerOnce("content_by_language", firstPage());
    ASSERT_FALSE(run(holder->getVideoByLanguage(rec::Json(1), 1)));
    ASSERT_FALSE(run(std::move(old)));
    EXPECT_EQ(holder->contentList().size(), 2);
    EXPECT_EQ(holder->contentByIdModel().currentPage, 1);

    holder->clearProvider();
    EXPECT_EQ(holder->contentList().size(), 2);
    // Clearing drops the paging but neither the rows nor the ids. The channel id is still that of
    // the overtaken load, because a language is stored in its own field.
    EXPECT_EQ(holder->languageId(), QStringLiteral("1"));
    EXPECT_EQ(holder->channelId(), QStringLiteral("1"));
    EXPECT_FALSE(holder->totalRows());
}

// Cast details are a single reply without paging. The newest request decides what is held, and a
// reply with status 400 replaces the earlier one like any other.
TEST_F(ListHolders, CastDetailsAreHeldWhateverTheStatusAndAnOlderReplyIsDropped) {
    VideoByIDProvider *holder = Holders::videoByID();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getCastDetails(1)));
    EXPECT_EQ(lastBody("cast_detail"), Json::parse(R"({"cast_id":1})"));
    ASSERT_EQ(holder->castDetailModel().result.size(), 1);
    EXPECT_EQ(holder->castDetailModel().result.first().id, 1);
    EXPECT_FALSE(holder->loading());
    // Only the end of the load notifies. The failing load at the end of the test also gives
    // exactly one.
    EXPECT_EQ(spy.count(), 1);

    ASSERT_FALSE(run(holder->getCastDetails(9999)));
    EXPECT_EQ(holder->castDetailModel().status, 400);

    server().setFault("cast_detail", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> old = holder->getCastDetails(1);
    // The third request of this test, after cast 1 and cast 9999. It must have used up the delay
    // before cast 2 is asked for.
    ASSERT_TRUE(waitUntil([] { return requests("cast_detail") == 3; }));
    ASSERT_FALSE(run(holder->getCastDetails(2)));
    ASSERT_FALSE(run(std::move(old)));
    ASSERT_EQ(holder->castDetailModel().result.size(), 1);
    EXPECT_EQ(holder->castDetailModel().result.first().id, 2);

    server().setFault("cast_detail", standin::Fault::Http500);
    spy.clear();
    EXPECT_TRUE(failsWith<core::TransportError>(holder->getCastDetails(2)));
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(spy.count(), 1);
}

// A search that has been overtaken by another text must leave no rows, however late its reply
// comes.
TEST_F(ListHolders, OnlyTheLatestSearchTextIsHeld) {
    FindProvider *holder = Holders::find();
    server().setFault("search_content", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> older = holder->getSearchContent(QStringLiteral("Night"), 1);
    ASSERT_TRUE(waitUntil([] { return requests("search_content") == 1; }));
    holder->setLoading();
    holder->clearSearchData();
    ASSERT_FALSE(run(holder->getSearchContent(QStringLiteral("Starlight"), 1)));
    ASSERT_FALSE(run(std::move(older)));
    ASSERT_FALSE(holder->searchDataList().isEmpty());
    for (const auto &hit : holder->searchDataList())
        EXPECT_TRUE(hit.name.value_or(QString()).contains(QStringLiteral("Starlight"))) << hit.name->toStdString();
    EXPECT_FALSE(holder->loading());
    // The delayed request for "Night" reached the server first, so the last body recorded is that
    // of "Starlight".
    EXPECT_EQ(lastBody("search_content"), Json::parse(R"({"name":"Starlight","user_id":"1","device_id":"dev-1",
        "is_kids_profile":0,"page_no":1})"));

    // A further page of another text than the one searched last is a new search too.
    server().setFault("search_content", standin::Fault::delay(300).onlyTimes(1));
    QCoro::Task<> stale = holder->getSearchContent(QStringLiteral("Night"), 1);
    ASSERT_TRUE(waitUntil([] { return requests("search_content") == 3; }));
    answerOnce("search_content", firstPage());
    ASSERT_FALSE(run(holder->getSearchContent(QStringLiteral("o"), 2)));
    ASSERT_FALSE(run(std::move(stale)));
    // Exactly the two rows arranged for "o": neither the delayed "Night" hits nor the earlier
    // "Starlight" hits are among them.
    EXPECT_EQ(holder->searchDataList().size(), 2);
}

// Each of the four calls notifies once. clearSearchData leaves the voice state alone, while
// clearProvider resets it and stays silent, so the count remains 4.
TEST_F(ListHolders, SearchVoiceStateAndClearSearchDataNotify) {
    FindProvider *holder = Holders::find();
    QSignalSpy spy(holder, &Holder::changed);
    holder->setSpeechListening(true);
    holder->setSpeechLastWord(QStringLiteral("night"));
    holder->setSpeechEnabled(true);
    holder->clearSearchData();
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(holder->isListening());
    EXPECT_EQ(holder->lastWords(), QStringLiteral("night"));
    holder->clearProvider();
    EXPECT_EQ(spy.count(), 4);
    EXPECT_FALSE(holder->isListening());
    EXPECT_EQ(holder->lastWords(), QString());
}

// The model must report a further page as an insert at the end and not as a reset, because a reset
// makes views drop their delegates and scroll position.
TEST_F(ListHolders, SearchPageTwoIsOneInsertOfItsRows) {
    FindProvider *holder = Holders::find();
    answerOnce("search_content", firstPage());
    ASSERT_FALSE(run(holder->getSearchContent(QStringLiteral("a"), 1)));
    KeyedListModel *model = holder->property("searchDataList").value<KeyedListModel *>();
    ASSERT_EQ(model->count(), 2);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    answerOnce("search_content", page(Json::array({item(3, 0, "three"), item(4, 0, "four")}), 2, false));
    ASSERT_FALSE(run(holder->getSearchContent(QStringLiteral("a"), 2)));
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries parent, first and last, so arguments 1 and 2 are the row range: the two
    // new rows land at 2 and 3 behind the two held.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
    EXPECT_EQ(reset.count() + removed.count(), 0);
}

// The change is made in the list before the backend answers. A reply with status 200 then only
// adds the snack bar and leaves the list as it is.
TEST_F(ListHolders, BookmarkToggleOfAWatchlistRowShowsAtOnceAndIsConfirmed) {
    struct Case {
        const char *what;
        Json isBookmark;  // null: absent
        bool stays;
        const char *message;
    };
    const Case cases[] = {
        {"bookmarked row leaves", 1, false, "removewatchlistmessage"},
        {"unmarked row is marked", 0, true, "addwatchlistmessage"},
        {"absent counts as unmarked", nullptr, true, "addwatchlistmessage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A message left from the previous case would end the wait for this case's snack bar too
        // early.
        Messenger::instance().clear();
        WatchlistProvider *holder = Holders::watchlist();
        Json row = item(3, 0, "three");
        row["video_id"] = 3;
        if (!c.isBookmark.is_null()) row["is_bookmark"] = c.isBookmark;
        answerOnce("get_bookmark_video", page(Json::array({item(1, 0, "one"), row}), 1, false));
        ASSERT_FALSE(run(holder->getWatchlist(1)));
        // Request counts go on across the cases, so the new request is measured against this one.
        const int before = requests("add_remove_bookmark");
        QSignalSpy spy(holder, &Holder::changed);
        // After the first argument come the row index, sub-video type, video type and video id, as
        // the body checked below shows. Here that is row 1, video 3.
        holder->setBookMark(nullptr, 1, 0, 1, 3);
        // No event loop has run since the call, so the notification and the changed list come from
        // the call itself and not from the reply.
        EXPECT_EQ(spy.count(), 1);
        EXPECT_FALSE(holder->loading());
        ASSERT_EQ(holder->watchList().size(), c.stays ? 2 : 1);
        if (c.stays) {
            EXPECT_EQ(holder->watchList().at(1).isBookmark, 1);
        }
        ASSERT_TRUE(waitUntil([] { return !snackBar().isEmpty(); }));
        EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("success"));
        EXPECT_EQ(snackBar().value(QStringLiteral("message")), QString::fromLatin1(c.message));
        EXPECT_EQ(requests("add_remove_bookmark"), before + 1);
        EXPECT_EQ(lastBody("add_remove_bookmark"), Json::parse(R"({"user_id":"1","sub_video_type":0,"video_type":1,
            "video_id":3,"is_kids_profile":0})"));
        EXPECT_EQ(holder->successModel().status, 200);
        EXPECT_EQ(holder->watchList().size(), c.stays ? 2 : 1);  // confirmed: stays
        Holders::reset();
    }
}

// The list must return to its former state after a refusal, whether that is a 400 reply or a
// transport failure.
TEST_F(ListHolders, ABookmarkChangeTheBackendRefusesIsPutBackWithOnlyAFailSnackBar) {
    struct Case {
        const char *what;
        standin::Fault fault;
        int isBookmark;
    };
    const Case cases[] = {
        {"removal, another status", standin::Fault::Status400Envelope, 1},
        {"removal, transport failure", standin::Fault::Http500, 1},
        {"marking, another status", standin::Fault::Status400Envelope, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Messenger::instance().clear();
        WatchlistProvider *holder = Holders::watchlist();
        Json row = item(3, 0, "three");
        row["is_bookmark"] = c.isBookmark;
        // The row under test sits between two others, so a removed row that came back at the end
        // would give a different order.
        answerOnce("get_bookmark_video",
                   page(Json::array({item(1, 0, "one"), row, item(4, 0, "four")}), 1, false));
        ASSERT_FALSE(run(holder->getWatchlist(1)));
        server().setFault("add_remove_bookmark", c.fault);
        QStringList kinds;
        // Ends the connection with each case. It is declared after kinds and so destroyed before
        // it, which keeps the lambda from writing to a list that is gone.
        QObject scope;
        QObject::connect(&Messenger::instance(), &Messenger::snackBarChanged, &scope, [&kinds] {
            const QString kind = snackBar().value(QStringLiteral("kind")).toString();
            // A change to an empty snack bar has no kind and is not counted as a message.
            if (!kind.isEmpty()) kinds << kind;
        });
        holder->setBookMark(nullptr, 1, 0, 1, 3);
        ASSERT_TRUE(waitUntil([&] { return !kinds.isEmpty(); }));
        // Keeps watching after the first message, so that a success or a second fail arriving
        // later is noticed as well.
        EXPECT_TRUE(staysFalse([&] { return kinds.size() > 1; }));
        EXPECT_EQ(kinds, QStringList{QStringLiteral("fail")});
        QStringList shown;
        for (const auto &r : holder->watchList()) shown << r.name.value_or(QString());
        EXPECT_EQ(shown, (QStringList{"one", "three", "four"}));
        EXPECT_EQ(holder->watchList().at(1).isBookmark, c.isBookmark);
        server().clearFaults();
        Holders::reset();
    }
}

// Two rows are held, so 0 and 1 are the valid indexes. 2 is the first one past the end and -1 lies
// before the start.
TEST_F(ListHolders, ABookmarkIndexOutsideTheWatchlistChangesAndSendsNothing) {
    WatchlistProvider *holder = Holders::watchlist();
    answerOnce("get_bookmark_video", firstPage());
    ASSERT_FALSE(run(holder->getWatchlist(1)));
    QSignalSpy spy(holder, &Holder::changed);
    holder->setBookMark(nullptr, 2, 0, 1, 2);
    holder->setBookMark(nullptr, -1, 0, 1, 2);
    EXPECT_TRUE(staysFalse([&] { return spy.count() > 0 || requests("add_remove_bookmark") > 0; }));
    EXPECT_EQ(holder->watchList().size(), 2);
}

// Putting a row back makes sense only in the list it was taken from. Once a reload has replaced
// that list, a refusal still shows its message but must leave the new rows alone.
TEST_F(ListHolders, ARefusedRemovalIsNotPutBackIntoAWatchlistReloadedSince) {
    WatchlistProvider *holder = Holders::watchlist();
    ASSERT_FALSE(run(holder->getWatchlist(1)));
    ASSERT_EQ(holder->watchList().size(), 4);
    // The refusal comes only after the reload.
    server().setFault("add_remove_bookmark", standin::Fault(standin::Fault::Http500).after(1000).onlyTimes(1));
    holder->setBookMark(nullptr, 0, 0, 2, 105);
    ASSERT_TRUE(waitUntil([] { return requests("add_remove_bookmark") == 1; }));
    answerOnce("get_bookmark_video", firstPage());
    ASSERT_FALSE(run(holder->getWatchlist(1)));
    // Guards the timing: had the refusal already come, the checks below would pass or fail for the
    // wrong reason.
    ASSERT_TRUE(snackBar().isEmpty()) << "the refusal came before the reload";
    ASSERT_TRUE(waitUntil([] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar().value(QStringLiteral("kind")), QStringLiteral("fail"));
    QStringList shown;
    for (const auto &r : holder->watchList()) shown << r.name.value_or(QString());
    EXPECT_EQ(shown, (QStringList{"one", "two"}));
}

// Reads the holders from QML by their registered names and checks their starting values, with the
// search words set from C++ to show that both sides use the same holder.
TEST(ListHolderRegistry, QmlSeesTheListHolders) {
    // This test does not use the fixture, so it resets the holders itself before and after.
    Holders::reset();
    Holders::find()->setSpeechLastWord(QStringLiteral("night"));
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Velmora\nQtObject {\n"
                      "  property string words: FindProvider.lastWords\n"
                      "  property int hits: FindProvider.searchDataList.count\n"
                      "  property bool channelUnset: VideoByIDProvider.channelId === undefined\n"
                      "  property bool loading: SectionViewAllProvider.loading\n"
                      "  property int related: ViewAllProvider.relatedList.count\n"
                      "  property int watch: WatchlistProvider.watchList.count\n"
                      "  property bool more: WatchlistProvider.loadMore\n}\n",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    // create() gives null when the import or a binding's type cannot be resolved, and the
    // component's error text says which.
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("words").toString(), QStringLiteral("night"));
    EXPECT_EQ(object->property("hits").toInt(), 0);
    // An id that has never been set must arrive in QML as undefined, not as an empty string.
    EXPECT_TRUE(object->property("channelUnset").toBool());
    EXPECT_FALSE(object->property("loading").toBool());
    EXPECT_EQ(object->property("related").toInt(), 0);
    EXPECT_EQ(object->property("watch").toInt(), 0);
    EXPECT_FALSE(object->property("more").toBool());
    Holders::reset();
}
