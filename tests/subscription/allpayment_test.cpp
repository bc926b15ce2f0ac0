// The checkout page against the stand-in: start, gateways, the free path, coupons, recording and
// where the page leads afterwards. The payment web view is a stub page here that closes with the
// outcome a test picks.
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <chrono>
#include <QtTest/QTest>

#include "checkoutsupport.h"
#include "common/textgeometry.h"
#include "core/clock.h"
#include "core/record.h"
#include "core/task.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/showdetailsprovider.h"
#include "provider/videodetailsprovider.h"
#include "subscription/allpaymentstate.h"
#include "subscription/cashpaymentdialogstate.h"
#include "subscription/unrecordedpayments.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "navigation/navigationutils.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"
#include "common/waitingpayment.h"

namespace {

using checkouttest::lastBody;
using checkouttest::server;
using checkouttest::settle;
using checkouttest::waitUntil;
using Json = rec::Json;

// Reads the server's stored state, not the requests it received, so a test can tell a purchase
// that took effect from one that was merely posted. An unknown user gives an empty array.
Json subscriptionsOf(int userId) {
    const Json state = Json::parse(server().stateJson());
    for (const Json &u : state["users"])
        if (u["id"] == userId) return u["subscriptions"];
    return Json::array();
}

Json rentalsOf(int userId) {
    const Json state = Json::parse(server().stateJson());
    for (const Json &u : state["users"])
        if (u["id"] == userId) return u["rentals"];
    return Json::array();
}

// The message as it was handed to the messenger, which may be a translation key such as
// "payment_recorded"; the text on screen is a separate thing.
QString snackBarMessage() { return Messenger::instance().snackBar().value("message").toString(); }

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class AllPaymentTest : public checkouttest::CheckoutTest {};

TEST_F(AllPaymentTest, StartSavesThePaymentWithANewOrderIdAndOffersTheEnabledGatewaysInOrder) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->gateways(), (QStringList{"paypal", "stripe", "cash"}));
    EXPECT_FALSE(state->noPayment());
    EXPECT_TRUE(state->couponShown());
    EXPECT_EQ(state->finalAmount(), "99");
    // The last digits vary, so only the shape is checked: 1317, one digit from 0 to 8, 161613,
    // then one to seven digits. 1317316161399999, used further down, splits into 1317, 3, 161613
    // and 99999.
    EXPECT_TRUE(QRegularExpression("^1317[0-8]161613[0-9]{1,7}$").match(state->orderId()).hasMatch())
        << state->orderId().toStdString();
    const SharedPre pref;
    // The order id lives in the page state, the preferences and the payment holder, and the three
    // must agree.
    EXPECT_EQ(pref.read("paymentId"), state->orderId());
    EXPECT_EQ(pref.read("payType"), "Package");
    EXPECT_EQ(pref.read("price"), "99");
    EXPECT_EQ(pref.read("currency"), "USD");
    EXPECT_EQ(Holders::payment()->paymentId(), state->orderId());
}

TEST_F(AllPaymentTest, OptionsDecideTheGatewayArea) {
    // The visibility must be "1" for a gateway to show: "0", "yes" and a null entry all hide it.
    // An empty list does not by itself mean noPayment; that flag follows the status 400.
    const struct {
        const char *name;
        const char *reply;
        QStringList gateways;
        bool noPayment;
    } cases[] = {
        {"hidden gateways", R"({"status":200,"message":"","result":{"paypal":{"visibility":"0"},"stripe":null,"cash":{"visibility":"yes"}}})", {}, false},
        {"only stripe", R"({"status":200,"message":"","result":{"stripe":{"visibility":"1"}}})", {"stripe"}, false},
        {"status 400", R"({"status":400,"message":"No gateways","result":{}})", {}, true},
    };
    for (const auto &c : cases) {
        server().setFault("get_payment_option", standin::Fault::custom(200, c.reply));
        AllPaymentState *state = openPlanCheckout();
        ASSERT_NE(state, nullptr) << c.name;
        EXPECT_EQ(state->gateways(), c.gateways) << c.name;
        EXPECT_EQ(state->noPayment(), c.noPayment) << c.name;
        // The page is closed so that the next round opens a new one, which asks for the options
        // again and meets that round's reply.
        nav.pop();
        settle();
    }
}

