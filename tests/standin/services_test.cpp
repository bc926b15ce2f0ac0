// The forms next to the backend client (usage events, checkout, cash receipt, contact) and the
// outside services a flow needs (sign-in pages, OAuth, geolocation, exchange rates, push send).
#include <gtest/gtest.h>

#include "standin_support.h"

using namespace standintest;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { server().reset(); }
    // Each call parses a fresh copy of the server's state. A value kept from an earlier call does
    // not show what later requests change.
    static Json state() { return Json::parse(server().stateJson()); }
    // Turns an absolute address from a reply into the path that get() takes: the base address
    // followed by /checkout/x becomes /checkout/x. The check is an EXPECT because an ASSERT
    // returns without a value and so works only in functions returning void.
    static std::string localPath(const std::string &url) {
        EXPECT_EQ(url.rfind(server().baseUrl(), 0), 0u) << url;
        return url.substr(server().baseUrl().size());
    }
};

const std::string kRoot = "/admin_panel/public/api/";

TEST_F(ServicesTest, UsageEventsAreRecordedFromTheirForm) {
    httplib::Client c("127.0.0.1", server().port());
    // The form is written out by hand to fix its encoding. The journal must keep "d%2D1" exactly
    // as sent, while the recorded event must hold the decoded "d-1".
    const std::string body = "event=home_open&platform=windows&user_id=guest&device_id=d%2D1";
    auto r = c.Post((kRoot + "track-event").c_str(), body, "application/x-www-form-urlencoded");
    EXPECT_EQ(r->status, 200);
    auto entry = server().lastRequest("track-event");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->body, body);
    const Json events = state()["events"];
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["user_id"], "guest");
    EXPECT_EQ(events[0]["device_id"], "d-1");
    // A form without the event field is refused.
    EXPECT_EQ(postForm(kRoot + "track-event", {{"platform", "windows"}}).status, 422);
}

TEST_F(ServicesTest, CheckoutCreatesAHostedPageThatEndsInTheMarkers) {
    for (const std::string gateway : {"paypal", "stripe"}) {
        // The title contains angle brackets so that the page can be checked for escaping them;
        // unescaped, they would be read as a tag.
        auto r = postForm(kRoot + "create_" + gateway + "_checkout",
                          {{"amount", "90.0"}, {"currency", "USD"}, {"title", "Standard <plan>"}});
        ASSERT_EQ(r.status, 200) << gateway;
        const std::string url = r.json()["url"];
        auto page = get(localPath(url));
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("Standard &lt;plan&gt;"), std::string::npos);
        // It returns the viewer to the backend's own origin, naming the checkout.
        const std::string token = localPath(url).substr(localPath(url).rfind('/') + 1);
        EXPECT_NE(page.body.find("\"/payment-success?checkout=" + token + "\""), std::string::npos);
        EXPECT_NE(page.body.find("\"/payment-cancel?checkout=" + token + "\""), std::string::npos);
        EXPECT_EQ(get("/payment-success?checkout=" + token).status, 200);
    }
    const Json checkouts = state()["checkouts"];  // items() refers into it: not a temporary
    // No request reports the payment as such: opening /payment-success with the token, as the loop
    // above did for both gateways, is what turns a checkout to "paid".
    for (const auto &[token, c] : checkouts.items()) EXPECT_EQ(c["state"], "paid") << token;
    // The amount is not a number and the title is empty. The refusal must carry no url, so a
    // client has no page to open by mistake.
    auto bad = postForm(kRoot + "create_paypal_checkout", {{"amount", "lots"}, {"currency", "USD"}, {"title", ""}});
    EXPECT_EQ(bad.status, 422);
    EXPECT_FALSE(bad.json().contains("url"));
    EXPECT_EQ(get("/checkout/paypal/cs_unknown").status, 404);
}

