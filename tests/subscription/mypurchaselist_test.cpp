// The rented titles against the stand-in: the opening with its second page, paging, pull to
// refresh, the end of a rental as the sheet shows it, and the sheet's entries.
#include <QDateTime>

#include "common/viewerinput.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/purchaselistprovider.h"
#include "rentsupport.h"
#include "subscription/mypurchaseliststate.h"
#include "utils/translations.h"
#include "platform/fakeclipboard.h"
#include "platform/platformservices.h"
#include "utils/navigator.h"

using namespace renttest;
using namespace std::chrono_literals;

namespace {

class MyPurchaselist : public RentTest {
protected:
    static PurchaselistProvider *holder() { return Holders::purchaselist(); }
    // A request is counted when it reaches the server, before its reply has been taken in. Tests
    // therefore wait for the count and for idle together before they look at the list or queue the
    // next reply.
    static bool idle() { return !holder()->loading(); }
};

TEST_F(MyPurchaselist, TheDemoViewersRentalsAreListedWithTheirDates) {
    MyPurchaselistState *state = make<MyPurchaselistState>();
    // Before the first load the view is "shimmer", not "empty", so a viewer with rentals never
    // sees the empty block flash up.
    EXPECT_EQ(state->listView(), "shimmer");
    core::runTask(state->getData());
    const Json body = lastBody("user_rent_content_list");
    EXPECT_EQ(body["user_id"], "1");
    EXPECT_EQ(body["device_id"], "dev-1");
    EXPECT_EQ(body["page_no"], 1);
    EXPECT_EQ(state->listView(), "grid");
    ASSERT_FALSE(holder()->rentList().isEmpty());
    // Title 9 is rented with an end date ahead.
    const auto &items = holder()->rentList();
    const auto found = std::find_if(items.begin(), items.end(), [](const auto &r) { return r.id == 9; });
    ASSERT_NE(found, items.end());
    // checkExpiry takes a row of the list, so the iterator is turned into its offset from the
    // beginning.
    EXPECT_TRUE(state->checkExpiry(int(found - items.begin())));
}

TEST_F(MyPurchaselist, AViewerWithoutRentalsSeesTheEmptyBlock) {
    MyPurchaselistState *state = make<MyPurchaselistState>();
    // The queued reply has no rows and no further page, which must lead to the empty block once
    // loading has ended.
    answerOnce("user_rent_content_list", rentPage(1, 0, 1, false));
    core::runTask(state->getData());
    EXPECT_EQ(state->listView(), "empty");
}

// Time is driven by hand, so the delay can be pinned to the millisecond: after 299 ms there is
// still one request, and one more millisecond brings the second. The pages hold 10, 10 and 3 rows,
// giving 20 after the second and 23 after the third.
TEST_F(MyPurchaselist, TheSecondPageFollows300msAfterTheFirstWithoutScrolling) {
    useManualClock();
    MyPurchaselistState *state = make<MyPurchaselistState>();
    answerOnce("user_rent_content_list", rentPage(1, 10, 1, true));
    state->start();
    ASSERT_TRUE(waitUntil([] { return requests("user_rent_content_list") == 1 && idle(); }));
    // The next reply is queued before the clock moves, because the request may go out as soon as
    // the delay is over.
    answerOnce("user_rent_content_list", rentPage(11, 10, 2, true));
    advance(299ms);
    EXPECT_EQ(requests("user_rent_content_list"), 1);
    advance(1ms);
    ASSERT_TRUE(waitUntil([] { return requests("user_rent_content_list") == 2 && idle(); }));
    EXPECT_EQ(lastBody("user_rent_content_list")["page_no"], 2);
    EXPECT_EQ(holder()->rentList().size(), 20);
    // The rest at the end of the grid, one request however often the end is reached.
    answerOnce("user_rent_content_list", rentPage(21, 3, 3, false));
    // The first call starts loading page 3, and the two that follow find it under way and must not
    // ask again.
    for (int i = 0; i < 3; ++i) state->endReached();
    ASSERT_TRUE(waitUntil([] { return requests("user_rent_content_list") == 3 && idle(); }));
    EXPECT_EQ(lastBody("user_rent_content_list")["page_no"], 3);
    // Page 3 was marked as the last, so another arrival at the end sends nothing. The settle gives
    // a wrong request time to show up before the count is read.
    state->endReached();
    settle(100);
    EXPECT_EQ(requests("user_rent_content_list"), 3);
    EXPECT_EQ(holder()->rentList().size(), 23);
}

TEST_F(MyPurchaselist, PullingToRefreshShowsThePlaceholdersAtOnceAndReloadsAfterOneAndAHalfSeconds) {
    useManualClock();
    MyPurchaselistState *state = make<MyPurchaselistState>();
    answerOnce("user_rent_content_list", rentPage(1, 4, 1, false));
    state->start();
    ASSERT_TRUE(waitUntil([] { return requests("user_rent_content_list") == 1 && idle(); }));
    // This gets past the delayed second-page step of the opening. The first page had no successor,
    // so no request may come from it, and the count of 1 checked below belongs to the opening
    // alone.
    advance(300ms);
    state->refresh();
    EXPECT_EQ(state->listView(), "shimmer");
    // The placeholders show immediately, but the reload waits: at 1499 ms nothing has been sent,
    // at 1500 ms the list is asked for again from page 1.
    advance(1499ms);
    EXPECT_EQ(requests("user_rent_content_list"), 1);
    advance(1ms);
    ASSERT_TRUE(waitUntil([] { return requests("user_rent_content_list") == 2 && idle(); }));
    EXPECT_EQ(lastBody("user_rent_content_list")["page_no"], 1);
    // Manual time does not pass by itself, so it is moved on once more before the refresh is
    // expected to end.
    advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return !state->refreshing(); }));
    EXPECT_EQ(state->listView(), "grid");
}

