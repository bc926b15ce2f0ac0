// Whole purchase journeys against the stand-in, judged by what the backend ends up holding: a
// checkout the gateway took money for is recorded exactly once, however the viewer moves around
// it, and one that was never paid is never recorded.
#include <gtest/gtest.h>

#include <functional>

#include <QScopeGuard>
#include <QtTest/QSignalSpy>

#include "checkoutsupport.h"
#include "core/clock.h"
#include "core/record.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "subscription/allpaymentstate.h"
#include "subscription/unrecordedpayments.h"
#include "utils/constant.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/sharedpre.h"
#include "common/waitingpayment.h"

namespace {

using checkouttest::lastBody;
using checkouttest::server;
using checkouttest::settle;
using checkouttest::waitUntil;
using Json = rec::Json;

Json subscriptionsOfFreeViewer() {
    const Json state = Json::parse(server().stateJson());
    for (const Json &u : state["users"])
        if (u["id"] == standin::Server::kFreeUserId) return u["subscriptions"];
    return Json::array();
}

class PaymentJourney : public checkouttest::CheckoutTest {
protected:
    // Leaves the checkout by the app bar's back arrow, as a viewer does.
    void leaveByAppBar() {
        // The arrow is found by its object name and its clicked signal is invoked, so the page's
        // own handler decides whether to leave. A failed ASSERT here returns from this helper
        // only; the calling journey runs on.
        QQuickItem *back = nav.currentPage()->findChild<QQuickItem *>("appBarBack");
        ASSERT_NE(back, nullptr);
        QMetaObject::invokeMethod(back, "clicked");
    }
};

TEST_F(PaymentJourney, EachPaidCheckoutIsRecordedOnceAndNoUnpaidOneEver) {
    // Each journey is handed an open checkout and plays the viewer's moves; paid tells the loop
    // below whether the backend must then hold one subscription or none. An ASSERT that fails
    // inside a journey ends only that lambda, so the loop's checks still run after it.
    const struct {
        const char *name;
        std::function<void(AllPaymentState *)> journey;
        bool paid;
    } journeys[] = {
        {"pay",
         [this](AllPaymentState *state) {
             // The web view's result is set before openPayment, because the stub page has to know
             // what to close with once the checkout opens it. True stands for a paid checkout,
             // false for one given up.
             stubs->closeWith("PaymentWebView", true);
             state->openPayment("paypal");
             ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Bottombar"; }));
         },
         true},
        {"pay, recording fails, leave, reopen",
         [this](AllPaymentState *state) {
             // Only the first post fails: the checkout's own recording meets the error, and the
             // one made after reopening gets through.
             server().setFault("add_transaction", standin::Fault(standin::Fault::Http500).onlyTimes(1));
             stubs->closeWith("PaymentWebView", true);
             state->openPayment("stripe");
             // Both conditions are needed: the payment must be known as unrecorded and the failed
             // post must be over, so that the back arrow acts on a checkout at rest.
             ASSERT_TRUE(waitUntil([&] { return state->unrecorded() && !state->busy(); }));
             // The first leave warns and stays; the second leaves with the payment kept.
             leaveByAppBar();
             settle();
             // The same state object, not merely another checkout page, shows that the first press
             // left the page where it was.
             ASSERT_EQ(currentCheckout(), state);
             EXPECT_EQ(Messenger::instance().snackBar().value("message"), "payment_kept_on_leave");
             leaveByAppBar();
             ASSERT_TRUE(waitUntil([&] { return currentCheckout() == nullptr; }));
             // The payment is kept under its pay type and item id. The reopening below passes the
             // same pair, "Package" and "1", which is how the new checkout finds it.
             EXPECT_TRUE(UnrecordedPayments::instance().forPurchase("Package", "1").has_value());
             // No openPayment follows this push: the reopened checkout has to record the kept
             // payment and go on to Bottombar by itself.
             nav.pushPage("AllPayment", {{"payType", "Package"}, {"itemId", "1"}, {"price", "99"},
                                            {"title", "Basic"}});
             ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Bottombar"; }));
             // The two gateways are added together so that a second checkout at either one would
             // show. A total of 1 means reopening recorded the old payment instead of charging
             // again.
             EXPECT_EQ(server().requestCount("create_paypal_checkout") +
                           server().requestCount("create_stripe_checkout"),
                       1);
         },
         true},
        {"cancel",
         [this](AllPaymentState *state) {
             stubs->closeWith("PaymentWebView", false);
             state->openPayment("paypal");
             // Not being busy could already hold before the web view opens, so its name among the
             // opened pages is waited for as well.
             ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("PaymentWebView") && !state->busy(); }));
             settle();
             // A cancelled checkout leaves no saved payment id behind that a later visit to the
             // success page could pick up.
             EXPECT_FALSE(SharedPre().read("paymentId").has_value());
         },
         false},
        {"leave unpaid, then the success address",
         [this](AllPaymentState *) {
             // With nothing paid, one press is enough to leave; the warning on the first press
             // belongs to an unrecorded payment.
             leaveByAppBar();
             ASSERT_TRUE(waitUntil([&] { return currentCheckout() == nullptr; }));
             nav.pushPage("SuccessPage");
             ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Bottombar"; }));
         },
         false},
    };
    for (const auto &j : journeys) {
        // Every journey starts from an empty backend, no kept payments and a fresh page stack. A
        // payment left over from the journey before would be for the same plan, and the next
        // checkout would take it up by itself.
        server().reset();
        SharedPre().remove("unrecordedPayments");
        nav.reset();
        nav.pushPage("Caller");
        AllPaymentState *state = openPlanCheckout();
        ASSERT_NE(state, nullptr) << j.name;
        // Read before the journey runs, since the journey may close the checkout and take its
        // state with it.
        const QString orderId = state->orderId();
        j.journey(state);
        // The extra wait gives a late second post time to arrive, so that the count below would
        // catch a double recording.
        settle(200);
        const Json subscriptions = subscriptionsOfFreeViewer();
        ASSERT_EQ(subscriptions.size(), j.paid ? 1u : 0u) << j.name;
        // The recorded transaction must carry the order id the checkout had from the start, also
        // when a reopened page did the recording.
        if (j.paid) EXPECT_EQ(subscriptions[0]["transaction_id"], orderId.toStdString()) << j.name;
        EXPECT_TRUE(UnrecordedPayments::instance().all().isEmpty()) << j.name;
        server().clearFaults();
    }
}