TEST_F(AllPaymentTest, PlanBoughtWithACouponThroughAGatewayIsRecordedAndLeadsToTheMainFrame) {
    // Starts on another tab, so that the index 0 found at the end proves a reset.
    Holders::bottombar()->setBottomNavIndex(3);
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    const QString orderId = state->orderId();
    state->couponEdited("WELCOME10");
    state->applyPressed();
    // WELCOME10 takes a tenth off: 99 becomes 89.1, written without a trailing zero.
    ASSERT_TRUE(waitUntil([&] { return state->finalAmount() == "89.1"; }));
    // A plan's coupon goes out as type "1" with the package id. A rental's is type "2" and names
    // the video and its price instead, as the rental test below shows.
    EXPECT_EQ(lastBody("apply_coupon"),
              Json::parse(R"({"user_id":"2","apply_coupon_type":"1","unique_id":"WELCOME10","package_id":"1"})"));
    EXPECT_TRUE(state->couponApplied());

    // The outcome is picked before the payment starts, so it is ready when the stub page opens.
    stubs->closeWith("PaymentWebView", true);
    state->openPayment("stripe");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    EXPECT_EQ(server().lastRequest("create_stripe_checkout")->body, "amount=89.1&currency=USD&title=Basic");
    const auto webView = stubs->opened.at(stubs->openedNames().indexOf("PaymentWebView"));
    EXPECT_EQ(webView.name, "PaymentWebView");
    EXPECT_EQ(webView.args.value("successMarker"), "payment-success");
    EXPECT_EQ(webView.args.value("cancelMarker"), "payment-cancel");
    EXPECT_TRUE(webView.args.value("url").toString().contains("/checkout/stripe/cs_"));
    // The record carries the discounted price, the coupon as unique_id, and as transaction_id the
    // order id that the page had from its start, read before anything was paid.
    EXPECT_EQ(lastBody("add_transaction"),
              Json::parse(QStringLiteral(R"({"user_id":"2","package_id":"1","description":"Basic","price":"89.1",
                                             "transaction_id":"%1","unique_id":"WELCOME10"})")
                              .arg(orderId)
                              .toStdString()));
    EXPECT_EQ(server().requestCount("get_profile"), 1);
    EXPECT_EQ(Holders::bottombar()->bottomNavIndex(), 0);
    // A depth of 1 shows that the main frame replaced the checkout and the page beneath it instead
    // of being pushed on top of them.
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(nav.current().name, "Bottombar");
    EXPECT_EQ(subscriptionsOf(2).size(), 1u);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

// A checkout left open over the switch to the kids profile applies no coupon and starts no
// payment, through any gateway; the viewer is told the parent's profile is needed.
TEST_F(AllPaymentTest, ACheckoutLeftOpenOverTheSwitchToTheKidsProfileStartsNothing) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    // Drops the requests made while the page opened, so that whatever the journal holds later came
    // from the presses below.
    server().clearJournal();
    Messenger::instance().clear();
    // Switched after the page is open: the checkout was started under the parent's profile, and
    // the check has to happen at the press.
    Constant::userIsKid = true;
    state->couponEdited("WELCOME10");
    state->applyPressed();
    for (const char *gateway : {"stripe", "paypal", "cash"}) state->openPayment(gateway);
    // There is no event to wait for when nothing should happen, so the test gives a wrong request
    // 300 ms to show up.
    settle(300);
    for (const auto &request : server().journal()) ADD_FAILURE() << "asked for " << request.path;
    EXPECT_FALSE(stubs->openedNames().contains("PaymentWebView"));
    EXPECT_FALSE(stubs->openedNames().contains("CashPaymentDialog"));
    EXPECT_EQ(Messenger::instance().toast().value("message").toString(), "Needs the parent's profile");
    // The flag is static and outlives the page, so it is put back for the tests that follow.
    Constant::userIsKid = false;
}

TEST_F(AllPaymentTest, AFreePlanIsRecordedAtOnceWithoutAGateway) {
    AllPaymentState *state = openPlanCheckout("0");
    ASSERT_NE(state, nullptr);
    state->openPayment("paypal");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    EXPECT_EQ(server().requestCount("create_paypal_checkout"), 0);
    EXPECT_FALSE(stubs->openedNames().contains("PaymentWebView"));
    const Json body = lastBody("add_transaction");
    EXPECT_EQ(body["price"], "0");
    // Without a coupon the field is left out altogether, not sent empty.
    EXPECT_FALSE(body.contains("unique_id"));
}

