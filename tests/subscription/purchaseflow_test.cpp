// A viewer without a plan buys one end to end against the stand-in: the plans page, the
// contact-data sheet and, straight on from it, the checkout (here a stand-in page that records the
// purchase as the checkout does), then the current-plan page and the history show the new plan.
#include <gtest/gtest.h>

#include "core/task.h"
#include "navigation/dataupdatedialog.h"
#include "navigation/navigationutils.h"
#include "planssupport.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "provider/profileprovider.h"
#include "subscription/mysubscribedplanstate.h"
#include "subscription/subscriptionhistorystate.h"
#include "subscription/subscriptionstate.h"
#include "utils/sharedpre.h"

using namespace planstest;

namespace {
// What a paid checkout ends with: the transaction recorded, the profile refreshed and the main
// page as the only route.
QCoro::Task<> completeCheckout(QVariantMap args) {
    co_await Holders::payment()->addTransaction(args.value("itemId").toString(), rec::Json("Basic plan"),
                                                args.value("price").toString(), QStringLiteral("txn-e2e-1"), QString());
    co_await Holders::profile()->getProfile(nullptr);
    co_await Navigator::instance().pushAndRemoveUntil(QStringLiteral("Bottombar"));
}
}  // namespace

TEST_F(PlansTest, AViewerWithoutAPlanBuysOneAndSeesItAsCurrent) {
    signInAs(2);
    SharedPre prefs;
    prefs.save(QStringLiteral("userfullname"), QStringLiteral("Free Viewer"));
    prefs.save(QStringLiteral("useremail"), QStringLiteral("free@velmora.example"));
    prefs.save(QStringLiteral("usermobile"), QStringLiteral("null"));

    core::spawn(Utils::openSubscription(nav.currentPage()), "test plans");
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Subscription"; }));
    auto *plans = stateOf<SubscriptionState>(nav.currentPage());
    ASSERT_NE(plans, nullptr);
    ASSERT_TRUE(waitUntil([&] { return plans->view() == "plans"; }));

    stubs->onOpen = [](const RouteInfo &route) {
        if (route.name == "AllPayment") core::spawn(completeCheckout(route.arguments), "test checkout");
    };
    plans->choosePlan(0);
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "DataUpdateDialog"; }));
    auto *sheet = nav.currentPage()->findChild<DataUpdateDialogState *>();
    ASSERT_NE(sheet, nullptr);
    sheet->setProperty("mobile", QStringLiteral("+15550101"));
    // The sheet's submit goes on to the checkout of the plan chosen.
    sheet->submit();
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Bottombar" && nav.depth() == 1; }));
    EXPECT_EQ(SharedPre().read(QStringLiteral("usermobile")), QStringLiteral("+15550101"));
    EXPECT_EQ(server().requestCount("add_transaction"), 1);

    core::spawn(Utils::openSubscription(nav.currentPage()), "test my plan");
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "MySubscribedPlan"; }));
    auto *myPlan = stateOf<MySubscribedPlanState>(nav.currentPage());
    ASSERT_NE(myPlan, nullptr);
    ASSERT_TRUE(waitUntil([&] { return myPlan->view() == "plan"; }));
    EXPECT_EQ(myPlan->currentPlan().value("name").toString(), "Basic");
    EXPECT_EQ(myPlan->topTitleText(), "Monthly pack activated through");
    ASSERT_TRUE(waitUntil([&] { return myPlan->validity().startsWith("Valid until "); }));

    nav.pushPage(QStringLiteral("SubscriptionHistory"), {{"pageType", "history"}, {"prevPage", ""}, {"reqData", ""}});
    auto *history = stateOf<SubscriptionHistoryState>(nav.currentPage());
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(waitUntil([&] { return history->view() == "list"; }));
    ASSERT_EQ(history->cards().size(), 1);
    EXPECT_EQ(history->cards()[0].toMap().value("name").toString(), "Basic");
    EXPECT_EQ(history->cards()[0].toMap().value("status").toString(), "current");
}
