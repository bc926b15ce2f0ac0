// The rent store's state against the stand-in: the two tabs, the first load, tab changes,
// paging, pull to refresh, taps and closing; and the page in a window.
#include <QSignalSpy>

#include "common/backendfailures.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/rentstoreprovider.h"
#include "rentsupport.h"
#include "subscription/rentstorestate.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/translations.h"

using namespace renttest;
using namespace std::chrono_literals;

namespace {

class RentStore : public RentTest {
protected:
    static RentStoreProvider *holder() { return Holders::rentStore(); }
    // Tests wait for this together with a request count: the count shows that the server got the
    // request, this that the provider has finished with the answer.
    static bool idle() { return !holder()->loading() && !holder()->loadMore(); }
    static QStringList tabNames(const RentStoreState *state) {
        QStringList names;
        for (const QVariant &tab : state->tabs()) names << tab.toMap().value("name").toString();
        return names;
    }
};

// The first load sends the type as the string "1", while a tab tap sends a number. JSON comparison
// tells "1" from 1, so these checks pin the kind of value as well as the value.
TEST_F(RentStore, OpeningAsksForTypeOneAsTextOnTheVideoTab) {
    RentStoreState *state = make<RentStoreState>();
    // Nothing has been asked for yet, and the page already shows placeholders rather than the
    // empty block.
    EXPECT_EQ(state->listView(), "shimmer");
    core::runTask(state->getData());
    const Json body = lastBody("rent_content_list");
    EXPECT_EQ(body["type"], "1");
    EXPECT_EQ(body["page_no"], 1);
    EXPECT_EQ(body["user_id"], "1");
    EXPECT_EQ(tabNames(state), QStringList({"Video", "Show"}));
    EXPECT_EQ(state->selectedIndex(), 0);
    EXPECT_EQ(state->listView(), "grid");
    ASSERT_FALSE(holder()->rentDataList().isEmpty());
    for (const auto &item : holder()->rentDataList()) EXPECT_EQ(item.videoType, 1);
}

TEST_F(RentStore, ATabEmptiesTheGridScrollsUpAndLoadsItsTypeAsANumber) {
    RentStoreState *state = make<RentStoreState>();
    core::runTask(state->getData());
    QSignalSpy scrolled(state, &RentStoreState::scrollToTop);
    // Holds the answer back for 200 ms, so that the checks right after the tap see the emptied
    // grid and not the new titles.
    server().setFault("rent_content_list", standin::Fault::delay(200).onlyTimes(1));
    state->chooseTab(1);
    EXPECT_TRUE(holder()->rentDataList().isEmpty());
    EXPECT_EQ(state->listView(), "shimmer");
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_EQ(state->selectedIndex(), 1);
    // Two requests: the first load and the one from the tab.
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 2 && idle(); }));
    const Json body = lastBody("rent_content_list");
    EXPECT_EQ(body["type"], 2);
    EXPECT_EQ(body["page_no"], 1);
    ASSERT_FALSE(holder()->rentDataList().isEmpty());
    for (const auto &item : holder()->rentDataList()) EXPECT_EQ(item.videoType, 2);
    // Opening twice keeps two tabs.
    core::runTask(state->getData());
    EXPECT_EQ(tabNames(state).size(), 2);
}

// The answer is a success with no titles in it, which must read as "empty"; a failed load reads as
// "failed" instead.
TEST_F(RentStore, ATabWithoutTitlesShowsTheEmptyBlock) {
    RentStoreState *state = make<RentStoreState>();
    answerOnce("rent_content_list", rentPage(1, 0, 1, false));
    core::runTask(state->getData());
    EXPECT_EQ(state->listView(), "empty");
}

// The first page brings ids 1 to 10 and says more follow, the second brings 11 to 14 and says none
// do, which makes 14 titles in the grid.
TEST_F(RentStore, TheEndOfTheGridAsksForTheNextPageOnceAndNothingAfterTheLast) {
    RentStoreState *state = make<RentStoreState>();
    answerOnce("rent_content_list", rentPage(1, 10, 1, true));
    core::runTask(state->getData());
    // With the answer 150 ms away, the second page is still loading while all four calls below
    // arrive, so they must end in a single request.
    server().setFault("rent_content_list", standin::Fault::custom(200, rentPage(11, 4, 2, false).dump())
                                               .after(150)
                                               .onlyTimes(1));
    for (int i = 0; i < 4; ++i) state->endReached();  // wheel ticks at the end
    EXPECT_TRUE(state->loadMore());
    EXPECT_EQ(state->listView(), "grid");
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 2 && idle(); }));
    EXPECT_EQ(lastBody("rent_content_list")["page_no"], 2);
    EXPECT_EQ(lastBody("rent_content_list")["type"], 1);
    EXPECT_EQ(holder()->rentDataList().size(), 14);
    state->endReached();
    // Gives a stray third request time to reach the server; without the wait the count could pass
    // too early.
    settle(100);
    EXPECT_EQ(requests("rent_content_list"), 2);
}