TEST_F(AllPaymentTest, ACouponThatLeavesNothingStillGoesToTheGateway) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    state->couponSubmitted("FREEPLAN");
    // The coupon brings the amount to "0.0", yet a checkout is still created with amount=0.0.
    // Compare the test above, where a plan priced "0" skips the gateway.
    ASSERT_TRUE(waitUntil([&] { return state->finalAmount() == "0.0"; }));
    stubs->closeWith("PaymentWebView", false);
    state->openPayment("paypal");
    // The page being open is not enough: the checkout stays busy until the outcome has been dealt
    // with.
    ASSERT_TRUE(waitUntil([&] { return !state->busy() && stubs->openedNames().contains("PaymentWebView"); }));
    EXPECT_EQ(server().lastRequest("create_paypal_checkout")->body, "amount=0.0&currency=USD&title=Basic");
}

TEST_F(AllPaymentTest, ACancelledOrLeftCheckoutRecordsNothingAndTheNextAttemptKeepsTheOrderId) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    const QString orderId = state->orderId();
    // False stands for a payment the viewer cancelled; the invalid QVariant is what a page gives
    // when it is left without a result. Both must end the same way.
    for (const QVariant &outcome : {QVariant(false), QVariant()}) {
        stubs->closeWith("PaymentWebView", outcome);
        state->openPayment("paypal");
        ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
        settle();
    }
    EXPECT_EQ(server().requestCount("create_paypal_checkout"), 2);
    EXPECT_EQ(server().requestCount("add_transaction"), 0);
    // The order id survives both attempts, so a later payment from this page would still be
    // recorded under it.
    EXPECT_EQ(state->orderId(), orderId);
    EXPECT_EQ(currentCheckout(), state);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

TEST_F(AllPaymentTest, ASecondTapWhileTheCheckoutIsCreatedStartsNothing) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    // The slow reply holds the first checkout open for 300 ms, so the further taps fall while it
    // is being created.
    server().setFault("create_stripe_checkout", standin::Fault::delay(300));
    stubs->closeWith("PaymentWebView", false);
    state->openPayment("stripe");
    // Busy is already set when openPayment() returns, before the event loop runs again. This is
    // what closes the gap between two quick taps.
    EXPECT_TRUE(state->busy());
    state->openPayment("stripe");
    state->openPayment("paypal");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("PaymentWebView") && !state->busy(); }));
    // Longer than the delayed reply, so a second checkout started by mistake would have reached
    // the server by the time the requests are counted.
    settle(400);
    EXPECT_EQ(server().requestCount("create_stripe_checkout"), 1);
    EXPECT_EQ(server().requestCount("create_paypal_checkout"), 0);
    EXPECT_EQ(stubs->openedNames().count("PaymentWebView"), 1);
}

