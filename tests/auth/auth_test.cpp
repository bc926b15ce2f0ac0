// The sign-in flows without a browser: the redirect and marker checks, the Google flow's state,
// token and user-info steps against the stand-in's OAuth endpoints.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <httplib.h>
#include <standin/server.h>

#include "auth/authendpoints.h"
#include "auth/googlesignin.h"
#include "auth/oauthflowrunner.h"
#include "auth/phoneverification.h"
#include "auth/signinerror.h"
#include "core/errors.h"
#include "core/task.h"
#include "webservice/dioclient.h"
#include "common/standinserver.h"

using auth::PhoneVerification;

namespace {

standin::Server &server() { return testsupport::standinServer(); }

auth::AuthEndpoints standinEndpoints() {
    return auth::AuthEndpoints::fromValues(QString::fromStdString(server().baseUrl()) + "/oauth",
                                           QString::fromStdString(server().baseUrl()) + "/verify-phone");
}

// Plays the viewer in the provider's page: asks the authorization address and hands back where the
// provider redirects to, or a changed version of it.
class FakeRunner : public auth::OAuthFlowRunner {
public:
    // Changes the redirect after it has passed the redirect check; the default hands it back as it
    // came.
    std::function<QUrl(QUrl)> tamper = [](QUrl url) { return url; };
    // When set, the run fails with this text before any request is sent.
    std::optional<QString> fail;
    // Holds the authorization addresses in call order, including those of runs that then fail.
    QList<QUrl> asked;