TEST_F(PaymentJourney, OnlyAnAppliedCouponGoesWithThePurchase) {
    // The amount tells the cases apart: the plan costs 99, and WELCOME10 takes off a tenth, 9.9,
    // which leaves 89.1.
    const struct {
        const char *name;
        std::function<void(AllPaymentState *)> coupon;
        const char *amount;
    } cases[] = {
        {"refused",
         [](AllPaymentState *state) {
             state->couponSubmitted("NOSUCHCODE");
             // The request count reaches 1 while the answer may still be on its way, so the
             // loading flag has to drop too before the payment starts.
             ASSERT_TRUE(waitUntil([&] { return server().requestCount("apply_coupon") == 1 &&
                                                !Holders::payment()->couponLoading(); }));
         },
         "99"},
        {"typed, never applied", [](AllPaymentState *state) { state->couponEdited("WELCOME10"); }, "99"},
        {"applied, then another typed",
         [](AllPaymentState *state) {
             state->couponSubmitted("WELCOME10");
             ASSERT_TRUE(waitUntil([&] { return state->couponApplied(); }));
             // Typing over an applied coupon changes only the field. The purchase keeps the code
             // that was applied and its lower price.
             state->couponEdited("OTHER");
         },
         "89.1"},
    };
    for (const auto &c : cases) {
        server().reset();
        nav.reset();
        nav.pushPage("Caller");
        AllPaymentState *state = openPlanCheckout();
        ASSERT_NE(state, nullptr) << c.name;
        c.coupon(state);
        stubs->closeWith("PaymentWebView", true);
        state->openPayment("stripe");
        ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Bottombar"; })) << c.name;
        const Json body = lastBody("add_transaction");
        EXPECT_EQ(body["price"], c.amount) << c.name;
        // The conversion to std::string compares the characters, not the pointers. At full price
        // the unique_id field must be missing altogether, not just empty.
        if (std::string(c.amount) == "99") EXPECT_FALSE(body.contains("unique_id")) << c.name;
        else EXPECT_EQ(body["unique_id"], "WELCOME10") << c.name;
    }
}

TEST_F(PaymentJourney, AKeptPaymentIsRecordedAtTheNextStartOnlyForTheViewerWhoPaid) {
    UnrecordedPayment kept =
        testsupport::keepWaitingPlanPayment(QString::number(standin::Server::kFreeUserId),
                                            QStringLiteral("1"), QStringLiteral("Basic"),
                                            QStringLiteral("1317416161377777"), QStringLiteral("paypal"),
                                            QStringLiteral("99"));

    // A viewer other than the payer is signed in, so retryAll has to pass the kept payment over
    // without a single post.
    Constant::userID = QStringLiteral("999");
    core::runTask(UnrecordedPayments::instance().retryAll());
    EXPECT_EQ(server().requestCount("add_transaction"), 0);

    Constant::userID = kept.userId;
    core::runTask(UnrecordedPayments::instance().retryAll());
    // The second run finds nothing kept any more, so the subscription count stays at 1.
    core::runTask(UnrecordedPayments::instance().retryAll());
    ASSERT_EQ(subscriptionsOfFreeViewer().size(), 1u);
    EXPECT_EQ(lastBody("add_transaction")["transaction_id"], "1317416161377777");
    EXPECT_TRUE(UnrecordedPayments::instance().all().isEmpty());
}