TEST_F(AllPaymentTest, ACheckoutWithoutAnAddressSaysSoAndOpensNothing) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    // A null address, a missing one and one with plain http all count as no address, and the text
    // names the gateway that was asked.
    const struct {
        const char *gateway;
        const char *reply;
        const char *text;
    } cases[] = {
        {"paypal", R"({"url":null})", "Unable to create PayPal payment"},
        {"stripe", R"({})", "Unable to create Stripe payment"},
        {"stripe", R"({"url":"http://pay.example.com/c/1"})", "Unable to create Stripe payment"},
    };
    for (const auto &c : cases) {
        // The last two cases expect the same text, so a message left from the round before would
        // hide a missing one.
        Messenger::instance().clear();
        server().setFault(std::string("create_") + c.gateway + "_checkout", standin::Fault::custom(200, c.reply));
        state->openPayment(c.gateway);
        ASSERT_TRUE(waitUntil([&] { return !state->busy(); }));
        EXPECT_EQ(snackBarMessage(), c.text) << c.reply;
    }
    EXPECT_FALSE(stubs->openedNames().contains("PaymentWebView"));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

TEST_F(AllPaymentTest, APaidButUnrecordedPlanIsRecordedAgainUnderTheSameOrderIdNeverPaidTwice) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    const QString orderId = state->orderId();
    server().setFault("add_transaction", standin::Fault(standin::Fault::Http500).onlyTimes(1));
    stubs->closeWith("PaymentWebView", true);
    state->openPayment("paypal");
    // The gateway reported success but the server did not take the record. The page then reports
    // unrecorded() while isPaid() stays false.
    ASSERT_TRUE(waitUntil([&] { return state->unrecorded() && !state->busy(); }));
    EXPECT_EQ(snackBarMessage(), "payment_not_recorded");
    EXPECT_FALSE(state->isPaid());
    EXPECT_FALSE(LoadingOverlay::instance().isShown());

    // No second payment can start, and the amount is settled.
    state->openPayment("stripe");
    state->couponSubmitted("WELCOME10");
    settle(200);
    EXPECT_EQ(server().requestCount("create_stripe_checkout"), 0);
    EXPECT_EQ(server().requestCount("apply_coupon"), 0);

    state->retryRecording();
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    const auto posts = server().requests("add_transaction");
    ASSERT_EQ(posts.size(), 2u);
    // The retry must repeat the first post exactly, order id included, so that both speak of one
    // and the same purchase.
    EXPECT_EQ(posts[0].body, posts[1].body);
    EXPECT_EQ(Json::parse(posts[1].body)["transaction_id"], orderId.toStdString());
    const Json subscriptions = subscriptionsOf(2);
    // Two posts, one subscription.
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions[0]["transaction_id"], Json::parse(posts[0].body)["transaction_id"]);
}

TEST_F(AllPaymentTest, AStatusOtherThan200KeepsThePageAndShowsTheServersMessage) {
    AllPaymentState *state = openPlanCheckout("0");
    ASSERT_NE(state, nullptr);
    // The HTTP status is 200 and the refusal is in the body. The server answered, so its own
    // message is shown, unlike the HTTP 500 above, which gives "payment_not_recorded".
    server().setFault("add_transaction",
                      standin::Fault::custom(200, R"({"status":400,"message":"Package not found"})").onlyTimes(1));
    state->openPayment("stripe");
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("add_transaction") == 1 && !state->busy(); }));
    EXPECT_EQ(Messenger::instance().snackBar().value("kind"), "info");
    EXPECT_EQ(snackBarMessage(), "Package not found");
    EXPECT_FALSE(state->unrecorded());  // nothing was paid: the viewer may try again
    EXPECT_EQ(currentCheckout(), state);
}

TEST_F(AllPaymentTest, ARentalReturnsTrueToItsOpenerAndLandsOnTheRentedTitleOverTheMainFrame) {
    // The outer optional tells whether the opener has resumed at all, the QVariant inside it with
    // what result. Shared ownership keeps the slot alive for the coroutine even if an ASSERT ends
    // the test first.
    auto result = std::make_shared<std::optional<QVariant>>();
    // The lambda takes its data as parameters, not captures. Parameters are copied into the
    // coroutine's frame, while captures live in the temporary lambda object, which is gone after
    // this statement although the coroutine may still be suspended.
    core::spawn(
        [](QObject *context, std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
            *out = co_await Utils::paymentForRent(context, QString(), "1", "124", "rent_3", "0", "1", "Video 3", "1",
                                                  "3");
        }(caller, result),
        "test");
    AllPaymentState *state = waitReady();
    ASSERT_NE(state, nullptr);
    state->couponSubmitted("HALFRENT");
    // HALFRENT halves the rental price: 124 becomes 62.0.
    ASSERT_TRUE(waitUntil([&] { return state->finalAmount() == "62.0"; }));
    EXPECT_EQ(lastBody("apply_coupon"), Json::parse(R"({"user_id":"2","apply_coupon_type":"2","unique_id":"HALFRENT",
                                                        "video_id":"3","type_id":"1","video_type":"1","price":"124"})"));
    const QString orderId = state->orderId();
    stubs->closeWith("PaymentWebView", true);
    state->openPayment("paypal");
    // Both are awaited because they are separate outcomes: the opener gets its result, and the
    // rented title's page opens.
    ASSERT_TRUE(waitUntil([&] { return result->has_value() && stubs->openedNames().contains("ContentVideoDetails"); }));
    EXPECT_EQ(**result, QVariant(true));
    // The same title as in the call above, now with the reduced price, the order id and the
    // coupon.
    EXPECT_EQ(lastBody("add_rent_transaction"),
              Json::parse(QStringLiteral(R"({"user_id":"2","producer_id":"1","video_id":"3","price":"62.0","type_id":"1",
                                             "sub_video_type":"0","video_type":"1","transaction_id":"%1",
                                             "description":"Video 3","unique_id":"HALFRENT"})")
                              .arg(orderId)
                              .toStdString()));
    EXPECT_EQ(rentalsOf(2).size(), 1u);
    // The rented title's page, over a main frame built anew.
    EXPECT_EQ(stubs->openedNames().mid(stubs->openedNames().indexOf("Bottombar")),
              (QStringList{"Bottombar", "ContentVideoDetails"}));
    EXPECT_EQ(stubs->opened.last().args.value("videoId").toLongLong(), 3);
    EXPECT_EQ(stubs->opened.last().args.value("videoType").toLongLong(), 1);
    // The main frame and the title's page are all that is left; the caller and the checkout are
    // gone from the stack.
    EXPECT_EQ(nav.depth(), 2);
}

