// The section list's state against the stand-in: the page timer of genre, language and channel
// sections, the one follow-up page of title sections, paging, refresh and taps.
#include "core/task.h"
#include "pages/browse/sectionviewallstate.h"
#include "provider/holders.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "support.h"

using namespace browsetest;
using namespace std::chrono_literals;

namespace {

// Home's seeded sections.
constexpr qint64 kGenres = 7;      // 8 genres, 3 a page
constexpr qint64 kLanguages = 8;   // 5 languages
constexpr qint64 kChannels = 9;    // 5 channels
constexpr qint64 kPremium = 12;    // 15 titles, "landscape"

// Drives the list's state directly: open() sets what the page would be given, and the tests run
// getData() themselves to control when the first page is asked.
class SectionViewAll : public BrowseTest {
protected:
    SectionViewAllState *open(qint64 sectionId, qint64 videoType, const QString &layout) {
        auto *state = make<SectionViewAllState>();
        state->setProperty("sectionId", sectionId);
        state->setProperty("videoType", videoType);
        state->setProperty("screenLayout", layout);
        Holders::sectionViewAll()->setLoading();  // as home does before it opens the list
        return state;
    }
    // Says only that no page is on its way. Between two ticks it is true while the timer still has
    // pages to fetch, so the end of the timer is checked through timerRunning().
    static bool idle() {
        SectionViewAllProvider *h = Holders::sectionViewAll();
        return !h->loading() && !h->loadMore();
    }
    // Moves the manual clock, then gives 30 ms of real time for requests sent by a tick to reach
    // the journal. The test must have called useManualClock() first.
    void advance(std::chrono::milliseconds by) {
        clock->advance(by);
        settle(30);
    }
};

// Eight genres at three a page make pages of 3, 3 and 2, so two ticks load pages 2 and 3 and a
// third finds nothing left.
TEST_F(SectionViewAll, AGenreSectionLoadsEveryPageOnTheTimerOneAfterTheOther) {
    useManualClock();
    SectionViewAllState *state = open(kGenres, 3, "category");
    EXPECT_EQ(state->listView(), "shimmer");
    core::runTask(state->getData());
    EXPECT_EQ(lastBody("section_detail")["section_id"], kGenres);
    EXPECT_EQ(lastBody("section_detail")["page_no"], 1);
    EXPECT_EQ(state->listView(), "grid");
    EXPECT_TRUE(state->timerRunning());

    advance(399ms);
    EXPECT_EQ(requests("section_detail"), 1);
    for (int pageNo = 2; pageNo <= 3; ++pageNo) {
        SCOPED_TRACE(pageNo);
        // The first tick is due at 400 ms, of which 399 have passed, so one millisecond is enough;
        // the later tick needs the full 400.
        advance(pageNo == 2 ? 1ms : 400ms);
        // The page must have arrived before the clock moves on, because a tick during a load asks
        // for nothing.
        ASSERT_TRUE(waitUntil([&] { return requests("section_detail") == pageNo && idle(); }));
        EXPECT_EQ(lastBody("section_detail")["page_no"], pageNo);
    }
    advance(400ms);  // the tick that finds no more pages ends the timer
    EXPECT_FALSE(state->timerRunning());
    // Five more intervals, in which a timer still alive would have sent a request.
    advance(2000ms);
    EXPECT_EQ(requests("section_detail"), 3);
    EXPECT_EQ(Holders::sectionViewAll()->sectionDetailsList().size(), 8);
}

TEST_F(SectionViewAll, NoTickAsksWhileAPageIsOnItsWay) {
    useManualClock();
    SectionViewAllState *state = open(kGenres, 3, "category");
    core::runTask(state->getData());
    // The delay runs in real time, so the manual clock can pass several ticks while the reply is
    // held.
    server().setFault("section_detail", standin::Fault::delay(400).onlyTimes(1));
    advance(400ms);
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 2; }));
    // Two ticks fall due with page 2 still out. Neither may ask, or a page could be requested
    // twice.
    advance(400ms);
    advance(400ms);
    EXPECT_EQ(requests("section_detail"), 2);
    ASSERT_TRUE(waitUntil([] { return idle(); }));
    // The skipped ticks did not end the timer, and they did not advance the page either: the next
    // request is for page 3.
    advance(400ms);
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 3; }));
    EXPECT_EQ(lastBody("section_detail")["page_no"], 3);
}