    // A coroutine because of its co_return, so the errors thrown here travel through the task and
    // reach whoever awaits it, as those of a real runner would.
    QCoro::Task<QUrl> authenticate(QUrl authorization, QUrl redirect) override {
        asked << authorization;
        if (fail) throw auth::SignInError(*fail);
        httplib::Client client("127.0.0.1", server().port());
        auto reply = client.Get(authorization.toString(QUrl::FullyEncoded | QUrl::RemoveScheme | QUrl::RemoveAuthority)
                                    .toStdString());
        // httplib does not follow redirects unless told to, so the 302 itself arrives here and
        // nothing has to listen on the redirect address. A failed connection gives an empty
        // result, which must be tested before the status is read.
        if (!reply || reply->status != 302) throw auth::SignInError(QStringLiteral("no redirect"));
        const QUrl location(QString::fromStdString(reply->get_header_value("Location")));
        if (!auth::isRedirectTarget(location, redirect)) throw auth::SignInError(QStringLiteral("wrong redirect"));
        co_return tamper(location);
    }
};

class GoogleFlowTest : public ::testing::Test {
protected:
    // The tests count requests in the server's journal, so each one has to start from a reset
    // server.
    void SetUp() override {
        server().reset();
        DioClient::instance().reloadConfiguration();
    }
};

// Scheme, host, port and path must all match, while query and fragment are free, since they carry
// the answer. An empty path equals "/", and the host's letter case does not matter. A missing port
// does not stand for 3000, and a user name before the host is refused.
TEST(RedirectTarget, OnlyTheExactRedirectAddressCounts) {
    const QUrl redirect(QStringLiteral("http://localhost:3000"));
    const struct {
        const char *candidate;
        bool expected;
    } cases[] = {
        {"http://localhost:3000/#access_token=t&state=s", true},
        {"http://localhost:3000#access_token=t", true},
        {"http://LOCALHOST:3000/?access_token=t", true},
        {"http://localhost:3001/#access_token=t", false},
        {"https://localhost:3000/#access_token=t", false},
        {"http://localhost/#access_token=t", false},
        {"http://localhost:3000/other#access_token=t", false},
        {"http://evil.example/http://localhost:3000/", false},
        {"http://localhost.evil.example:3000/", false},
        {"http://user@localhost:3000/", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(auth::isRedirectTarget(QUrl(QString::fromLatin1(c.candidate)), redirect), c.expected) << c.candidate;
}

// A bare plus is often read as a space and a bare ampersand would start a new item, so both are
// encoded. "+1 555&x=1" stays one value, %2B1%20555%26x%3D1, and does not add an item x. The
// page's own lang=en is kept in front.
TEST(PhoneVerificationPage, TheNumberTravelsPercentEncodedBesideThePagesOwnQuery) {
    EXPECT_EQ(PhoneVerification::pageUrl(QUrl("https://verify.example/check"), "+441632960001").toString(QUrl::FullyEncoded),
              "https://verify.example/check?phone=%2B441632960001");
    EXPECT_EQ(PhoneVerification::pageUrl(QUrl("https://verify.example/check?lang=en"), "+1 555&x=1").toString(QUrl::FullyEncoded),
              "https://verify.example/check?lang=en&phone=%2B1%20555%26x%3D1");
    // An empty number still yields the phone item, with nothing after the equals sign.
    EXPECT_EQ(PhoneVerification::pageUrl(QUrl("https://verify.example/check"), QString()).toString(QUrl::FullyEncoded),
              "https://verify.example/check?phone=");
}

// A marker needs the page's scheme, host and port, and a path that is the page's own or lies below
// it after a slash. It must also be a query item of its own with the value true: inside another
// item's value or in the fragment it does not count.
TEST(PhoneVerificationPage, MarkersCountOnlyOnThePagesSiteAndUnderItsPath) {
    using O = PhoneVerification::Outcome;
    // The page's own query takes no part in the comparison: the second row has no phone item and
    // is still Verified.
    const QUrl page("http://127.0.0.1:8080/verify-phone?phone=%2B15550100");
    const struct {
        const char *loaded;
        O expected;
    } cases[] = {
        {"http://127.0.0.1:8080/verify-phone/result?login-success=true&phone=%2B15550100", O::Verified},
        {"http://127.0.0.1:8080/verify-phone?login-success=true", O::Verified},
        {"http://127.0.0.1:8080/verify-phone/result?close=true", O::Closed},
        // Both: giving up wins.
        {"http://127.0.0.1:8080/verify-phone/result?login-success=true&close=true", O::Closed},
        {"http://127.0.0.1:8080/verify-phone?phone=%2B15550100", O::Pending},
        {"http://127.0.0.1:8080/verify-phone/result?login-success=false", O::Pending},
        // Decoys: another site, a sibling path, a path that climbs out, the words elsewhere.
        {"http://127.0.0.1:9090/verify-phone/result?login-success=true", O::Pending},
        {"http://evil.example/verify-phone/result?login-success=true", O::Pending},
        {"https://127.0.0.1:8080/verify-phone/result?login-success=true", O::Pending},
        {"http://127.0.0.1:8080/verify-phone-evil?login-success=true", O::Pending},
        {"http://127.0.0.1:8080/verify-phone/../admin?login-success=true", O::Pending},
        {"http://127.0.0.1:8080/other?next=/verify-phone&login-success=true", O::Pending},
        {"http://127.0.0.1:8080/verify-phone/result?x=login-success=true", O::Pending},
        {"http://127.0.0.1:8080/verify-phone/result#login-success=true", O::Pending},
        {"http://evil.example/?u=http://127.0.0.1:8080/verify-phone/result?login-success=true", O::Pending},
    };
    // Each row stands alone. In the row that climbs out, /verify-phone/../admin resolves to
    // /admin, which is no longer below /verify-phone, so its marker leaves the outcome at Pending.
    for (const auto &c : cases)
        EXPECT_EQ(PhoneVerification::outcome(page, QUrl(QString::fromLatin1(c.loaded))), c.expected) << c.loaded;
}

TEST(SignInEndpoints, OverridesAreTakenOnlyForLoopbackAddresses) {
    const auth::AuthEndpoints local = auth::AuthEndpoints::fromValues("http://127.0.0.1:5000/oauth", "http://localhost:5000/verify-phone");
    // The base keeps its own path and the endpoint's path is appended to it: /oauth plus
    // /o/oauth2/v2/auth.
    EXPECT_EQ(local.authorization, QUrl("http://127.0.0.1:5000/oauth/o/oauth2/v2/auth"));
    EXPECT_EQ(local.userInfo, QUrl("http://127.0.0.1:5000/oauth/oauth2/v2/userinfo"));
    EXPECT_EQ(local.phoneVerification, QUrl("http://localhost:5000/verify-phone"));
    // The redirect address stays on port 3000 whatever port the overrides name.
    EXPECT_EQ(local.redirect, QUrl("http://localhost:3000"));

    // Empty values give the built-in addresses, which serve below as the measure for a refused
    // override.
    const auth::AuthEndpoints built = auth::AuthEndpoints::fromValues({}, {});
    // The refused values cover a remote host, a private network address, schemes other than http,
    // and a user name in front of a loopback host. A refusal falls back silently to the built-in
    // address instead of throwing.
    for (const auto &[oauth, phone] : {std::pair{"https://evil.example/oauth", "https://evil.example/verify"},
                                       std::pair{"http://10.0.0.5/oauth", "file:///tmp/verify"},
                                       std::pair{"http://user@127.0.0.1/oauth", "javascript:alert(1)"}}) {
        const auth::AuthEndpoints e = auth::AuthEndpoints::fromValues(oauth, phone);
        EXPECT_EQ(e.authorization, built.authorization) << oauth;
        EXPECT_EQ(e.userInfo, built.userInfo) << oauth;
        EXPECT_EQ(e.phoneVerification, built.phoneVerification) << phone;
    }
    EXPECT_EQ(built.authorization.scheme(), "https");
    EXPECT_EQ(built.userInfo.scheme(), "https");
}

// The pattern is anchored at both ends, so a longer state or one with padding fails. The alphabet
// has 64 characters, 6 bits each, so 43 of them have room for 258 bits.
TEST(GoogleState, EachRunGetsAFreshUrlSafeStateOf43Characters) {
    QSet<QString> seen;
    static const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    for (int i = 0; i < 50; ++i) {
        const QString state = auth::GoogleSignIn::newState();
        EXPECT_TRUE(urlSafe.match(state).hasMatch()) << state.toStdString();
        seen.insert(state);
    }
    // The set drops duplicates, so a size of 50 means that no state came twice.
    EXPECT_EQ(seen.size(), 50);
}

// Redirect and scope are compared fully decoded, because the default decoding may leave delimiters
// such as the colon and slashes in percent form. The last check looks at the encoded address,
// where the spaces between the scopes must not appear bare.
TEST(GoogleState, TheAuthorizationAddressCarriesEveryItemEncoded) {
    const auth::AuthEndpoints e = auth::AuthEndpoints::fromValues({}, {});
    const QUrl url = auth::GoogleSignIn::authorizationUrl(e, "st-ate_1");
    EXPECT_EQ(url.path(), "/o/oauth2/v2/auth");
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue("response_type"), "token");
    EXPECT_EQ(q.queryItemValue("client_id"), e.clientId);
    EXPECT_EQ(q.queryItemValue("redirect_uri", QUrl::FullyDecoded), "http://localhost:3000");
    EXPECT_EQ(q.queryItemValue("scope", QUrl::FullyDecoded), "email profile openid");
    EXPECT_EQ(q.queryItemValue("prompt"), "select_account");
    EXPECT_EQ(q.queryItemValue("state"), "st-ate_1");
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(' '));
}

// The token may come in the fragment or in the query. The state has to match in full: one
// character less, one more or none at all is refused. With the right state, a missing token and an
// empty one give the same error.
TEST(GoogleState, TheTokenIsReadOnlyWhenTheStateComesBackExactly) {
    const QString state = "abcDEF_-123";
    const struct {
        const char *callback;
        const char *token;  // nullptr: refused
        const char *error;
    } cases[] = {
        {"http://localhost:3000/#access_token=ya29.x&token_type=Bearer&state=abcDEF_-123", "ya29.x", nullptr},
        {"http://localhost:3000/?access_token=ya29.q&state=abcDEF_-123", "ya29.q", nullptr},
        {"http://localhost:3000/#access_token=ya29.x&state=abcDEF_-12", nullptr, "does not belong"},
        {"http://localhost:3000/#access_token=ya29.x&state=abcDEF_-123x", nullptr, "does not belong"},
        {"http://localhost:3000/#access_token=ya29.x", nullptr, "does not belong"},
        {"http://localhost:3000/#state=abcDEF_-123&error=access_denied", nullptr, "Access token not found"},
        {"http://localhost:3000/#access_token=&state=abcDEF_-123", nullptr, "Access token not found"},
    };
    for (const auto &c : cases) {
        const QUrl callback(QString::fromLatin1(c.callback));
        if (c.token) {
            EXPECT_EQ(auth::GoogleSignIn::accessToken(callback, state), c.token) << c.callback;
            continue;
        }
        // The message is checked too, so the exception is caught by hand; the failure line is
        // reached only when the callback was accepted.
        try {
            auth::GoogleSignIn::accessToken(callback, state);
            ADD_FAILURE() << "accepted " << c.callback;
        } catch (const auth::SignInError &e) {
            EXPECT_TRUE(e.message().contains(c.error)) << c.callback << ": " << e.what();
            EXPECT_FALSE(e.message().contains("ya29")) << "the token is not part of the message";
        }
    }
}

TEST_F(GoogleFlowTest, TheFlowReadsTheAccountWithOneBearerRequest) {
    FakeRunner runner;
    const auth::GoogleAccount account = core::runTask(auth::GoogleSignIn::run(runner, standinEndpoints()));
    EXPECT_EQ(account.email, "free@velmora.example");
    EXPECT_EQ(account.name, "Free Viewer");
    // Stops the test here when nothing was asked, since first() needs a list that is not empty.
    ASSERT_EQ(runner.asked.size(), 1);
    const QString state = QUrlQuery(runner.asked.first()).queryItemValue("state");
    EXPECT_GE(state.size(), 43);
    const auto infos = server().requests("/oauth/oauth2/v2/userinfo");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos.front().method, "GET");
    // rfind from position 0 can only match at the start, so this tests the prefix and leaves the
    // rest of the token open.
    EXPECT_EQ(infos.front().header("Authorization").rfind("Bearer ya29.standin-", 0), 0u);
}