TEST_F(ServicesTest, CashReceiptNeedsItsPicture) {
    httplib::MultipartFormDataItems form = {
        {"user_id", "1", "", ""},        {"package_id", "2", "", ""},
        {"type", "Standard", "", ""},    {"amount", "199", "", ""},
        {"currency", "GBP", "", ""},     {"currency_symbol", "\xC2\xA3", "", ""},
    };
    // The same form is sent twice, first without and then with the picture, so the picture alone
    // decides between 422 and 200.
    EXPECT_EQ(postMultipart(kRoot + "upload_cash_payment", form).status, 422);
    form.push_back({"image", "receipt-bytes", "receipt.png", "application/octet-stream"});
    auto r = postMultipart(kRoot + "upload_cash_payment", form);
    EXPECT_EQ(r.status, 200);
    const Json receipt = state()["receipts"][0];
    // The symbol is the two UTF-8 bytes of the pound sign and must come back unchanged.
    EXPECT_EQ(receipt["currency_symbol"], "\xC2\xA3");
    // "receipt-bytes" is 13 characters long, so the recorded size is that of the uploaded content.
    EXPECT_EQ(receipt["file_size"], 13);
}

TEST_F(ServicesTest, ContactFormAnswers422WithFieldErrorsOr201) {
    httplib::Client c("127.0.0.1", server().port());
    // The calls go through their own client because the shared helpers take no extra headers for a
    // POST.
    auto send = [&](const Json &body) {
        return c.Post((kRoot + "support/contact/create").c_str(),
                      {{"Accept", "application/json"}, {"X-Requested-With", "XMLHttpRequest"}}, body.dump(),
                      "application/json");
    };
    // The name and the address are the bad fields here, while the message is acceptable. The
    // errors must therefore list the first two and leave the message out, each field holding a
    // list of texts.
    auto bad = send({{"name", "A"}, {"email", "nope"}, {"subject", "Hi there"}, {"message", "Long enough text"},
                     {"user_id", "1"}});
    ASSERT_EQ(bad->status, 422);
    const Json errors = Json::parse(bad->body)["errors"];
    EXPECT_TRUE(errors.contains("name"));
    EXPECT_TRUE(errors["email"][0].is_string());
    EXPECT_FALSE(errors.contains("message"));
    auto ok = send({{"name", "Ann"}, {"email", "ann@example.org"}, {"subject", "Billing"},
                    {"message", "Please check my last payment."}, {"user_id", "1"}});
    EXPECT_EQ(ok->status, 201);
    // Two forms were sent but one contact is stored: the refused one leaves no trace.
    EXPECT_EQ(state()["contacts"].size(), 1u);
}

TEST_F(ServicesTest, OAuthRedirectsWithATokenThatUserInfoAccepts) {
    // httplib does not follow redirects unless told to, so the 302 and its Location header can be
    // examined here. Nothing has to listen at the redirect address.
    httplib::Client c("127.0.0.1", server().port());
    const std::string redirect = "http://127.0.0.1:3000/callback";
    auto r = c.Get(("/oauth/o/oauth2/v2/auth?response_type=token&client_id=abc&redirect_uri=" + redirect +
                    "&scope=email%20profile%20openid&prompt=select_account&state=xyz")
                       .c_str());
    ASSERT_EQ(r->status, 302);
    const std::string location = r->get_header_value("Location");
    ASSERT_EQ(location.rfind(redirect + "#access_token=", 0), 0u) << location;
    EXPECT_NE(location.find("&state=xyz"), std::string::npos);
    // The token lies between the first "=" and the first "&". This works because the redirect
    // address itself contains neither: for ".../callback#access_token=T&state=xyz" the result is
    // T.
    const size_t start = location.find('=') + 1;
    const std::string token = location.substr(start, location.find('&') - start);
    auto info = c.Get("/oauth/oauth2/v2/userinfo", {{"Authorization", "Bearer " + token}});
    ASSERT_EQ(info->status, 200);
    EXPECT_EQ(Json::parse(info->body)["email"], "free@velmora.example");
    // A made-up token is refused, so the success above depends on the token handed out by the
    // redirect.
    EXPECT_EQ(c.Get("/oauth/oauth2/v2/userinfo", {{"Authorization", "Bearer forged"}})->status, 401);
    // Only a loopback redirect is honoured.
    EXPECT_EQ(c.Get("/oauth/o/oauth2/v2/auth?response_type=token&client_id=abc&redirect_uri=http://evil.example/")
                  ->status,
              400);
}

