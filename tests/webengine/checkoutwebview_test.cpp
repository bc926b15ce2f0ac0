// Checkouts paid, cancelled and lured in a real web view, on the stand-in's hosted checkout pages.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QtTest/QTest>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/stubpages.h"
#include "core/record.h"
#include "core/task.h"
#include "navigation/navigationutils.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "subscription/allpaymentstate.h"
#include "subscription/paymentwebviewstate.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace {

using RecJson = rec::Json;

void saveShot(QQuickView &view, const char *name) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    if (dir.isEmpty()) return;
    QTest::qWait(300);
    view.grabWindow().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Runs the whole client window against a local server, with a plain page under the checkout as its
// opener. The helpers find the page on top, click in it and read back what the server recorded.
class CheckoutWebView : public ::testing::Test {
protected:
    // The order matters: the server's address exists once it has started, the client reads its
    // configuration again after the variable is set, and the navigator is reset and filled after
    // the main window has loaded.
    void SetUp() override {
        ASSERT_NE(server.start(0), 0);
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server.apiRoot()));
        DioClient::instance().reloadConfiguration();
        Constant::userID = QString::number(standin::Server::kFreeUserId);
        Constant::deviceId = QStringLiteral("dev-web");
        Constant::currency = QStringLiteral("USD");
        Constant::currencySymbol = QStringLiteral("$");
        Utils::storeServerSetting(QStringLiteral("coupon_status"), QStringLiteral("1"));
        Holders::reset();
        Messenger::instance().clear();
        ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
        nav.reset();
        PageRegistry::instance().registerPage(
            QStringLiteral("Caller"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
        nav.pushPage(QStringLiteral("Caller"));
        // Kept as the opener: the rental test starts its checkout from this page.
        caller = nav.currentPage();
    }
    // These objects live as long as the process, so pages, overlay, messages and provider state
    // would otherwise leak into the next test.
    void TearDown() override {
        nav.reset();
        LoadingOverlay::instance().hide();
        Messenger::instance().clear();
        Holders::reset();
        Utils::setUserId();
    }

    AllPaymentState *checkout() const {
        AllPaymentState *state = nullptr;
        // The page on top is looked up again at each turn, because the checkout opens and loads
        // its options while the wait runs the event loop.
        testsupport::waitUntil([&] {
            QQuickItem *page = nav.currentPage();
            state = page && page->objectName() == "allPayment" ? page->findChild<AllPaymentState *>() : nullptr;
            return state && !state->optionsLoading();
        });
        return state;
    }
    // The payment web view on top once the hosted checkout page has loaded in it.
    QObject *hostedPage(const char *gateway) const {
        QObject *view = nullptr;
        const bool shown = testsupport::waitUntil(
            [&] {
                QQuickItem *page = nav.currentPage();
                view = page && page->objectName() == "paymentWebView" ? page->findChild<QObject *>("paymentWeb") : nullptr;
                // Title and loading flag are checked together, so neither a blank view nor a
                // half-loaded checkout counts as ready for a click.
                return view && view->property("title").toString() == "Checkout" && !view->property("loading").toBool();
            },
            90000);
        // An ASSERT cannot be used in a function that returns a value, so a timeout is noted here
        // and the caller stops on the null result.
        EXPECT_TRUE(shown) << gateway;
        return shown ? view : nullptr;
    }
    // A click on a gateway's button, as the viewer gives it.
    static QQuickItem *itemNamed(QQuickItem *item, const QString &name) {
        // Searches depth first through the visual children, which also include items a Repeater
        // made. A null item is returned as it is, so a missing page simply gives null.
        if (!item || item->objectName() == name) return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = itemNamed(child, name)) return found;
        return nullptr;
    }
    // Clicks at the button's centre with a real mouse event, so the button must be visible and in
    // place first. A failed ASSERT leaves just this helper, and the test then stops at its check
    // of the hosted page.
    void choose(const char *gateway) {
        QQuickItem *button = nullptr;
        testsupport::waitUntil([&] {
            button = itemNamed(nav.currentPage(), QStringLiteral("gateway_") + QLatin1String(gateway));
            return button && button->isVisible();
        });
        ASSERT_NE(button, nullptr) << gateway;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, centre.toPoint());
    }
    // The id is pasted into a quoted script string, so it must not contain a quote. The empty
    // QJSValue fills the callback argument, as no result is needed.
    static void click(QObject *view, const char *id) {
        QMetaObject::invokeMethod(view, "runJavaScript",
                                  Q_ARG(QString, QStringLiteral("document.getElementById('%1').click()").arg(id)),
                                  Q_ARG(QJSValue, QJSValue()));
    }
    // Reads one list of the test user from the server's own state, not from what the client
    // believes. An unknown user gives an empty array, so a size check fails cleanly.
    RecJson userState(const char *list) const {
        const RecJson state = RecJson::parse(server.stateJson());
        for (const RecJson &u : state["users"])
            if (u["id"] == standin::Server::kFreeUserId) return u[list];
        return RecJson::array();
    }

    // Declared before the window, so it is destroyed after it: a web view never outlives the
    // server it talks to.
    standin::Server server;
    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    QQuickItem *caller = nullptr;
};

