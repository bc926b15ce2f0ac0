// Which addresses end a hosted checkout, and the checkout's creation request.
#include <gtest/gtest.h>

#include "checkoutsupport.h"
#include "core/errors.h"
#include "core/task.h"
#include "subscription/allpaymentstate.h"
#include "subscription/gatewaycheckout.h"
#include "subscription/paymentreturn.h"
#include "webservice/dioclient.h"

namespace {

using Outcome = PaymentReturn::Outcome;

TEST(PaymentReturn, OnlyTheExactReturnAddressesOfTheBackendOrTheAttemptsOwnCheckoutCount) {
    // The arguments are the attempt's own checkout, the backend's API address and the two markers.
    // A return address is either the checkout with a marker as its next path segment, or the
    // marker directly under the backend's origin; the API address's own path plays no part, so a
    // marker below it gives None.
    const PaymentReturn returns(QUrl("https://pay.example.com/checkout/stripe/cs_abc"),
                                QUrl("https://api.velmora.example/admin_panel/public/api/"), "payment-success",
                                "payment-cancel");
    // A trailing slash, the case of the host, the default port 443, a query and a fragment make no
    // difference. Scheme, any other port, user details, the rest of the path and the case of the
    // marker do. For example, ":443" still matches the checkout but ":8443" does not.
    const struct {
        const char *address;
        Outcome outcome;
    } cases[] = {
        {"https://pay.example.com/checkout/stripe/cs_abc/payment-success", Outcome::Success},
        {"https://pay.example.com/checkout/stripe/cs_abc/payment-success/", Outcome::Success},
        {"https://PAY.example.com:443/checkout/stripe/cs_abc/payment-success?session=1#top", Outcome::Success},
        {"https://pay.example.com/checkout/stripe/cs_abc/payment-cancel", Outcome::Cancel},
        // A hosted checkout that returns the viewer to the backend's own origin.
        {"https://api.velmora.example/payment-success?session_id=cs_abc", Outcome::Success},
        {"https://api.velmora.example/payment-cancel", Outcome::Cancel},
        {"https://api.velmora.example/admin_panel/public/api/x/payment-success", Outcome::None},
        {"https://api.velmora.example.evil.net/payment-success", Outcome::None},
        {"http://api.velmora.example/payment-success", Outcome::None},
        {"https://pay.example.com/checkout/stripe/cs_abc", Outcome::None},
        // Decoys that merely mention a marker.
        {"https://pay.example.com/checkout/stripe/cs_abc?next=payment-success", Outcome::None},
        {"https://pay.example.com/checkout/stripe/cs_abc/payment-success-not", Outcome::None},
        {"https://pay.example.com/checkout/stripe/cs_abc/x/payment-success", Outcome::None},
        {"https://pay.example.com/checkout/stripe/cs_other/payment-success", Outcome::None},
        {"https://evil.example.net/checkout/stripe/cs_abc/payment-success", Outcome::None},
        {"https://pay.example.com.evil.net/checkout/stripe/cs_abc/payment-success", Outcome::None},
        {"http://pay.example.com/checkout/stripe/cs_abc/payment-success", Outcome::None},
        {"https://pay.example.com:8443/checkout/stripe/cs_abc/payment-success", Outcome::None},
        {"https://user@pay.example.com/checkout/stripe/cs_abc/payment-success", Outcome::None},
        {"https://pay.example.com/checkout/stripe/cs_abc/Payment-Success", Outcome::None},
    };
    for (const auto &c : cases) EXPECT_EQ(returns.outcome(QUrl(c.address)), c.outcome) << c.address;
}

// Plain http passes only for the machine itself, by name or by its IPv4 or IPv6 address and on any
// port. User details rule out even an https address, and an empty address is refused.
TEST(PaymentReturn, CheckoutAddressesMustBeHttpsOrLoopbackHttp) {
    const struct {
        const char *address;
        bool safe;
    } cases[] = {
        {"https://pay.example.com/c/1", true},     {"http://127.0.0.1:8080/checkout/x", true},
        {"http://localhost/x", true},              {"http://[::1]:99/x", true},
        {"http://pay.example.com/c/1", false},     {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},            {"", false},
        {"https://user:pw@pay.example.com/", false},
    };
    for (const auto &c : cases) EXPECT_EQ(PaymentReturn::isSafeWebAddress(QUrl(c.address)), c.safe) << c.address;
}

TEST(CouponAmount, ShortestTextThatReadsBackWithAPointForWholeNumbers) {
    const struct {
        double amount;
        // The sum 0.1 + 0.2 is not the same double as 0.3, so it needs all seventeen digits to
        // read back unchanged, while 89.1 reads back from three. Whole numbers gain ".0": 90
        // becomes "90.0".
        const char *text;
    } cases[] = {{90, "90.0"}, {0, "0.0"}, {12.5, "12.5"}, {89.1, "89.1"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto &c : cases) EXPECT_EQ(AllPaymentState::couponAmountText(c.amount), c.text) << c.text;
}

class CheckoutCreation : public ::testing::Test {
protected:
    void SetUp() override {
        checkouttest::server().reset();
        // The address is set before the client reloads its configuration; the other way round it
        // would go on using the earlier one. Other tests point the same variable elsewhere, so it
        // is set again for each test.
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(checkouttest::server().apiRoot()));
        DioClient::instance().reloadConfiguration();
    }
    // A fault set without a limit lasts until it is cleared, and would otherwise reach the tests
    // that follow on the shared server.
    void TearDown() override { checkouttest::server().clearFaults(); }
};

TEST_F(CheckoutCreation, PostsTheHeldAmountAsAFormAndAnswersTheHostedPage) {
    // The title holds the characters that would break a form if sent raw: & would start a new
    // field, + would read as a space and % would begin an escape.
    const QString url = core::runTask(GatewayCheckout::create("create_paypal_checkout", "90.0", "USD", "Plan & Co+ 100%"));
    const auto sent = checkouttest::server().lastRequest("create_paypal_checkout");
    ASSERT_TRUE(sent.has_value());
    // The whole body is compared, so the order of the fields counts too. The amount goes out
    // exactly as the text handed in, "90.0", and a space is written as %20 rather than +.
    EXPECT_EQ(sent->body, "amount=90.0&currency=USD&title=Plan%20%26%20Co%2B%20100%25");
    EXPECT_EQ(sent->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(url.startsWith(QString::fromStdString(checkouttest::server().baseUrl()) + "/checkout/paypal/cs_")) << url.toStdString();
}

TEST_F(CheckoutCreation, TheReplyStatusIsNotJudgedButItsShapeIs) {
    auto &server = checkouttest::server();
    // A status of 500 with a readable url still opens the checkout, because only the body decides.
    server.setFault("create_stripe_checkout", standin::Fault::custom(500, R"({"url":"https://pay.example.com/c/1"})"));
    EXPECT_EQ(core::runTask(GatewayCheckout::create("create_stripe_checkout", "1", "USD", "")), "https://pay.example.com/c/1");
    // A url that is null, missing or empty is a reply without a page: the caller gets an empty
    // text and no exception.
    for (const char *body : {R"({"url":null})", R"({"status":400})", R"({"url":""})"}) {
        server.setFault("create_stripe_checkout", standin::Fault::custom(200, body));
        EXPECT_EQ(core::runTask(GatewayCheckout::create("create_stripe_checkout", "1", "USD", "")), "") << body;
    }
    // A body that isn't JSON, a url that isn't text, or a list in place of an object counts as
    // malformed and throws, which keeps it apart from the empty answer above.
    for (const char *body : {"<html>", R"({"url":5})", "[]"}) {
        server.setFault("create_stripe_checkout", standin::Fault::custom(200, body));
        EXPECT_THROW(core::runTask(GatewayCheckout::create("create_stripe_checkout", "1", "USD", "")), core::FormatError)
            << body;
    }
}

}  // namespace