TEST_F(AllPaymentTest, ARentalPaidEarlierIsRecordedOnTheNextRentAndTheViewerIsToldSo) {
    // Describes the same user and title as the rent call below, as if an earlier payment had gone
    // through but its record had not. The match is what lets the kept payment be used.
    UnrecordedPayment paid;
    paid.userId = QString::number(standin::Server::kFreeUserId);
    paid.payType = "Rent";
    paid.producerId = "1";
    paid.itemId = "3";
    paid.title = QStringLiteral("Video 3");
    paid.typeId = "1";
    paid.videoType = "1";
    paid.subVideoType = "0";
    paid.orderId = "1317316161399999";
    paid.gateway = "paypal";
    paid.amount = "124";
    UnrecordedPayments::instance().keep(paid);
    core::spawn(
        [](QObject *context) -> QCoro::Task<> {
            co_await Utils::paymentForRent(context, QString(), "1", "124", "rent_3", "0", "1", "Video 3", "1", "3");
        }(caller),
        "test");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("ContentVideoDetails"); }));
    // The kept order id is recorded, not a new one, and no payment page opens, so the viewer does
    // not pay twice.
    EXPECT_EQ(lastBody("add_rent_transaction")["transaction_id"], "1317316161399999");
    EXPECT_EQ(rentalsOf(2).size(), 1u);
    EXPECT_FALSE(stubs->openedNames().contains("PaymentWebView"));
    EXPECT_EQ(Messenger::instance().snackBar().value("kind"), "success");
    EXPECT_EQ(snackBarMessage(), "payment_recorded");
    QQuickItem *bar = window.find("snackBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // The messenger holds the key, the bar shows its translation; checking both covers the way
    // from one to the other.
    EXPECT_EQ(window.find("snackBarText")->property("shownText").toString(), "Payment recorded");
}

TEST_F(AllPaymentTest, TheKeptPaymentWarningStaysUntilTheViewerGoesBackAgain) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    // No limit on the number of times, so recording keeps failing and the payment stays unrecorded
    // throughout the test.
    server().setFault("add_transaction", standin::Fault(standin::Fault::Http500));
    stubs->closeWith("PaymentWebView", true);
    state->openPayment("paypal");
    ASSERT_TRUE(waitUntil([&] { return state->unrecorded() && !state->busy(); }));
    QQuickItem *bar = window.find("snackBar");
    ASSERT_NE(bar, nullptr);

    // Starts at the present reading of the running clock, so that installing it does not make time
    // jump for timers already set.
    core::ManualClock clock(core::Clock::instance().nowMs());
    core::Clock::install(&clock);
    window.view.requestActivate();
    // The first Escape warns and stays on the page; the second one, further down, leaves it.
    QTest::keyClick(&window.view, Qt::Key_Escape);
    EXPECT_EQ(snackBarMessage(), "payment_kept_on_leave");
    EXPECT_EQ(currentCheckout(), state);
    // Long after a plain snack bar would have gone, the viewer still reads why they stayed.
    clock.advance(std::chrono::seconds(30));
    settle();
    EXPECT_EQ(snackBarMessage(), "payment_kept_on_leave");
    EXPECT_TRUE(bar->isVisible());

    QTest::keyClick(&window.view, Qt::Key_Escape);
    const bool left = waitUntil([&] { return currentCheckout() == nullptr; });
    // The clock is a local object, so it is uninstalled before the ASSERT. A failed ASSERT returns
    // at once and would leave a pointer to a destroyed clock; this is why the result is kept in
    // `left` first.
    core::Clock::install(nullptr);
    ASSERT_TRUE(left);
    // Gone with the page it spoke of; the payment stays kept.
    EXPECT_FALSE(bar->isVisible());
    // The kept payment is looked up by what was bought, pay type and item id, so it can be found
    // without the page or its order id.
    EXPECT_TRUE(UnrecordedPayments::instance().forPurchase("Package", "1").has_value());
}