// Follows one plan purchase from the coupon to the recorded transaction, with a detour to a
// misleading address half way.
TEST_F(CheckoutWebView, APlanPaidWithACouponOnTheHostedPageIsRecordedAndLeadsToTheMainFrame) {
    testsupport::StubPages stubs({QStringLiteral("Bottombar"), QStringLiteral("Subscription")});
    nav.pushPage("AllPayment", {{"payType", "Package"}, {"producerId", ""}, {"itemId", "1"}, {"price", "99"},
                                {"title", "Basic"}, {"typeId", ""}, {"videoType", ""}, {"subVideoType", ""},
                                {"productPackage", "basic_monthly"}});
    // Held weakly, since the page that owns the state may close during any of the waits.
    QPointer<AllPaymentState> state = checkout();
    ASSERT_NE(state, nullptr);
    // Read now because the checkout is gone by the time the recorded transaction is compared with
    // it.
    const QString orderId = state->orderId();
    state->couponSubmitted("WELCOME10");
    // WELCOME10 takes a tenth off: 99 becomes 89.1. A checkout that closes ends the wait at once,
    // and the next line names that as the cause.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state || state->finalAmount() == "89.1"; }));
    ASSERT_TRUE(state) << "the checkout closed while the coupon was checked";
    saveShot(window.view, "checkout_coupon");
    choose("stripe");

    // The page and its web view are held weakly: should the page close early, the test stops
    // instead of using what it freed.
    QPointer<QObject> view = hostedPage("stripe");
    ASSERT_NE(view, nullptr);
    saveShot(window.view, "checkout_hosted");
    // The gateway must be asked for the reduced amount, not for the plan's 99.
    EXPECT_EQ(server.lastRequest("create_stripe_checkout")->body, "amount=89.1&currency=USD&title=Basic");

    // A page whose address only mentions the success marker does not end the checkout.
    const QUrl checkoutUrl = view->property("url").toUrl();
    auto *paymentPage = nav.currentPage()->findChild<PaymentWebViewState *>();
    ASSERT_NE(paymentPage, nullptr);
    QPointer<WebViewBridge> web = paymentPage->web();
    ASSERT_NE(web, nullptr);
    // The address holds "payment-success" twice, as the start of a longer path segment and as a
    // query value, but never as a whole segment.
    web->load(QUrl(checkoutUrl.toString() + "/payment-success-not?next=payment-success"));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !view || !web || (view->property("url").toString().contains("payment-success-not") && !web->loading()); },
        60000));
    ASSERT_TRUE(view && web) << "the payment page closed before the lure had loaded";
    // Gives a wrongly triggered close time to happen before the page is looked at.
    QTest::qWait(300);
    EXPECT_EQ(nav.currentPage()->objectName(), "paymentWebView");
    EXPECT_EQ(server.requestCount("add_transaction"), 0);

    // Checked again because the wait above ran the event loop, in which the page could have
    // closed.
    ASSERT_TRUE(web) << "the payment page closed on a lure";
    web->load(checkoutUrl);
    view = hostedPage("stripe");
    ASSERT_NE(view, nullptr);
    click(view, "pay");
    ASSERT_TRUE(testsupport::waitUntil([&] { return stubs.openedNames().contains("Bottombar"); }, 90000));
    const auto recorded = server.lastRequest("add_transaction");
    ASSERT_TRUE(recorded.has_value());
    // Both sides are parsed, so the order of the keys does not matter, while the ids and the price
    // must still be strings.
    EXPECT_EQ(RecJson::parse(recorded->body),
              RecJson::parse(QStringLiteral(R"({"user_id":"2","package_id":"1","description":"Basic","price":"89.1",
                                             "transaction_id":"%1","unique_id":"WELCOME10"})")
                              .arg(orderId)
                              .toStdString()));
    EXPECT_EQ(server.requestCount("get_profile"), 1);
    EXPECT_EQ(Holders::bottombar()->bottomNavIndex(), 0);
    // The opener, the checkout and the payment page are all gone, and just the main frame is left.
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_EQ(userState("subscriptions").size(), 1u);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