// On the manual clock the delay is tested to the millisecond: at 1499 ms the count is still two,
// and one more millisecond brings the third request. The second tab is chosen first, so that a
// reload falling back to the first tab would show up as type 1.
TEST_F(RentStore, PullingToRefreshReloadsTheSelectedTabAfterOneAndAHalfSeconds) {
    useManualClock();
    RentStoreState *state = make<RentStoreState>();
    core::runTask(state->getData());
    state->chooseTab(1);
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 2 && idle(); }));
    state->refresh();
    EXPECT_TRUE(state->refreshing());
    advance(1499ms);
    EXPECT_EQ(requests("rent_content_list"), 2);
    advance(1ms);
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 3 && idle(); }));
    EXPECT_EQ(lastBody("rent_content_list")["type"], 2);
    EXPECT_EQ(lastBody("rent_content_list")["page_no"], 1);
    // The refresh mark is cleared when the reload is over, not when the delay ends, hence a wait
    // of its own.
    EXPECT_TRUE(waitUntil([&] { return !state->refreshing(); }));
}

TEST_F(RentStore, AFailedLoadLeavesNoEndlessPlaceholdersAndAChipTapLoadsAgain) {
    RentStoreState *state = make<RentStoreState>();
    // This fault has no limit on its uses, so it lasts until clearFaults below.
    server().setFault("rent_content_list", standin::Fault::Http500);
    core::runTask(state->getData());
    // The failure says so, never that there is nothing to rent.
    EXPECT_EQ(state->listView(), "failed");
    server().clearFaults();
    // Tab 0 is already the selected one; tapping it must load all the same, as it is the viewer's
    // way out of the failure.
    state->chooseTab(0);
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 2 && idle(); }));
    EXPECT_EQ(state->listView(), "grid");
}

// The selected tab and the titles live in the provider, not in the page's state. Deleting the
// state and making another therefore stands for leaving the store and coming back.
TEST_F(RentStore, TheStoreShownAgainOpensOnTheTabItWasLeftOnWithItsTitlesAndReadsThemAfresh) {
    RentStoreState *state = make<RentStoreState>();
    core::runTask(state->getData());
    state->chooseTab(1);
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 2 && idle(); }));
    const auto titles = holder()->rentDataList().size();
    ASSERT_GT(titles, 0);
    delete state;
    EXPECT_EQ(holder()->selectedIndex(), 1);
    EXPECT_EQ(holder()->rentDataList().size(), titles);

    RentStoreState *again = make<RentStoreState>();
    EXPECT_EQ(again->selectedIndex(), 1);
    EXPECT_EQ(again->listView(), "grid");
    QSignalSpy scrolled(again, &RentStoreState::scrollToTop);
    // The 300 ms delay leaves room to check that the old titles stay up while the fresh read is
    // under way.
    server().setFault("rent_content_list", standin::Fault::delay(300).onlyTimes(1));
    again->start();
    // Read afresh under the titles shown, where the viewer left them.
    EXPECT_EQ(again->listView(), "grid");
    EXPECT_EQ(holder()->rentDataList().size(), titles);
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 3 && idle(); }));
    EXPECT_EQ(lastBody("rent_content_list")["type"], 2);
    EXPECT_EQ(lastBody("rent_content_list")["page_no"], 1);
    EXPECT_EQ(holder()->rentDataList().size(), titles);
    EXPECT_EQ(tabNames(again), QStringList({"Video", "Show"}));
    // Coming back must not send the viewer to the top, unlike a tab change, which scrolls once.
    EXPECT_EQ(scrolled.count(), 0);
    EXPECT_FALSE(again->loadFailed());
}