// The amount bar shows the amount exactly as it will be charged ("89.1" after a coupon, not the
// "89.10" of a price elsewhere) beside the price it replaces, both in the interface language's
// digits with the symbol left of the amount.
TEST_F(AllPaymentTest, TheAmountBarShowsTheAmountAsChargedInTheLanguagesDigits) {
    // The destructor switches back to English on every way out, including a failed ASSERT, so that
    // later tests do not run in Arabic.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    state->couponSubmitted("WELCOME10");
    ASSERT_TRUE(waitUntil([&] { return state->couponApplied(); }));
    ASSERT_EQ(state->finalAmount(), "89.1");
    settle();
    QQuickItem *page = nav.currentPage();
    QQuickItem *amount = testsupport::findItem(page, QStringLiteral("amountText"));
    QQuickItem *struck = testsupport::findItem(page, QStringLiteral("struckPrice"));
    ASSERT_TRUE(amount && struck);
    EXPECT_EQ(testsupport::shownTextOf(amount), "$89.1");
    EXPECT_EQ(testsupport::shownTextOf(struck), "$99");
    EXPECT_TRUE(struck->isVisible());

    Translations::instance().setLanguage(QStringLiteral("ar"));
    settle();
    // U+2066 and U+2069 enclose a left-to-right isolate. Without it, the surrounding right-to-left
    // text could move the symbol to the other side of the number.
    EXPECT_EQ(testsupport::shownTextOf(amount), u"\u2066$٨٩٫١\u2069"_qs);
    EXPECT_EQ(testsupport::shownTextOf(struck), u"\u2066$٩٩\u2069"_qs);
    // The string's order says nothing about where bidirectional text lands on screen, so the drawn
    // positions are compared too.
    EXPECT_TRUE(testsupport::drawnLeftOf(amount, QStringLiteral("$"), u"٨"_qs));
    // What is charged does not change with the language.
    EXPECT_EQ(state->finalAmount(), "89.1");
}

TEST_F(AllPaymentTest, CouponFailuresKeepTheAmountAndRemovalRestoresThePrice) {
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    // With no code entered, the button asks for one. Neither it nor submitting an empty code sends
    // a request.
    state->applyPressed();
    EXPECT_EQ(snackBarMessage(), "enter_coupon_code");
    state->couponSubmitted("");
    settle(100);
    EXPECT_EQ(server().requestCount("apply_coupon"), 0);

    state->couponSubmitted("HALFRENT");  // a rental coupon on a plan
    // The request count alone would be met before the reply is handled, so the holder's loading
    // flag is awaited as well.
    ASSERT_TRUE(waitUntil([&] { return server().requestCount("apply_coupon") == 1 && !Holders::payment()->couponLoading(); }));
    settle();
    EXPECT_EQ(state->finalAmount(), "99");
    // A refused code stays in the field while couponApplied() stays false; removeCoupon() below
    // clears the code along with the discount.
    EXPECT_EQ(state->strCouponCode(), "HALFRENT");
    EXPECT_FALSE(state->couponApplied());

    state->couponSubmitted("WELCOME10");
    ASSERT_TRUE(waitUntil([&] { return state->couponApplied(); }));
    Messenger::instance().clear();
    state->removeCoupon();
    EXPECT_EQ(state->finalAmount(), "99");
    EXPECT_TRUE(state->strCouponCode().isEmpty());
    EXPECT_FALSE(state->couponApplied());
    EXPECT_EQ(Messenger::instance().toast().value("message"), "Coupon removed");

    state->openPayment("stripe");  // back to the full price: no coupon goes with the payment
    // This is still in time: openPayment() has only begun, and the payment page opens after the
    // reply to the checkout request.
    stubs->closeWith("PaymentWebView", true);
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    EXPECT_FALSE(lastBody("add_transaction").contains("unique_id"));
    EXPECT_EQ(lastBody("add_transaction")["price"], "99");
}

