#include <QSignalSpy>

#include "core/errors.h"
#include "provider/holders.h"
#include "provider/mysubscribedplanprovider.h"
#include "provider/paymentprovider.h"
#include "provider/purchaselistprovider.h"
#include "provider/rentstoreprovider.h"
#include "provider/subhistoryprovider.h"
#include "provider/subscriptionprovider.h"
#include "support.h"
#include "utils/sharedpre.h"

using namespace holdertest;

namespace {

// The flags are optional because an absent flag and a 0 lead to different results in the split.
subscriptionmodel::Result plan(qint64 id, std::optional<qint64> isBuy, std::optional<qint64> isActive) {
    subscriptionmodel::Result p;
    p.id = id;
    p.isBuy = isBuy;
    p.isActivePlan = isActive;
    return p;
}

// A plan without an id shows up as -1 instead of vanishing, so the comparison still notices it.
QList<qint64> ids(const QList<subscriptionmodel::Result> &plans) {
    QList<qint64> out;
    for (const auto &p : plans) out << p.id.value_or(-1);
    return out;
}

class SubscriptionHolders : public HolderTest {};

}  // namespace

TEST(PlanSplit, CurrentIsFirstActiveUpcomingAreBoughtInactive) {
    struct Case {
        const char *what;
        QList<subscriptionmodel::Result> plans;
        qint64 current;  // -1: the empty plan
        QList<qint64> upcoming;
    };
    // In the second case plans 1 and 2 are both active: 1 comes first and becomes current, 2 is
    // bought but active and so lands in neither list, and 3 is bought and inactive, hence
    // upcoming. Upcoming needs an explicit 0, which is why plan 5 with no active flag is left out.
    const Case cases[] = {
        {"none active", {plan(1, 1, 0), plan(2, 0, 0), plan(3, 1, 0)}, -1, {1, 3}},
        {"two active: the first", {plan(1, 0, 1), plan(2, 1, 1), plan(3, 1, 0)}, 1, {3}},
        {"active and bought is current only", {plan(4, 1, 1)}, 4, {}},
        {"absent active flag is neither", {plan(5, 1, std::nullopt)}, -1, {}},
        {"no plans", {}, -1, {}},
    };
    for (const Case &c : cases) {
        SubscriptionModel reply;
        reply.status = 200;
        reply.message = QStringLiteral("Packages");
        reply.result = c.plans;
        const auto [current, upcoming] = MySubscribedPlanProvider::splitPlans(reply);
        // The current side holds exactly one entry even when no plan is active; it is then a plan
        // without an id, which reads as -1 below.
        ASSERT_EQ(current.result.size(), 1) << c.what;
        EXPECT_EQ(current.result.first().id.value_or(-1), c.current) << c.what;
        EXPECT_EQ(ids(upcoming.result), c.upcoming) << c.what;
        // Only the plans are carried over: the reply's status 200 and message must not reappear on
        // either half.
        EXPECT_FALSE(current.status || current.message || upcoming.status || upcoming.message) << c.what;
    }
}

TEST_F(SubscriptionHolders, MyPlanSplitsTheViewersPlansFromTheBackend) {
    MySubscribedPlanProvider *holder = Holders::mySubscribedPlan();
    QSignalSpy spy(holder, &Holder::changed);
    ASSERT_FALSE(run(holder->getMyPlan()));
    EXPECT_EQ(lastBody("get_package"), Json::parse(R"({"user_id":"1","device_id":"dev-1"})"));
    // The demo viewer holds plan 2 and has bought plan 3 to follow it.
    EXPECT_EQ(ids(holder->currentPlan().result), QList<qint64>{2});
    EXPECT_EQ(ids(holder->upcomingPlan().result), QList<qint64>{3});
    EXPECT_FALSE(holder->loading());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SubscriptionHolders, FailedPlanLoadsLowerTheirFlagAndKeepWhatWasHeld) {
    SubscriptionProvider *plans = Holders::subscription();
    MySubscribedPlanProvider *mine = Holders::mySubscribedPlan();
    ASSERT_FALSE(run(plans->getPackages()));
    ASSERT_FALSE(run(mine->getMyPlan()));
    ASSERT_EQ(plans->subscriptionModel().result.size(), 3);

    // This fault has no limit on its use, so it meets both loads below.
    server().setFault("get_package", standin::Fault::Http500);
    QSignalSpy spy(plans, &Holder::changed);
    EXPECT_TRUE(failsWith<core::TransportError>(plans->getPackages()));
    EXPECT_TRUE(failsWith<core::TransportError>(mine->getMyPlan()));
    EXPECT_FALSE(plans->loading());
    EXPECT_FALSE(mine->loading());
    // The spy watches the packages holder alone; its failed load still notifies once, so a view
    // can drop its spinner.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(plans->subscriptionModel().result.size(), 3);
    EXPECT_EQ(ids(mine->currentPlan().result), QList<qint64>{2});
}

