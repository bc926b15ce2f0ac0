/*
 * Checks how paged lists are loaded, merged and kept free of outdated replies. A ListHolder passes
 * its own fields to paging::loadPage, and the scripted API queues each request until the test
 * answers or fails it, so replies can arrive in an order the test picks. Started holds a running
 * load and its outcome. The tests compare two rule sets by the notifications sent, the load-more
 * flag and the rows left, then let newer loads or a clear overtake older ones.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/errors.h"
#include "provider/pagedholder.h"
#include "provider/pageload.h"
#include "scriptedapi.h"
#include "tracking.h"

using scripted::item;
using scripted::page;
using tracking::Started;

namespace {

// A paged holder with one list, following whichever rules the test gives it.
class ListHolder : public PagedHolder {
public:
    explicit ListHolder(paging::Rules rules) : PagedHolder(RowCount::Kept), rules(rules) {}

    // The page number goes to loadPage but not to fetch: the content, page and status of a reply
    // are whatever the test scripts, so a test must keep the two in step itself.
    QCoro::Task<> load(qint64 pageNo) {
        return paging::loadPage<scripted::Api>(this, this, target(), pageNo, rules, "load",
                                               [](scripted::Api &api) { return api.fetch(); },
                                               paging::catalogueKey<scripted::Item>);
    }
    void clearList() {
        list = {};
        // Makes replies still on their way outdated; without it, a late one would fill the list
        // again after the clear.
        generation.supersede();
    }

    // Gives loadPage the holder's own state to work on, which is why results appear in these
    // fields without being copied back.
    paging::PagedList<scripted::Page, scripted::Item> target() {
        return {held, list, loading, m_loadMore, generation};
    }

    paging::Rules rules;
    scripted::Page held;
    QList<scripted::Item> list;
    // Belongs to the current request: an outdated reply must leave it raised while a newer load is
    // still waiting.
    bool loading = false;
    RequestGeneration generation;
};

// Takes the oldest unanswered request, so call it after a load has been started, once per load.
// The returned pointer keeps the request alive outside the queue, which lets a test hold several
// and answer them in another order.
std::shared_ptr<scripted::Pending> nextRequest() {
    auto &queue = scripted::requests();
    EXPECT_FALSE(queue.empty());
    auto pending = queue.front();
    queue.pop_front();
    return pending;
}

QStringList names(const QList<scripted::Item> &list) {
    QStringList out;
    for (const auto &i : list) out << i.name.value_or(QStringLiteral("?"));
    return out;
}

// With these rules a first page empties the list as soon as it is requested, so rows of the old
// tab are gone while the new ones load.
const paging::Rules kSectionRules{.clearFirstPageBeforeRequest = true, .clearFirstPageOnReply = true};
// With these rules the old rows stay and a first page merges into them. An empty or non-200 reply
// also leaves the load-more flag as it was.
const paging::Rules kViewAllRules{.clearFirstPageBeforeRequest = false,
                                  .lowerLoadMoreOnEmpty = false,
                                  .lowerLoadMoreOnOtherStatus = false};

}  // namespace

TEST(PagingKey, PartsJoinedWithAbsentAsNull) {
    struct Case {
        std::optional<qint64> id, typeId, videoType, subVideoType;
        const char *expected;
    };
    // The parts keep their places, so an absent one is written as "null" and not left out;
    // otherwise records lacking different parts could share a key.
    const Case cases[] = {
        {12, 3, 1, 0, "12-3-1-0"},
        {std::nullopt, 3, 1, 0, "null-3-1-0"},
        {-5, std::nullopt, std::nullopt, 7, "-5-null-null-7"},
    };
    for (const Case &c : cases) {
        scripted::Item i{c.id, c.typeId, c.videoType, c.subVideoType, {}};
        EXPECT_EQ(paging::catalogueKey(i), QString::fromLatin1(c.expected));
    }
}

TEST(PagingDedupe, KeepsFirstPositionWithLatestValueAndCollapsesAbsentIds) {
    QList<scripted::Item> list{item(1, "a"), item(2, "b"), item(1, "a2"), item(3, "c"), item(2, "b2"),
                               scripted::Item{std::nullopt, 1, 1, 0, "n1"}, scripted::Item{std::nullopt, 1, 1, 0, "n2"}};
    // Ids 1 and 2 come twice: "a2" and "b2" take over the places of "a" and "b". The two records
    // without an id share the key "null-1-1-0", so they collapse into one with the later value,
    // "n2".
    paging::dedupe(list, paging::catalogueKey<scripted::Item>);
    EXPECT_EQ(names(list), (QStringList{"a2", "b2", "c", "n2"}));
}

// Notifications per reply, for the two rule sets the holders use.
TEST(PagedLoad, NotificationsAndLoadMorePerReplyKind) {
    struct Case {
        const char *what;
        paging::Rules rules;
        scripted::Page reply;
        int notifications;
        bool loadMoreAfter;
    };
    // The load-more flag starts raised in each case. Section rules lower it on all three replies,
    // view-all rules only on the one with records.
    const Case cases[] = {
        {"section rules, 200 with records", kSectionRules, page(200, {item(1, "a")}), 3, false},
        {"section rules, 200 empty", kSectionRules, page(200, {}), 3, false},
        {"section rules, 404", kSectionRules, page(404, {item(1, "a")}), 2, false},
        {"view-all rules, 200 with records", kViewAllRules, page(200, {item(1, "a")}), 3, false},
        {"view-all rules, 200 empty", kViewAllRules, page(200, {}), 2, true},
        {"view-all rules, 404", kViewAllRules, page(404, {}), 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ListHolder holder(c.rules);
        // Raised before the spy is attached, so the count covers just the signals of the load
        // itself.
        holder.setLoadMore(true);
        QSignalSpy spy(&holder, &Holder::changed);
        Started load(holder.load(2));
        // The flag must be up as soon as the load has started, before a reply exists.
        EXPECT_TRUE(holder.loading);
        nextRequest()->answer(c.reply);
        // Answering resumes the load on the spot, so its outcome can be checked without running an
        // event loop.
        ASSERT_TRUE(load.done());
        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_EQ(holder.loadMore(), c.loadMoreAfter);
        EXPECT_FALSE(holder.loading);
        // The reply is held whatever its status, even when its records are not taken.
        EXPECT_EQ(holder.held.status, c.reply.status);
    }
}

TEST(PagedLoad, OtherStatusKeepsPagingAndList) {
    ListHolder holder(kSectionRules);
    Started first(holder.load(1));
    nextRequest()->answer(page(200, {item(1, "a")}, 1, true));
    Started second(holder.load(2));
    // This reply carries a record, page 2 and no further pages; its 404 status must keep all three
    // from reaching the holder.
    nextRequest()->answer(page(404, {item(2, "b")}, 2, false));
    EXPECT_EQ(holder.currentPage(), 1);
    EXPECT_EQ(holder.morePage(), true);
    EXPECT_EQ(names(holder.list), QStringList{"a"});
}

TEST(PagedLoad, FailureLowersFlagsNotifiesOnceAndPassesOn) {
    ListHolder holder(kSectionRules);
    Started first(holder.load(1));
    nextRequest()->answer(page(200, {item(1, "a")}));
    holder.setLoadMore(true);
    QSignalSpy spy(&holder, &Holder::changed);
    Started second(holder.load(2));
    nextRequest()->fail(std::make_exception_ptr(core::TransportError(QStringLiteral("down"))));
    ASSERT_TRUE(second.failed());
    EXPECT_THROW(std::rethrow_exception(second.outcome->error), core::TransportError);
    // Both flags go down, but listeners are told once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(holder.loading);
    EXPECT_FALSE(holder.loadMore());
    // The 200 of the first page is no longer held after the failure, while its rows remain in the
    // list.
    EXPECT_FALSE(holder.held.status.has_value());
    EXPECT_EQ(names(holder.list), QStringList{"a"});
}

TEST(PagedLoad, PageTwoOfASupersededListIsDropped) {
    ListHolder holder(kSectionRules);
    Started first(holder.load(1));
    nextRequest()->answer(page(200, {item(1, "old tab")}, 1, true));
    Started oldPage2(holder.load(2));
    auto oldPage2Reply = nextRequest();
    // A new first page outdates the page 2 still in flight. Under the section rules it also
    // empties the list right away, so the old tab's row is gone before either reply arrives.
    Started newPage1(holder.load(1));  // another tab selected
    auto newPage1Reply = nextRequest();

    QSignalSpy spy(&holder, &Holder::changed);
    // Matching the page number alone would not do: this is a valid 200 reply, and taking it would
    // put the old tab's rows into the new tab.
    oldPage2Reply->answer(page(200, {item(2, "old tab p2")}, 2, false));
    EXPECT_TRUE(oldPage2.done());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(holder.list.isEmpty());
    EXPECT_TRUE(holder.loading);  // the new tab's page is still on its way

    newPage1Reply->answer(page(200, {item(7, "new tab")}, 1, true));
    EXPECT_EQ(names(holder.list), QStringList{"new tab"});
    EXPECT_EQ(holder.currentPage(), 1);
    EXPECT_EQ(holder.morePage(), true);
    EXPECT_FALSE(holder.loading);
}

TEST(PagedLoad, ASupersededFirstPageArrivingLastIsDropped) {
    ListHolder holder(kSectionRules);
    Started tabA(holder.load(1));
    auto replyA = nextRequest();
    Started tabB(holder.load(1));
    auto replyB = nextRequest();
    replyB->answer(page(200, {item(2, "B")}));
    // The reply to the earlier request arrives last; it must be judged by when its load began, or
    // "A" would end up in the list of tab B.
    replyA->answer(page(200, {item(1, "A")}));
    EXPECT_EQ(names(holder.list), QStringList{"B"});
}

TEST(PagedLoad, AStaleFailureChangesNothingButStillReachesItsCaller) {
    ListHolder holder(kSectionRules);
    Started tabA(holder.load(1));
    auto replyA = nextRequest();
    Started tabB(holder.load(1));
    auto replyB = nextRequest();
    QSignalSpy spy(&holder, &Holder::changed);
    // The caller of the outdated load still gets its error, but listeners hear nothing and the
    // loading flag stays up for tab B.
    replyA->fail(std::make_exception_ptr(core::TransportError(QStringLiteral("down"))));
    EXPECT_TRUE(tabA.failed());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(holder.loading);
    replyB->answer(page(200, {item(2, "B")}));
    EXPECT_FALSE(holder.loading);
}

TEST(PagedLoad, AClearSupersedesWhatIsInFlight) {
    ListHolder holder(kViewAllRules);
    Started load(holder.load(1));
    auto reply = nextRequest();
    // No newer load follows here, so the clear alone has to outdate the request; the good reply
    // below must then leave the list empty.
    holder.clearList();
    reply->answer(page(200, {item(1, "a")}));
    EXPECT_TRUE(holder.list.isEmpty());
}

TEST(PagedLoad, FirstPageWithoutClearingMergesIntoHeldRows) {
    ListHolder holder(kViewAllRules);
    Started p1(holder.load(1));
    nextRequest()->answer(page(200, {item(1, "a"), item(2, "b"), item(3, "c")}));
    Started again(holder.load(1));
    // Id 2 is already held, so "b2" replaces "b" in place, and the unknown id 4 is appended; "a"
    // and "c" stay although this first page lacks them.
    nextRequest()->answer(page(200, {item(2, "b2"), item(4, "d")}));
    EXPECT_EQ(names(holder.list), (QStringList{"a", "b2", "c", "d"}));
}