TEST_F(AllPaymentTest, TheBackRequestClosesWithThePaidFlagAndTheAppBarBackWithNoResult) {
    // Each round has a result slot of its own, so the second cannot pass on what the first left.
    for (const bool appBar : {false, true}) {
        auto result = std::make_shared<std::optional<QVariant>>();
        core::spawn(
            [](std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
                *out = co_await Navigator::instance().push("AllPayment", {{"payType", "Package"}, {"itemId", "1"},
                                                                          {"price", "99"}, {"title", "Basic"}});
            }(result),
            "test");
        ASSERT_NE(waitReady(), nullptr);
        if (appBar) {
            QQuickItem *back = nav.currentPage()->findChild<QQuickItem *>("appBarBack");
            ASSERT_NE(back, nullptr);
            // Emits the button's signal directly, so the test does not depend on where the button
            // is drawn.
            QMetaObject::invokeMethod(back, "clicked");
        } else {
            EXPECT_FALSE(nav.requestBack());
        }
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); })) << appBar;
        // An invalid QVariant is not equal to QVariant(false), so the two ways back are told
        // apart: no result from the app bar, the unpaid flag from a back request.
        EXPECT_EQ(**result, appBar ? QVariant() : QVariant(false)) << appBar;
    }
}

TEST_F(AllPaymentTest, AResumedCheckoutRecordsOnlyAKeptPaymentOfItsOrderId) {
    // An order id that was never seen paid: a plain new checkout, nothing recorded.
    nav.pushPage("AllPayment", {{"payType", "Package"}, {"itemId", "2"}, {"price", "199"}, {"title", "Standard"},
                                {"resumeOrderId", "1317316161312345"}});
    AllPaymentState *fresh = waitReady();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gateways(), (QStringList{"paypal", "stripe", "cash"}));
    // An unknown order id is not taken over; the page makes a new one.
    EXPECT_NE(fresh->orderId(), "1317316161312345");
    settle(100);
    EXPECT_EQ(server().requestCount("add_transaction"), 0);

    // Now a payment is kept under the very order id that the first part tried in vain, so the same
    // page arguments lead to a different end.
    testsupport::keepWaitingPlanPayment(QString::number(standin::Server::kFreeUserId),
                                        QStringLiteral("2"), QStringLiteral("Standard"),
                                        QStringLiteral("1317316161312345"), QStringLiteral("stripe"),
                                        QStringLiteral("199"));
    nav.reset();
    nav.pushPage("Caller");
    nav.pushPage("AllPayment", {{"payType", "Package"}, {"itemId", "2"}, {"price", "199"}, {"title", "Standard"},
                                {"resumeOrderId", "1317316161312345"}});
    // openPayment() is never called here: opening the page with the order id of a kept payment is
    // enough to record it.
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    const Json body = lastBody("add_transaction");
    EXPECT_EQ(body["transaction_id"], "1317316161312345");
    EXPECT_EQ(body["price"], "199");
    EXPECT_EQ(body["package_id"], "2");
    // The count covers the whole test, so it also confirms that the first part posted nothing.
    EXPECT_EQ(server().requestCount("add_transaction"), 1);

    // An order id left in the holder by an earlier checkout starts nothing by itself.
    nav.reset();
    nav.pushPage("Caller");
    // Puts the order id 999 in the holder. The checkout opened next must replace it with its own,
    // and the count of posts must stay at 1.
    Holders::payment()->setCurrentPayParams("USD", "1", "Basic", "Package", "999", "99", "", "", "");
    AllPaymentState *state = openPlanCheckout();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(server().requestCount("add_transaction"), 1);
    EXPECT_NE(state->orderId(), "999");
}