TEST_F(ServicesTest, PhoneVerificationPageLeadsToTheSuccessMarker) {
    // %2B is an encoded plus sign; a bare plus in a query is commonly read as a space. The marker
    // in the page must keep the number encoded for the same reason.
    auto page = get("/verify-phone?phone=%2B15550100");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("login-success=true&phone=%2B15550100"), std::string::npos);
    EXPECT_NE(page.body.find("close=true"), std::string::npos);
    // The number is shown, but nothing else of the query reaches the page.
    EXPECT_EQ(get("/verify-phone?phone=<script>").body.find("<script>"), std::string::npos);
}

TEST_F(ServicesTest, GeolocationExchangeRatesAndPushSend) {
    // The country is set before the lookups, and all three must report it. The first two name the
    // field country_code, the third country.
    server().setCountry("NG");
    EXPECT_EQ(get("/geo/a/json/").json()["country_code"], "NG");
    EXPECT_EQ(get("/geo/b/").json()["country_code"], "NG");
    EXPECT_EQ(get("/geo/c/json").json()["country"], "NG");
    EXPECT_TRUE(get("/exchange/v6/latest/USD").json()["rates"]["NGN"].is_number());
    httplib::Client c("127.0.0.1", server().port());
    const Json message{{"message", {{"token", "push-token-living-room"}, {"data", {{"type", "logout"}}}}}};
    // The same message is sent three times: without a token, with an invented one, and with one
    // issued by the server. Only the last is accepted.
    auto unauthorised = c.Post("/v1/projects/velmora-demo/messages:send", message.dump(), "application/json");
    EXPECT_EQ(unauthorised->status, 401);
    auto forged = c.Post("/v1/projects/velmora-demo/messages:send", {{"Authorization", "Bearer ya29.forged"}},
                         message.dump(), "application/json");
    EXPECT_EQ(forged->status, 401);
    auto sent = c.Post("/v1/projects/velmora-demo/messages:send", {{"Authorization", "Bearer " + server().issuePushToken()}}, message.dump(),
                       "application/json; charset=UTF-8");
    ASSERT_EQ(sent->status, 200);
    // The part after the last slash identifies the single message and is not fixed, so the check
    // stops before it.
    EXPECT_EQ(Json::parse(sent->body)["name"].get<std::string>().rfind("projects/velmora-demo/messages/", 0), 0u);
    EXPECT_EQ(state()["pushes"][0]["message"]["data"]["type"], "logout");
}

TEST_F(ServicesTest, InformationPagesAndSubtitlesAreServed) {
    // The result is kept in a variable of its own, so the loop below does not refer into a reply
    // that is already gone.
    const Json pages = post("get_pages", Json::object()).json()["result"];
    for (const auto &p : pages) {
        // The listed addresses are absolute and must lead to pages that show the title they are
        // listed under.
        auto page = get(localPath(p["url"]));
        EXPECT_EQ(page.status, 200) << p["url"];
        EXPECT_NE(page.body.find(p["title"].get<std::string>()), std::string::npos);
    }
    // A page is also found by its title, with the spaces encoded.
    EXPECT_EQ(get("/admin_panel/public/page/Terms%20and%20Conditions").status, 200);
    auto srt = get("/media/subtitle/en.srt");
    // A subtitle file opens with the number of the first cue and, on the next line, its times,
    // with a comma before the milliseconds.
    EXPECT_EQ(srt.body.rfind("1\n00:00:00,500 --> 00:00:03,000\n", 0), 0u);
}

}  // namespace