TEST_F(SubscriptionHolders, TransactionsWithoutIdCollapseAndLoadMoreIsNotKept) {
    SubHistoryProvider *holder = Holders::subHistory();
    // The first two entries have no id and count as the same transaction. The later one replaces
    // the earlier, so three entries become two, with Standard in first place and Premium after it.
    answerOnce("get_transaction_list", Json::parse(R"({"status":200,"message":"Transactions",
        "result":[{"description":"Basic"},{"description":"Standard"},{"id":4,"description":"Premium"}],
        "total_rows":3,"total_page":1,"current_page":1,"more_page":false})"));
    ASSERT_FALSE(run(holder->getSubscriptionList(1)));
    ASSERT_EQ(holder->historyDataList().size(), 2);
    EXPECT_EQ(holder->historyDataList().at(0).description, QStringLiteral("Standard"));
    EXPECT_EQ(lastBody("get_transaction_list")["page_no"], 1);

    QSignalSpy spy(holder, &Holder::changed);
    // The setter notifies, but the value passed is not stored.
    holder->setLoadMore(true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(holder->loadMore());
    EXPECT_FALSE(holder->totalRows());
}

TEST_F(SubscriptionHolders, RentStoreTabsStayTwoAndTheFirstLoadSendsTheTypeAsGiven) {
    RentStoreProvider *holder = Holders::rentStore();
    holder->getSectionType();
    // The second call shows that the tabs are rebuilt, not appended, which would give four.
    holder->getSectionType();
    ASSERT_EQ(holder->sectionTypeList().size(), 2);
    EXPECT_EQ(holder->sectionTypeList().at(0), (typemodel::Result{1, QStringLiteral("Video"), 1, 0}));
    EXPECT_EQ(holder->sectionTypeList().at(1), (typemodel::Result{2, QStringLiteral("Show"), 2, 0}));

    // The type is a Json value and goes out unconverted: the string "1" stays a string here, and
    // the number 2 stays a number below.
    ASSERT_FALSE(run(holder->getRentContentList(Json("1"), 1)));
    EXPECT_EQ(lastBody("rent_content_list"),
              Json::parse(R"({"user_id":"1","device_id":"dev-1","type":"1","page_no":1})"));
    EXPECT_FALSE(holder->rentDataList().isEmpty());
    EXPECT_EQ(holder->currentPage(), 1);
    ASSERT_FALSE(run(holder->getRentContentList(Json(2), 1)));
    EXPECT_EQ(lastBody("rent_content_list")["type"], 2);
}

TEST_F(SubscriptionHolders, RentStorePageOneWithAnotherStatusLeavesTheListEmpty) {
    RentStoreProvider *holder = Holders::rentStore();
    ASSERT_FALSE(run(holder->getRentContentList(Json("1"), 1)));
    // Remembered from a good load, to compare after the refused one.
    const auto paging = std::tuple(holder->currentPage(), holder->totalPage(), holder->totalRows());
    server().setFault("rent_content_list", standin::Fault::Status400Envelope);
    // A status 400 envelope is a finished call, not an error. Asking for page one empties the old
    // list, and since no new titles are taken it stays empty, while the paging numbers remain
    // those of the earlier load.
    ASSERT_FALSE(run(holder->getRentContentList(Json("1"), 1)));
    EXPECT_TRUE(holder->rentDataList().isEmpty());
    EXPECT_EQ(std::tuple(holder->currentPage(), holder->totalPage(), holder->totalRows()), paging);
    EXPECT_EQ(holder->rentModel().status, 400);
}

TEST_F(SubscriptionHolders, ATabChosenWhileTheOldTabLoadsShowsOnlyTheNewTab) {
    RentStoreProvider *holder = Holders::rentStore();
    server().setFault("rent_content_list", standin::Fault::delay(400).onlyTimes(1));
    auto videos = holder->getRentContentList(Json("1"), 1);  // still on its way
    // The first request must have reached the server before the second is sent, or the one-time
    // delay could hold back the wrong tab.
    ASSERT_TRUE(waitUntil([] { return requests("rent_content_list") == 1; }));
    // Clearing comes before raising the flag: the clear drops the load on its way and lowers that
    // load's flags, so the reverse order would lose the placeholder.
    holder->clearOldData();
    holder->setRentLoading();
    holder->setSelectedTab(1);
    ASSERT_FALSE(run(holder->getRentContentList(Json(2), 1)));
    // The old tab's reply arrives after the new list is in place and must be ignored.
    ASSERT_FALSE(run(std::move(videos)));
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(holder->rentDataList().isEmpty());
    for (const auto &title : holder->rentDataList()) EXPECT_EQ(title.videoType, 2);
    EXPECT_FALSE(holder->loading());
}

TEST_F(SubscriptionHolders, PurchaseListClearKeepsTheList) {
    PurchaselistProvider *holder = Holders::purchaselist();
    ASSERT_FALSE(run(holder->getUserRentVideoList(1)));
    ASSERT_EQ(holder->rentList().size(), 1);
    // The clear forgets the reply and the page number but leaves the collected titles.
    holder->clearProvider();
    EXPECT_EQ(holder->rentList().size(), 1);
    EXPECT_FALSE(holder->currentPage());
    EXPECT_FALSE(holder->rentModel().status);
}

TEST_F(SubscriptionHolders, PayParamsAreHeldAndSavedAndClearKeepsTheCoupon) {
    PaymentProvider *holder = Holders::payment();
    // A coupon is applied first so that the clear at the end has one to leave in place.
    ASSERT_FALSE(run(holder->applyPackageCouponCode(QStringLiteral("WELCOME10"), QStringLiteral("2"))));
    ASSERT_EQ(holder->couponModel().status, 200);
    holder->setCurrentPayParams(QStringLiteral("USD"), QStringLiteral("2"), QStringLiteral("Standard"),
                                QStringLiteral("Package"), QStringLiteral("order-1"), QStringLiteral("4.99"),
                                QStringLiteral("price_plan_2"), QString(), QString());
    EXPECT_EQ(holder->finalAmount(), QStringLiteral("4.99"));
    // A fresh SharedPre reads the values back, which shows they were saved and not merely held by
    // the provider.
    EXPECT_EQ(SharedPre().read(QStringLiteral("price")), QStringLiteral("4.99"));
    EXPECT_EQ(SharedPre().read(QStringLiteral("paymentId")), QStringLiteral("order-1"));

    // The payment id is dereferenced, so the pay params must be set before this call. It goes out
    // as transaction_id, and the coupon code as unique_id.
    ASSERT_FALSE(run(holder->addTransaction(QStringLiteral("2"), Json("Standard"), holder->finalAmount(),
                                            *holder->paymentId(), QStringLiteral("WELCOME10"))));
    EXPECT_EQ(lastBody("add_transaction"), Json::parse(R"({"user_id":"1","package_id":"2","description":"Standard",
        "price":"4.99","transaction_id":"order-1","unique_id":"WELCOME10"})"));
    EXPECT_EQ(holder->successModel().status, 200);

    holder->clearProvider();
    EXPECT_EQ(holder->finalAmount(), QString());
    EXPECT_FALSE(holder->paymentId());
    EXPECT_FALSE(holder->successModel().status);
    EXPECT_EQ(holder->couponModel().status, 200);
}