TEST_F(MyPurchaselist, TheEndOfARentalReadsAsTheSheetShowsIt) {
    // A text without an offset is read as local time, so the cases hold in any time zone as long
    // as the rental dates are read the same way.
    const QDateTime now = QDateTime::fromString("2026-03-05T12:00:00", Qt::ISODate);
    const qint64 nowMs = now.toMSecsSinceEpoch();
    struct Case {
        const char *text;
        bool shown, running;
        const char *date;
    };
    const Case cases[] = {
        {"2026-03-05 12:01:00", true, true, "05 Mar, 2026"},   // a minute ahead, blank for the T
        {"2026-03-05T11:59:00", true, false, "05 Mar, 2026"},  // a minute ago
        {"2026-03-05T12:00:00", true, false, "05 Mar, 2026"},  // the very instant: ended
        {"2026-12-31", true, true, "31 Dec, 2026"},            // a date alone
        {"", false, false, ""},
        {"soon", false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The present is passed in, which lets the edge be tested: an end equal to now counts as
        // over, so running needs an end strictly later. A text that is no date shows nothing, and
        // its date is then left unchecked.
        const auto expiry = MyPurchaselistState::expiryOf(QString::fromLatin1(c.text), nowMs);
        EXPECT_EQ(expiry.shown, c.shown);
        EXPECT_EQ(expiry.running, c.running);
        if (c.shown) EXPECT_EQ(expiry.date, c.date);
    }
    // The month is named in the interface language.
    Translations::instance().setLanguage("fr");
    EXPECT_EQ(MyPurchaselistState::expiryOf("2026-12-31", nowMs).date, "31 déc., 2026");
    // The checks above are EXPECTs, which do not leave the test on failure, so this line is
    // reached and later tests read English again.
    Translations::instance().setLanguage("en");
}

// A rented title opens its own page with its own ids, whatever its kind: a video, a show, a
// channel original's show. Clicked on the page's grid.
TEST_F(MyPurchaselist, ATileOpensItsTitleWithItsOwnIds) {
    // The ids differ within a row where they can, so a mixed-up argument is noticed: the last row
    // has 152, 6, 5 and 2. Its video type 5 opens the show page just as type 2 does.
    const struct {
        qint64 id, typeId, videoType, subVideoType;
        const char *opens;
    } titles[] = {
        {3, 3, 1, 0, "ContentVideoDetails"},
        {107, 4, 2, 0, "ContentShowDetails"},
        {152, 6, 5, 2, "ContentShowDetails"},
    };
    // An empty page supplies the envelope, and the three rows are appended to its "result" with
    // exactly the ids under test.
    Json reply = rentPage(1, 0, 1, false);
    for (const auto &t : titles)
        reply["result"].push_back({{"id", t.id}, {"type_id", t.typeId}, {"video_type", t.videoType},
                                   {"sub_video_type", t.subVideoType}, {"name", "Title " + std::to_string(t.id)},
                                   {"thumbnail", ""}, {"rent_expiry_date", "2099-01-02 10:00:00"}});
    answerOnce("user_rent_content_list", reply);
    Navigator::instance().pushPage(QStringLiteral("MyPurchaselist"));
    QQuickItem *grid = nullptr;
    // The wait covers the page, its visible grid, the end of loading and all three tiles, since a
    // click needs a tile that has already been laid out.
    ASSERT_TRUE(waitUntil([&] {
        grid = findItem(Navigator::instance().currentPage(), QStringLiteral("purchaseGrid"));
        return grid && grid->isVisible() && idle() && testsupport::shownItems(grid, QStringLiteral("purchaseTile")).size() == 3;
    }));
    // A tile is found by the index its parent carries, not by its place among the shown items,
    // whose order need not be the row order. It is looked up afresh in each round because
    // returning to the page may have rebuilt the tiles.
    const auto tileOf = [&](int row) -> QQuickItem * {
        for (QQuickItem *tile : testsupport::shownItems(grid, QStringLiteral("purchaseTile")))
            if (tile->parentItem() && tile->parentItem()->property("index").toInt() == row) return tile;
        return nullptr;
    };
    for (int row = 0; row < int(std::size(titles)); ++row) {
        const auto &t = titles[row];
        SCOPED_TRACE(t.id);
        // Emptied per round, so that the wait after the click cannot be satisfied by the page the
        // previous tile opened.
        stubs->opened.clear();
        QQuickItem *tile = tileOf(row);
        ASSERT_NE(tile, nullptr);
        testsupport::click(tile);
        ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
        EXPECT_EQ(stubs->opened.last().name, QLatin1String(t.opens));
        const QVariantMap args = stubs->opened.last().args;
        EXPECT_EQ(args.value("videoId").toLongLong(), t.id);
        EXPECT_EQ(args.value("typeId").toLongLong(), t.typeId);
        EXPECT_EQ(args.value("videoType").toLongLong(), t.videoType);
        EXPECT_EQ(args.value("subVideoType").toLongLong(), t.subVideoType);
        // The next click needs the grid on top again, so the opened page is left and the return is
        // awaited, with a short pause for it to settle.
        Navigator::instance().pop();
        ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == "MyPurchaselist"; }));
        settle(100);
    }
}

