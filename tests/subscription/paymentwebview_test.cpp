// The payment web view's reading of the hosted checkout, over a fake engine, and the return pages
// of a checkout paid or cancelled in the browser.
#include <gtest/gtest.h>

#include "checkoutsupport.h"
#include <functional>

#include "core/clock.h"
#include "core/record.h"
#include "provider/holders.h"
#include "provider/paymentprovider.h"
#include "subscription/paymentwebviewstate.h"
#include "subscription/unrecordedpayments.h"
#include "utils/messenger.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "webview/fakewebengine.h"
#include "common/waitingpayment.h"

namespace {

using checkouttest::lastBody;
using checkouttest::server;
using checkouttest::waitUntil;

// The attempt's own checkout address. The return addresses and several of the decoys are built by
// adding to it, so they differ from it only in what is added.
const QString kCheckout = QStringLiteral("https://pay.example.com/checkout/stripe/cs_abc");

// A web view whose checkout page has already loaded. The order of the members matters: the engine
// is built on the state's web object, so the state must be declared first, and it is destroyed
// last.
struct WebViewRig {
    PaymentWebViewState state;
    FakeWebEngine engine{*state.web()};
    WebViewRig() {
        // The address and both markers are set before start(), which opens the checkout. The
        // engine then plays the load of that page to its end, so a test's first follow() is the
        // viewer's next step.
        state.setUrl(kCheckout);
        state.setSuccessMarker("payment-success");
        state.setCancelMarker("payment-cancel");
        state.start();
        engine.start(QUrl(kCheckout));
        engine.finish();
    }
};

TEST(PaymentWebView, OpensTheCheckoutAndClosesWithTrueAsSoonAsTheSuccessAddressStartsLoading) {
    // The backend's hosted checkouts send the viewer back to the backend's own origin.
    qputenv("VELMORA_BACKEND_URL", "https://api.velmora.example/admin_panel/public/api/");
    for (const QString &success : {kCheckout + "/payment-success?session=cs_abc",
                                   QStringLiteral("https://api.velmora.example/payment-success?session=cs_abc")}) {
        // A closed view keeps its result, so each address needs a view of its own.
        WebViewRig rig;
        ASSERT_EQ(rig.engine.requested, QList<QUrl>{QUrl(kCheckout)});
        // follow() answers whether the view let the navigation go ahead. The success address is
        // let through, while the cancel address is stopped.
        ASSERT_TRUE(rig.engine.follow(QUrl(success))) << success.toStdString();
        // closedWith is empty as long as the view is open. It is filled here although finish() was
        // never called for the success page, so the start of the load is enough.
        ASSERT_TRUE(rig.state.closedWith().has_value()) << success.toStdString();
        EXPECT_EQ(*rig.state.closedWith(), QVariant(true)) << success.toStdString();
    }
}

TEST(PaymentWebView, AnAddressThatMerelyMentionsTheMarkerIsJustAnotherPage) {
    // One view goes through all the decoys in turn: after each it must still be open and not
    // confirming, ready to read the next address.
    WebViewRig rig;
    for (const QString &decoy : {kCheckout + "?next=payment-success", kCheckout + "/payment-success-x",
                                 QStringLiteral("https://evil.example.net/checkout/stripe/cs_abc/payment-success"),
                                 QStringLiteral("https://pay.example.com/decoy/payment-success")}) {
        ASSERT_TRUE(rig.engine.follow(QUrl(decoy))) << decoy.toStdString();
        rig.engine.finish();
        EXPECT_FALSE(rig.state.confirming()) << decoy.toStdString();
        EXPECT_FALSE(rig.state.closedWith().has_value()) << decoy.toStdString();
    }
}

TEST(PaymentWebView, CancelClosesWithFalseBeforeItsPageLoads) {
    WebViewRig rig;
    // False means that the view refused the navigation, so the cancel page never loads; the result
    // is there at once all the same.
    EXPECT_FALSE(rig.engine.follow(QUrl(kCheckout + "/payment-cancel")));
    ASSERT_TRUE(rig.state.closedWith().has_value());
    EXPECT_EQ(*rig.state.closedWith(), QVariant(false));
}

TEST(PaymentWebView, ASuccessReturnIsAPaymentWhateverBecomesOfItsPage) {
    // Once the gateway has sent the viewer to the success address the money is taken: whatever
    // becomes of that page's own load (failed, aborted, stopped, left for another address, or
    // never ending), the page has closed with true, and nothing later turns it into a loss.
    const struct {
        // Each case is something the engine may report after the success address has started to
        // load. The view has closed by then, and the result must still be true afterwards.
        const char *name;
        std::function<void(WebViewRig &)> after;
    } cases[] = {
        {"failed load", [](WebViewRig &rig) { rig.engine.finish(false, "connection reset"); }},
        {"aborted or stopped load", [](WebViewRig &rig) { rig.engine.finish(true); }},
        {"went elsewhere", [](WebViewRig &rig) { rig.engine.start(QUrl("https://pay.example.com/other")); }},
        {"cancel address afterwards", [](WebViewRig &rig) { rig.engine.follow(QUrl(kCheckout + "/payment-cancel")); }},
        {"never ends", [](WebViewRig &) {}},
    };
    for (const auto &c : cases) {
        // The messenger is shared by the whole process, so an older message is cleared first; the
        // empty snack bar checked below then speaks for this case alone.
        Messenger::instance().clear();
        WebViewRig rig;
        ASSERT_TRUE(rig.engine.follow(QUrl(kCheckout + "/payment-success")));
        c.after(rig);
        ASSERT_TRUE(rig.state.closedWith().has_value()) << c.name;
        EXPECT_EQ(*rig.state.closedWith(), QVariant(true)) << c.name;
        EXPECT_TRUE(Messenger::instance().snackBar().isEmpty()) << c.name;
    }
}

TEST(PaymentWebView, AnAddressThatIsNotSafeIsNeverOpened) {
    // Set up by hand because the rig would start with an https checkout and play its load. Here
    // the engine must receive no request at all.
    PaymentWebViewState state;
    FakeWebEngine engine(*state.web());
    state.setUrl("http://pay.example.com/checkout/stripe/cs_abc");
    state.start();
    EXPECT_TRUE(engine.requested.isEmpty());
    ASSERT_TRUE(state.closedWith().has_value());
    // The view has closed, but with an empty value. That differs from true for paid and false for
    // cancelled, and also from a closedWith that holds nothing because the view is still open.
    EXPECT_EQ(*state.closedWith(), QVariant());
}

class ReturnPagesTest : public checkouttest::CheckoutTest {};

TEST_F(ReturnPagesTest, TheSuccessPageRecordsOnlyAPaidCheckoutAndOnlyOnce) {
    // A checkout saved but never seen paid: the address alone records nothing.
    Utils::savePayParams("USD", "1", "Basic", "Package", "1317216161354321", "89.1", "basic_monthly", "", "");
    nav.pushPage("SuccessPage");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    EXPECT_EQ(server().requestCount("add_transaction"), 0);
    const SharedPre pref;
    // The saved checkout is used up by the visit even though nothing was recorded, so a later
    // visit can't come back to it.
    for (const QString &key : Utils::payParamKeys()) EXPECT_FALSE(pref.read(key).has_value()) << key.toStdString();

    // Another viewer's payment waiting on this installation is theirs to record, not this session's.
    testsupport::keepWaitingPlanPayment(QString::number(standin::Server::kDemoUserId), QStringLiteral("1"),
                                        std::nullopt, QStringLiteral("2427327272465432"), QStringLiteral("stripe"),
                                        QStringLiteral("89.1"));
    // The saved checkout carries the very order id of the other viewer's kept payment. A matching
    // order is therefore not enough: the payment must also belong to the viewer signed in.
    Utils::savePayParams("USD", "1", "Basic", "Package", "2427327272465432", "89.1", "basic_monthly", "", "");
    nav.reset();
    // The list of opened pages still holds Bottombar from the visit before, and without clearing
    // it the wait below would end at once.
    stubs->opened.clear();
    nav.pushPage("SuccessPage");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    EXPECT_EQ(server().requestCount("add_transaction"), 0);
    EXPECT_TRUE(UnrecordedPayments::instance().find("2427327272465432").has_value());
    // Dropped by hand, since this session will never record it and the later check expects no kept
    // payments at all.
    UnrecordedPayments::instance().forget("2427327272465432");

    // A checkout whose payment was seen and is still waiting to be recorded.
    testsupport::keepWaitingPlanPayment(QString::number(standin::Server::kFreeUserId),
                                        QStringLiteral("1"), QStringLiteral("Basic"),
                                        QStringLiteral("1317216161354321"), QStringLiteral("stripe"),
                                        QStringLiteral("89.1"), QStringLiteral("WELCOME10"));
    // This time the order id matches a payment kept for the signed-in viewer, so the success page
    // has something to resume.
    Utils::savePayParams("USD", "1", "Basic", "Package", "1317216161354321", "89.1", "basic_monthly", "", "");
    nav.reset();
    stubs->opened.clear();
    nav.pushPage("SuccessPage");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    // The success page records nothing itself: it opens the payment page, which posts the
    // transaction and then goes on to Bottombar.
    EXPECT_EQ(stubs->openedNames(), (QStringList{"SuccessPage", "AllPayment", "Bottombar"}));
    const rec::Json body = lastBody("add_transaction");
    EXPECT_EQ(body["transaction_id"], "1317216161354321");
    EXPECT_EQ(body["price"], "89.1");
    EXPECT_EQ(body["description"], "Basic");
    // The coupon can only come from the kept payment, as the checkout saved above was not given
    // one.
    EXPECT_EQ(body["unique_id"], "WELCOME10");
    for (const QString &key : Utils::payParamKeys()) EXPECT_FALSE(pref.read(key).has_value()) << key.toStdString();
    EXPECT_TRUE(UnrecordedPayments::instance().all().isEmpty());

    // A second visit finds nothing to record.
    stubs->opened.clear();
    nav.pushPage("SuccessPage");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Bottombar"); }));
    // Still the single post from the visit before: by now both the saved checkout and the kept
    // payment are gone.
    EXPECT_EQ(server().requestCount("add_transaction"), 1);
}

// A rental seen paid resumes, from the success page, the checkout of that rental: its own title
// and ids go to the payment page, and the rental is recorded for that title.
TEST_F(ReturnPagesTest, TheSuccessPageResumesARentalWithThatRentalsOwnIds) {
    // Filled in field by field, because a rental also needs the type id and video type that the
    // plan payments above leave out.
    UnrecordedPayment paid;
    paid.userId = QString::number(standin::Server::kFreeUserId);
    paid.payType = QStringLiteral("Rent");
    paid.itemId = QStringLiteral("33");
    paid.title = QStringLiteral("Captain Pebble");
    paid.typeId = QStringLiteral("4");
    paid.videoType = QStringLiteral("1");
    paid.orderId = QStringLiteral("1317216161399999");
    paid.gateway = QStringLiteral("stripe");
    paid.amount = QStringLiteral("74");
    UnrecordedPayments::instance().keep(paid);
    // The order id is the same as the kept payment's, which ties the two together. The last three
    // values are the product package, the type id and the video type.
    Utils::savePayParams("USD", "33", "Captain Pebble", "Rent", "1317216161399999", "74", "rent_pkg", "4", "1");
    nav.pushPage("SuccessPage");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("AllPayment"); }));
    // The arguments are taken from the list of opened pages, at the first opening of AllPayment,
    // because the payment page may already have moved on by the time they are read.
    const QVariantMap args = stubs->opened.at(stubs->openedNames().indexOf("AllPayment")).args;
    EXPECT_EQ(args.value("payType"), "Rent");
    EXPECT_EQ(args.value("itemId"), "33");
    EXPECT_EQ(args.value("title"), "Captain Pebble");
    EXPECT_EQ(args.value("price"), "74");
    EXPECT_EQ(args.value("typeId"), "4");
    EXPECT_EQ(args.value("videoType"), "1");
    // The product package was never set on the kept payment, so this value has to come from the
    // saved checkout.
    EXPECT_EQ(args.value("productPackage"), "rent_pkg");
    // The order id passed along tells the payment page to finish this order rather than begin a
    // new one.
    EXPECT_EQ(args.value("resumeOrderId"), "1317216161399999");
    // Recorded, and so no longer kept.
    ASSERT_TRUE(waitUntil([&] { return !UnrecordedPayments::instance().find("1317216161399999").has_value(); }));
    EXPECT_EQ(server().requestCount("add_rent_transaction"), 1);
    const rec::Json body = lastBody("add_rent_transaction");
    // The rental's item id is posted as video_id, and the order id as transaction_id.
    EXPECT_EQ(body["video_id"], "33");
    EXPECT_EQ(body["type_id"], "4");
    EXPECT_EQ(body["video_type"], "1");
    EXPECT_EQ(body["transaction_id"], "1317216161399999");
}

TEST_F(ReturnPagesTest, TheCancelPageForgetsTheCheckoutAndLeadsToThePlans) {
    Utils::savePayParams("USD", "1", "Basic", "Package", "1317216161354321", "99", "", "", "");
    // The checkout is held twice, in the saved preferences and in the payment holder. Both are
    // filled here so that the checks below can show that the cancel page empties both.
    Holders::payment()->setCurrentPayParams("USD", "1", "Basic", "Package", "1317216161354321", "99", "", "", "");
    nav.pushPage("CancelPage");
    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains("Subscription"); }));
    EXPECT_EQ(stubs->opened.last().args.value("pageType"), "subscription");
    EXPECT_EQ(nav.current().name, "Subscription");
    EXPECT_FALSE(Holders::payment()->paymentId().has_value());
    EXPECT_FALSE(SharedPre().read("paymentId").has_value());
    EXPECT_EQ(server().requestCount("add_transaction"), 0);
}

}  // namespace