TEST_F(SectionViewAll, AFailedPageEndsTheTimerPhaseAfterOneRequest) {
    useManualClock();
    SectionViewAllState *state = open(kLanguages, 4, "language");
    core::runTask(state->getData());
    // The fault stays on, so a repeated try would fail too and would show in the count.
    server().setFault("section_detail", standin::Fault::Http500);
    advance(400ms);
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 2 && idle(); }));
    EXPECT_FALSE(state->timerRunning());
    advance(2000ms);
    EXPECT_EQ(requests("section_detail"), 2);
    // The page shown before the failure stays.
    EXPECT_EQ(state->listView(), "grid");
    EXPECT_FALSE(state->loadMore());
}

TEST_F(SectionViewAll, ClosingStopsEveryFurtherPageAndDropsTheOneOnItsWay) {
    struct Case {
        const char *what;
        qint64 id, videoType;
        const char *layout;
    };
    // Two ways to have a page pending: the repeating timer of genres and the single follow-up of
    // titles.
    for (const Case &c : {Case{"genres", kGenres, 3, "category"}, Case{"titles", kPremium, 1, "landscape"}}) {
        SCOPED_TRACE(c.what);
        useManualClock();
        server().clearJournal();
        SectionViewAllState *state = open(c.id, c.videoType, c.layout);
        core::runTask(state->getData());
        // Half of the 400 ms interval, so the next page is scheduled but not yet asked when the
        // screen closes.
        advance(200ms);
        // Rows must have been shown first, or the zero after closing would mean nothing.
        ASSERT_GT(shownRows(Holders::sectionViewAll(), "sectionDetailsList"), 0);
        close(state);
        // The rows QML reads too, on the next turn of the event loop: the next section's screen
        // starts from none.
        settle(0);
        EXPECT_EQ(shownRows(Holders::sectionViewAll(), "sectionDetailsList"), 0);
        advance(2000ms);
        // Only the opening request, although 2000 ms cover the pending page and several more.
        EXPECT_EQ(requests("section_detail"), 1);
        EXPECT_TRUE(Holders::sectionViewAll()->sectionDetailsList().isEmpty());
    }
    // A page still on its way when the screen closes is not kept for the next section.
    useManualClock();
    server().clearJournal();
    SectionViewAllState *state = open(kChannels, 102, "channel");
    core::runTask(state->getData());
    server().setFault("section_detail", standin::Fault::delay(300).onlyTimes(1));
    advance(400ms);
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 2; }));
    close(state);
    // Twice the delay, so the late reply has come and could have filled the list if closing did
    // not drop it.
    settle(600);
    EXPECT_TRUE(Holders::sectionViewAll()->sectionDetailsList().isEmpty());
}

// After the opening page the clock brings exactly one more; the rest waits for the end of the list
// to be reached.
TEST_F(SectionViewAll, ATitleSectionAsksOneMorePageAfterOpeningAndTheRestAtTheEnd) {
    useManualClock();
    SectionViewAllState *state = open(30, 1, "landscape");
    answerOnce("section_detail", itemsPage(1, 10, 1, true));
    core::runTask(state->getData());
    // Queued before the clock moves, because the tick sends its request within advance().
    answerOnce("section_detail", itemsPage(11, 10, 2, true));
    advance(400ms);
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 2 && idle(); }));
    // The second page says that more follow, yet time alone must not fetch it.
    advance(2000ms);
    EXPECT_EQ(requests("section_detail"), 2);
    answerOnce("section_detail", itemsPage(21, 5, 3, false));
    // Four calls, one request: while page 3 is loading the others are ignored.
    for (int i = 0; i < 4; ++i) state->endReached();  // wheel ticks at the end
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 3 && idle(); }));
    EXPECT_EQ(lastBody("section_detail")["page_no"], 3);
    // Page 3 was marked as the last, so reaching the end again asks nothing. The total is 10 + 10
    // + 5 = 25.
    state->endReached();
    settle(100);
    EXPECT_EQ(requests("section_detail"), 3);
    EXPECT_EQ(Holders::sectionViewAll()->sectionDetailsList().size(), 25);
}

TEST_F(SectionViewAll, ARankedSectionShowsItsFirstPageOnly) {
    useManualClock();
    SectionViewAllState *state = open(31, 1, "index_portrait");
    // The reply announces further pages, so it is the "index_portrait" layout that keeps both the
    // clock and the end of the list from asking for them.
    answerOnce("section_detail", itemsPage(1, 10, 1, true));
    core::runTask(state->getData());
    advance(2000ms);
    state->endReached();
    settle(100);
    EXPECT_EQ(requests("section_detail"), 1);
    EXPECT_FALSE(state->timerRunning());
}