TEST_F(MyPurchaselist, TheSheetSharesTheTitleAndOpensItsDetails) {
    MyPurchaselistState *state = make<MyPurchaselistState>();
    answerOnce("user_rent_content_list",
               rentPage(1, 1, 1, false,
                        {{"id", 107}, {"type_id", 2}, {"video_type", 2}, {"name", "Harbour Lights"},
                         {"rent_expiry_date", "2099-01-02 10:00:00"}}));
    core::runTask(state->getData());

    state->openMore(0);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == "PurchaseMoreSheet"; }));
    QQuickItem *sheet = Navigator::instance().currentPage();
    EXPECT_EQ(findItem(sheet, "purchaseSheetTitle")->property("text").toString(), "Harbour Lights");
    EXPECT_EQ(findItem(sheet, "purchaseExpiryDate")->property("text").toString(), "02 Jan, 2099");
    auto clipboard = std::make_unique<platform::FakeClipboard>();
    // The test keeps a plain pointer to read the copied text, because ownership passes to
    // PlatformServices on the next line.
    platform::FakeClipboard *copied = clipboard.get();
    platform::PlatformServices::setClipboard(std::move(clipboard));
    // The choice is delivered as the sheet would deliver it, with its own page, the row and the
    // entry's name. The share sheet that follows must carry the title of row 0.
    state->sheetChose(sheet, 0, "share");
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == "ShareSheet"; }));
    EXPECT_EQ(Navigator::instance().current().arguments.value("title").toString(), "Harbour Lights");
    // Popping with a result plays the viewer's choice in the share sheet, and the code waiting for
    // it then copies the link.
    Navigator::instance().pop(QStringLiteral("copy_link"));
    ASSERT_TRUE(waitUntil([&] { return !copied->text().isEmpty(); }));
    // The link ends in the title's id, 107, after its type_id and video_type, which are both 2
    // here.
    EXPECT_TRUE(copied->text().contains("/details/2/2/107")) << copied->text().toStdString();

    state->openMore(0);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == "PurchaseMoreSheet"; }));
    state->sheetChose(Navigator::instance().currentPage(), 0, "view_details");
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty() && stubs->opened.last().name == "ContentShowDetails"; }));
    EXPECT_EQ(stubs->opened.last().args.value("videoId").toLongLong(), 107);
    // The sheet must have gone when the details open, or going back from them would land on it.
    EXPECT_NE(Navigator::instance().current().name, "PurchaseMoreSheet");
}

}  // namespace