// Shown again while the backend fails in any way, the store keeps its tab and titles and says the
// read failed; the retry reads the same tab.
TEST_F(RentStore, TheStoreShownAgainKeepsItsTitlesWhenTheReadFails) {
    RentStoreState *state = make<RentStoreState>();
    core::runTask(state->getData());
    state->chooseTab(1);
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 2 && idle(); }));
    const auto titles = holder()->rentDataList().size();
    delete state;
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        // A new state for each kind of failure, so that loadFailed starts afresh and cannot be
        // left over from the round before.
        RentStoreState *again = make<RentStoreState>();
        {
            // Lives only inside these braces, so the outage is over before the retry below.
            backendfailures::Outage outage(server(), "rent_content_list", failure.kind);
            again->start();
            ASSERT_TRUE(waitUntil([&] { return again->loadFailed() && idle(); }));
            EXPECT_EQ(again->listView(), "grid");
            EXPECT_EQ(again->selectedIndex(), 1);
            EXPECT_EQ(holder()->rentDataList().size(), titles);
        }
        // Empties the request record, so that the count of one below can only be the retry.
        server().clearJournal();
        again->retry();
        ASSERT_TRUE(waitUntil([&] { return !again->loadFailed() && idle() && requests("rent_content_list") == 1; }));
        EXPECT_EQ(lastBody("rent_content_list")["type"], 2);
        EXPECT_EQ(holder()->rentDataList().size(), titles);
        delete again;
    }
}

TEST_F(RentStore, APosterOpensItsTitlesDetails) {
    RentStoreState *state = make<RentStoreState>();
    // The extra fields replace the defaults of rentPage: the single title gets id 107 instead of
    // 1, and video type 2, for which the show details page is expected rather than the video one.
    answerOnce("rent_content_list",
               rentPage(1, 1, 1, false, {{"id", 107}, {"video_type", 2}, {"type_id", 2}, {"sub_video_type", 0}}));
    core::runTask(state->getData());
    state->open(0);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "ContentShowDetails");
    EXPECT_EQ(stubs->opened.last().args.value("videoId").toLongLong(), 107);
    EXPECT_EQ(stubs->opened.last().args.value("typeId").toLongLong(), 2);
}

TEST_F(RentStore, ThePriceTagIsTheSymbolASpaceAndTheWholePrice) {
    EXPECT_EQ(RentStoreState::priceTag(5), "$ 5");
    // With no symbol and no price the space still stands, and the missing price counts as zero,
    // giving " 0".
    Constant::currencySymbol.reset();
    EXPECT_EQ(RentStoreState::priceTag(QVariant()), " 0");
}

TEST_F(RentStore, ThePageDrawsPostersWithTheirPriceAndTheTwoChips) {
    Navigator::instance().pushPage(QStringLiteral("RentStore"));
    QQuickItem *page = Navigator::instance().currentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return findItem(page, "rentStorePrice") != nullptr; }));
    // The expected text is built from the first title the provider holds, so the check does not
    // depend on which price the server's data has.
    EXPECT_EQ(findItem(page, "rentStorePrice")->property("text").toString(), "$ " +
              QString::number(holder()->rentDataList().first().price.value_or(0)));
    EXPECT_NE(findItem(page, "rentStoreChip_0"), nullptr);
    EXPECT_NE(findItem(page, "rentStoreChip_1"), nullptr);
    EXPECT_FALSE(findItem(page, "rentStoreShimmer")->isVisible());
}

TEST_F(RentStore, EachChipIsWhollyInsideItsBarInBothReadingDirections) {
    // Sets English again when the test ends in any way. A failed ASSERT returns early, and a plain
    // call at the end would then be skipped, leaving later tests in Arabic.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Translations::instance().setLanguage(QLatin1String(language));
        Navigator::instance().pushPage(QStringLiteral("RentStore"));
        QQuickItem *page = Navigator::instance().currentPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return findItem(page, "rentStoreChip_1") != nullptr; }));
        settle(100);
        QQuickItem *list = findItem(page, "rentStoreChipList");
        ASSERT_NE(list, nullptr);
        // Chip and list are compared in scene coordinates because each item measures from its own
        // corner. Half a pixel of slack on either side absorbs rounding: a list from 0 to 360
        // accepts chips from -0.5 to 360.5.
        const QRectF inside = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).adjusted(-0.5, 0, 0.5, 0);
        for (const char *name : {"rentStoreChip_0", "rentStoreChip_1"}) {
            QQuickItem *chip = findItem(page, name);
            const QRectF at = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
            EXPECT_GE(at.left(), inside.left()) << name;
            EXPECT_LE(at.right(), inside.right()) << name;
        }
        // Takes the page off, so that the next language builds its own page instead of stacking on
        // this one.
        Navigator::instance().pop();
        settle(50);
    }
}

}  // namespace