// A checkout that shows its payment as not recorded hears of a later try that recorded it: it goes
// on as after its own recording, and never posts that order again.
TEST_F(PaymentJourney, ACheckoutGoesOnWhenALaterTryRecordsItsPayment) {
    nav.pushPage("Caller");
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    server().setFault("add_transaction", standin::Fault(standin::Fault::Http500).onlyTimes(1));
    stubs->closeWith("PaymentWebView", true);
    state->openPayment("stripe");
    ASSERT_TRUE(waitUntil([&] { return state->unrecorded() && !state->busy(); }));

    // The retry runs outside the checkout page, which is still open and showing its payment as
    // unrecorded; the page has to learn of the success and move on.
    core::runTask(UnrecordedPayments::instance().retryAll());
    ASSERT_TRUE(waitUntil([&] { return nav.current().name == "Bottombar"; }));
    EXPECT_EQ(Messenger::instance().snackBar().value("message").toString(), "payment_recorded");
    settle(200);
    // Two posts in all: the checkout's own, which failed, and the retry's. A third would mean that
    // the checkout posted the order again after hearing it was recorded.
    EXPECT_EQ(server().requestCount("add_transaction"), 2);
    EXPECT_EQ(subscriptionsOfFreeViewer().size(), 1u);
}

// A kept payment whose backend gave no answer is tried again on the app clock, without the viewer,
// until the backend takes it; the pages on show hear which purchase was recorded, and no try
// follows once it is.
TEST_F(PaymentJourney, AKeptPaymentIsTriedAgainOnTheClockUntilTheBackendTakesIt) {
    core::ManualClock clock;
    // Installed before the payment is kept, so that its retries are timed on this clock. The guard
    // is declared after the clock and therefore runs first, also when an ASSERT returns early;
    // otherwise the application would be left with a pointer to a destroyed local.
    core::Clock::install(&clock);
    const auto restore = qScopeGuard([] { core::Clock::install(nullptr); });
    server().setFault("add_transaction", standin::Fault::Http500);
    UnrecordedPayments &payments = UnrecordedPayments::instance();
    QSignalSpy recorded(&payments, &UnrecordedPayments::keptPaymentRecorded);
    // settled counts every finished try, failed ones included, while keptPaymentRecorded comes
    // only with a success.
    QSignalSpy tried(&payments, &UnrecordedPayments::settled);
    const UnrecordedPayment kept = testsupport::keepWaitingPlanPayment(
        QString::number(standin::Server::kFreeUserId), QStringLiteral("1"), QStringLiteral("Basic"),
        QStringLiteral("1317416161388888"), QStringLiteral("stripe"), QStringLiteral("99"));

    clock.advance(UnrecordedPayments::kRetryEvery);
    ASSERT_TRUE(waitUntil([&] { return tried.count() == 1; }));
    EXPECT_EQ(server().requestCount("add_transaction"), 1);
    // One second short of the next period: the count must stay at 1, which shows that the wait
    // starts afresh after a failed try.
    clock.advance(UnrecordedPayments::kRetryEvery - std::chrono::seconds(1));
    settle(200);
    EXPECT_EQ(server().requestCount("add_transaction"), 1);

    server().clearFaults();
    // This second completes the period, and with the fault gone the due try succeeds.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return payments.all().isEmpty(); }));
    ASSERT_EQ(recorded.count(), 1);
    EXPECT_EQ(recorded.first().value(0).toString(), kept.orderId);
    EXPECT_EQ(recorded.first().value(1).toString(), QStringLiteral("Package"));
    EXPECT_EQ(recorded.first().value(2).toString(), QStringLiteral("1"));
    ASSERT_EQ(subscriptionsOfFreeViewer().size(), 1u);
    // Three more periods bring no further post. The total stays at 2, one failed try and one that
    // was taken.
    clock.advance(UnrecordedPayments::kRetryEvery * 3);
    settle(200);
    EXPECT_EQ(server().requestCount("add_transaction"), 2);
}

}  // namespace