TEST_F(GoogleFlowTest, AForgedStateOrACancelFailsBeforeUserInfo) {
    FakeRunner forged;
    // The answer sits in the fragment in query form. The old state is removed first, because
    // addQueryItem appends and would leave the true state in front of the forged one.
    forged.tamper = [](QUrl url) {
        QUrlQuery answer(url.fragment());
        answer.removeAllQueryItems("state");
        answer.addQueryItem("state", "forged");
        url.setFragment(answer.toString());
        return url;
    };
    EXPECT_THROW(core::runTask(auth::GoogleSignIn::run(forged, standinEndpoints())), auth::SignInError);

    FakeRunner canceled;
    canceled.fail = QStringLiteral("User canceled");
    try {
        core::runTask(auth::GoogleSignIn::run(canceled, standinEndpoints()));
        ADD_FAILURE() << "a closed window signed in";
    } catch (const auth::SignInError &e) {
        EXPECT_EQ(e.message(), "User canceled");
    }
    // Covers both runs above: neither the forged state nor the cancel may lead to a user-info
    // request.
    EXPECT_EQ(server().requestCount("/oauth/oauth2/v2/userinfo"), 0);
}

TEST_F(GoogleFlowTest, UserInfoReadsMissingAndNullAsEmptyAndRefusesOtherKinds) {
    // userInfo is called directly with a made-up token, so no runner or authorization step is
    // involved.
    const QUrl info(QString::fromStdString(server().baseUrl()) + "/oauth/oauth2/v2/userinfo");
    // The stand-in's own endpoint is replaced by fixed replies.
    const struct {
        int status;
        const char *body;
        const char *email;  // nullptr: fails
        const char *name;
    } cases[] = {
        {200, R"({"email":"a@example.org"})", "a@example.org", ""},
        {200, R"({"email":null,"name":"Ann"})", "", "Ann"},
        {200, R"({"email":42,"name":"Ann"})", nullptr, nullptr},
        {200, R"(["a@example.org"])", nullptr, nullptr},
        {401, R"({"error":{"code":401}})", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // Set before the call, so that the request in this round meets this row's reply.
        server().setFault("/oauth/oauth2/v2/userinfo", standin::Fault::custom(c.status, c.body));
        if (c.email) {
            const auth::GoogleAccount account = core::runTask(auth::GoogleSignIn::userInfo(info, "t"));
            EXPECT_EQ(account.email, c.email) << c.body;
            EXPECT_EQ(account.name, c.name) << c.body;
        } else {
            // The refusals differ in kind (a number as email, an array in place of the object, a
            // 401 status), so the test asks for an error but not for its type.
            EXPECT_ANY_THROW(core::runTask(auth::GoogleSignIn::userInfo(info, "t"))) << c.body;
        }
    }
    server().clearFaults();
}

}  // namespace