TEST_F(SectionViewAll, RefreshCancelsTheTimerWaitsThenMergesTheReloadedPages) {
    useManualClock();
    SectionViewAllState *state = open(kGenres, 3, "category");
    core::runTask(state->getData());
    const auto before = Holders::sectionViewAll()->sectionDetailsList().size();
    state->refresh();
    EXPECT_TRUE(state->refreshing());
    EXPECT_FALSE(state->timerRunning());
    // Well past the 400 ms tick. The count stays at 1 only because refresh() stopped the timer,
    // and the reload itself is due at 1500 ms.
    advance(1499ms);
    EXPECT_EQ(requests("section_detail"), 1);
    // The reload's reply takes a moment, so the cleared list is seen before it comes.
    server().setFault("section_detail", standin::Fault::delay(300).onlyTimes(1));
    advance(1ms);
    // The old rows are gone once the wait is over, and the placeholder stands in until the reply.
    EXPECT_EQ(state->listView(), "shimmer");
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 2 && idle(); }));
    EXPECT_EQ(lastBody("section_detail")["page_no"], 1);
    // The first page comes back in place of the old rows, so the size is the same and not doubled.
    EXPECT_EQ(Holders::sectionViewAll()->sectionDetailsList().size(), before);
    EXPECT_EQ(state->listView(), "grid");
    ASSERT_TRUE(waitUntil([&] { return !state->refreshing(); }));
    // One timer phase again, not two.
    advance(400ms);
    // The reload starts the timer afresh from page 2, as after the first opening.
    ASSERT_TRUE(waitUntil([] { return requests("section_detail") == 3 && idle(); }));
    EXPECT_EQ(lastBody("section_detail")["page_no"], 2);
}

TEST_F(SectionViewAll, ATileOpensItsTitleOrItsList) {
    struct Case {
        qint64 id, videoType;
        const char *layout;
        QString page, layoutType;
    };
    // An empty page name means that the target depends on the title's own videoType, worked out in
    // the loop.
    const Case cases[] = {{kGenres, 3, "category", "ContentByID", "ByCategory"},
                          {kLanguages, 4, "language", "ContentByID", "ByLanguage"},
                          {kChannels, 102, "channel", "ContentByID", "ByChannel"},
                          {kPremium, 1, "landscape", "", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        stubs->opened.clear();
        SectionViewAllState *state = open(c.id, c.videoType, c.layout);
        core::runTask(state->getData());
        // The second row, so that a tap which ignored its index and took the first would be
        // caught.
        const auto item = Holders::sectionViewAll()->sectionDetailsList().at(1);
        state->open(1);
        ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
        // A title of type 2 opens the show page, other titles the video page.
        const QString page = c.page.isEmpty() ? (item.videoType == 2 ? QStringLiteral("ContentShowDetails")
                                                                     : QStringLiteral("ContentVideoDetails"))
                                              : c.page;
        EXPECT_EQ(stubs->opened.last().name, page);
        const QVariantMap args = stubs->opened.last().args;
        if (page == "ContentByID") {
            EXPECT_EQ(args.value("layoutType").toString(), c.layoutType);
            EXPECT_EQ(args.value("title").toString(), item.name.value_or(QString()));
            EXPECT_EQ(args.value("itemId").toLongLong(), item.id.value_or(-1));
            EXPECT_TRUE(Holders::videoByID()->loading());
        } else {
            EXPECT_EQ(args.value("videoId").toLongLong(), item.id.value_or(-1));
        }
        Navigator::instance().pop();
        close(state);
    }
}

TEST_F(SectionViewAll, AnEmptySectionShowsTheEmptyStateOfItsKind) {
    // The layout is the same in each case, so the message can only follow from videoType; titles
    // (1) get the general "no_data".
    const QList<std::pair<qint64, QString>> cases{
        {3, "no_category_title"}, {4, "no_language_title"}, {102, "no_channel_title"}, {1, "no_data"}};
    for (const auto &[videoType, titleKey] : cases) {
        SCOPED_TRACE(videoType);
        SectionViewAllState *state = open(40, videoType, "landscape");
        answerOnce("section_detail", itemsPage(1, 0, 1, false));
        core::runTask(state->getData());
        EXPECT_EQ(state->listView(), "empty");
        EXPECT_EQ(state->grid().value("emptyTitle").toString(), titleKey);
        close(state);
    }
}

}  // namespace