TEST_F(AllPaymentTest, ACheckoutWithoutATitleSendsItsCashReceiptAsAPackage) {
    nav.pushPage("AllPayment", {{"payType", "Package"}, {"itemId", "1"}, {"price", "99"}});
    ASSERT_NE(waitReady(), nullptr);
    // A missing title is kept as no value, which is the state the cash dialog has to cope with
    // below.
    EXPECT_FALSE(Holders::payment()->itemTitle().has_value());
    QTemporaryDir dir;
    QFile receipt(dir.filePath("receipt.png"));
    ASSERT_TRUE(receipt.open(QIODevice::WriteOnly));
    receipt.write("PNG");
    // Closing writes the buffered bytes to disk, so the upload reads a complete file.
    receipt.close();
    CashPaymentDialogState dialog;
    EXPECT_TRUE(core::runTask(dialog.uploadCashProof(receipt.fileName())));
    EXPECT_EQ(server().lastRequest("upload_cash_payment")->part("type")->data, "Package");
}

// A rented video or show gets its new rights at once: the holder that held the title asks again on
// its next load instead of serving what it held, and the home rows load anew.
TEST_F(AllPaymentTest, ARecordedPurchaseMakesTheHeldTitleAndHomeRowsAskAgain) {
    struct Case {
        const char *name;
        // A function, not a pointer to the holder, so the holder is fetched when its case runs.
        DetailHolder *(*holder)();
        qint64 typeId, videoType, videoId;
        const char *price;
    };
    const Case cases[] = {
        {"a video", []() -> DetailHolder * { return Holders::videoDetails(); }, 1, 1, 3, "124"},
        {"a show", []() -> DetailHolder * { return Holders::showDetails(); }, 2, 2, 107, "199"},
    };
    // No held title, or one without a rentBuy value, counts as not rented.
    const auto rentedByTheViewer = [](DetailHolder *holder) {
        const auto &held = holder->contentDetailModel().result;
        return !held.isEmpty() && held.first().rentBuy.value_or(0) == 1;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DetailHolder *holder = c.holder();
        // The server's count runs on from one case to the next, so each case measures from its own
        // start.
        const int before = server().requestCount("content_detail");
        core::runTask(holder->getContentDetails(c.typeId, c.videoType, c.videoId, 0, false));
        core::runTask(holder->getContentDetails(c.typeId, c.videoType, c.videoId, 0, false));
        ASSERT_EQ(server().requestCount("content_detail"), before + 1);  // the held title serves the second
        ASSERT_FALSE(rentedByTheViewer(holder));
        // Fills the home rows first; finding them empty after the purchase would otherwise prove
        // nothing.
        core::runTask(Holders::sectionData()->getSectionList(Json("0"), "1", 1));
        ASSERT_FALSE(Holders::sectionData()->sectionList().isEmpty());

        // The case is passed by value and so copied into the coroutine's frame, for the same
        // reason as in the rental test: the frame may outlast this statement.
        core::spawn(
            [](QObject *context, Case c) -> QCoro::Task<> {
                co_await Utils::paymentForRent(context, QString(), "1", c.price,
                                               QStringLiteral("rent_%1").arg(c.videoId), "0",
                                               QString::number(c.typeId), "A title", QString::number(c.videoType),
                                               QString::number(c.videoId));
            }(caller, c),
            "test");
        AllPaymentState *state = waitReady();
        ASSERT_NE(state, nullptr);
        stubs->closeWith("PaymentWebView", true);
        state->openPayment("paypal");
        ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
        EXPECT_TRUE(Holders::sectionData()->sectionList().isEmpty());  // the new main frame loads them anew
        core::runTask(holder->getContentDetails(c.typeId, c.videoType, c.videoId, 0, false));
        // Asked again (the rented title's page, opened over the new main frame, asks too and may
        // still be loading): the held title does not serve it, and the rights arrive.
        EXPECT_GE(server().requestCount("content_detail"), before + 2);
        EXPECT_TRUE(waitUntil([&] { return rentedByTheViewer(holder); }));

        // The next case starts from its caller again.
        nav.reset();
        settle();
        // Without this, the next case's wait for "Bottombar" would be met at once by the entry
        // this case left.
        stubs->opened.clear();
        nav.pushPage(QStringLiteral("Caller"));
        // The reset removed the page that `caller` pointed to, and the next case hands `caller` to
        // its coroutine as the context.
        caller = nav.currentPage();
    }
}

}  // namespace