TEST_F(CheckoutWebView, ARentalCancelledRecordsNothingAndPaidReturnsTrueToItsOpener) {
    testsupport::StubPages stubs({QStringLiteral("Bottombar")});
    // The outer optional tells whether the opener has been answered at all, the QVariant what the
    // answer was. It is shared so that the coroutine still has valid memory to write to if the
    // test returns early.
    auto result = std::make_shared<std::optional<QVariant>>();
    // The context and result are passed as parameters and not captured: parameters are kept in the
    // coroutine's frame, while captures would die with the temporary lambda at its first
    // suspension.
    core::spawn(
        [](QObject *context, std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
            *out = co_await Utils::paymentForRent(context, QString(), "1", "124", "rent_3", "0", "1", "Video 3", "1",
                                                  "3");
        }(caller, result),
        "test");
    QPointer<AllPaymentState> state = checkout();
    ASSERT_NE(state, nullptr);

    choose("paypal");
    QPointer<QObject> view = hostedPage("paypal");
    ASSERT_NE(view, nullptr);
    click(view, "cancel");
    // After a cancel the checkout has to be on top again and no longer busy, or the second choice
    // of a gateway below could come too early.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !state || (nav.currentPage()->objectName() == "allPayment" && !state->busy()); }, 60000));
    ASSERT_TRUE(state) << "the checkout closed on a cancel";
    EXPECT_EQ(server.requestCount("add_rent_transaction"), 0);
    // The opener is still waiting: a cancelled payment leaves the checkout open and gives no
    // answer yet.
    EXPECT_FALSE(result->has_value());

    choose("paypal");
    view = hostedPage("paypal");
    ASSERT_NE(view, nullptr);
    click(view, "pay");
    // Both events are awaited together, so the test does not depend on which comes first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return result->has_value() && stubs.openedNames().contains("Bottombar"); }, 90000));
    EXPECT_EQ(**result, QVariant(true));
    // Each attempt asks for a checkout of its own, so two were created, but only the paid one led
    // to a rental.
    EXPECT_EQ(server.requestCount("create_paypal_checkout"), 2);
    EXPECT_EQ(server.requestCount("add_rent_transaction"), 1);
    EXPECT_EQ(userState("rentals").size(), 1u);
    EXPECT_EQ(nav.depth(), 2) << "the rented title's page opens over a new main frame";
}

}  // namespace
