// The sign-in, phone-code and TV panels of the browser layout, opened through the program's
// dialog routine against the stand-in: exact bodies, what the viewer sees, where they end.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <nlohmann/json.hpp>

#include "auth/authendpoints.h"
#include "auth/oauthflowrunner.h"
#include "auth/phoneauth.h"
#include "common/providerrunner.h"
#include "core/clock.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/sharedpre.h"
#include "webpages/webactivetvstate.h"
#include "webpages/webloginsocialstate.h"
#include "webpages/webotpverifystate.h"

using namespace weblists;
using Json = nlohmann::json;

namespace {

// The default number of open(). The sign-in test expects it unchanged in the code request, in the
// login body and in the stored usermobile.
const QString kNumber = QStringLiteral("+447700900123");

// Joins the form parts in the order they were sent, so one string comparison checks names, values
// and order together. Parts type=2 and email=a give "type=2 | email=a", and a part with no data
// still shows as "name=".
std::string partsOf(const standin::JournalEntry &entry) {
    std::string out;
    for (const auto &p : entry.parts) out += (out.empty() ? "" : " | ") + p.name + "=" + p.data;
    return out;
}

// Parses the last body sent to the path. With no such request the result is a null Json, so a
// comparison with the expected object fails instead of reading an empty optional.
Json bodyOf(const char *path) {
    const auto entry = server().lastRequest(path);
    return entry ? Json::parse(entry->body) : Json();
}

// ---------------------------------------------------------------------------------------------
// TV panel

class WebTvPanel : public PanelTest {
protected:
    // The base set-up has to come first, because openPanel() needs its window and the Home page
    // below the dialog. A failed assertion here makes gtest skip the test body, so the tests use
    // panel and state without checking them again.
    void SetUp() override {
        PanelTest::SetUp();
        panel = openPanel(QStringLiteral("tvactivate"), QString(), QStringLiteral("webActiveTV"));
        ASSERT_NE(panel, nullptr);
        state = stateOf<WebActiveTVState>(panel);
        ASSERT_NE(state, nullptr);
    }
    QQuickItem *panel = nullptr;
    WebActiveTVState *state = nullptr;
};

TEST_F(WebTvPanel, AnEmptyCodeAsksForOneAndSendsNothing) {
    state->confirm();
    EXPECT_EQ(lastSnack(), "info:enter_tv_code");
    // A request that must not happen cannot be waited for, so the event loop runs a little to let
    // a stray one arrive before the count is read.
    QTest::qWait(50);
    EXPECT_EQ(server().requestCount("tv_login"), 0);
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(WebTvPanel, TheCodeGoesAsTypedWithTheUserAndTheBackendsWordIsShown) {
    // The order of the rows matters. The signed-out row comes first because nothing in the loop
    // signs out again, and the accepted code comes last because it closes the panel. The user goes
    // as the number 0 when signed out, but as the string "2" once signed in.
    const struct {
        int user;  // 0: signed out
        const char *code;
        Json userField;
        bool accepted;
    } cases[] = {
        {0, "12", 0, false},
        {standin::Server::kFreeUserId, "12", "2", false},
        {standin::Server::kFreeUserId, "2468", "2", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        if (c.user) signInAs(c.user);
        // Without this the wait below would be satisfied at once by the toast of the round before.
        clearToasts();
        state->setCode(QString::fromLatin1(c.code));
        state->confirm();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !toasts.isEmpty(); }));
        EXPECT_EQ(bodyOf("tv_login"), Json({{"user_id", c.userField}, {"unique_code", c.code}}));
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        // The backend's own word, whatever it is.
        EXPECT_FALSE(toasts.first().isEmpty());
        if (!c.accepted) shoot(window.view, "web_tv_refused");
        if (c.accepted) {
            // The route leaving the stack is not enough: dialogResult gets its value only when the
            // awaited openWebDialog() returns, so this also checks that the opener was resumed.
            ASSERT_TRUE(testsupport::waitUntil([&] { return dialogCount() == 0 && dialogResult->has_value(); }));
        } else {
            // A refusal leaves the dialog open with the typed code still in its field, which the
            // next round then overwrites.
            EXPECT_EQ(dialogCount(), 1);
            EXPECT_EQ(state->code(), QString::fromLatin1(c.code));
        }
    }
}

TEST_F(WebTvPanel, NoAnswerHidesTheOverlayAndKeepsThePanel) {
    server().setFault("tv_login", standin::Fault::Http500);
    state->setCode("2468");
    state->confirm();
    // A failed request is reported in the snack bar, while the backend's own refusals in the test
    // above arrive as toasts. lastSnack() gives kind and message joined by a colon.
    ASSERT_TRUE(testsupport::waitUntil([&] { return lastSnack() == "fail:tv_login_failed"; }));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(WebTvPanel, TheBackButtonClosesTheDialog) {
    QQuickItem *back = findItem(panel, "tvBack");
    ASSERT_NE(back, nullptr);
    // The click goes to the window, so the point inside the button is first mapped to scene
    // coordinates. It therefore follows the button if the layout moves it, and it passes through
    // the normal delivery of mouse events.
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, back->mapToScene(QPointF(17, 17)).toPoint());
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialogCount() == 0; }));
    EXPECT_EQ(nav.currentPage(), beneath);
}

// ---------------------------------------------------------------------------------------------
// Sign-in panel

class WebSignInPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = openPanel(QStringLiteral("loginsocial"), QString(), QStringLiteral("webLoginSocial"));
        ASSERT_NE(panel, nullptr);
        state = stateOf<WebLoginSocialState>(panel);
        ASSERT_NE(state, nullptr);
    }
    QQuickItem *panel = nullptr;
    WebLoginSocialState *state = nullptr;
};

TEST_F(WebSignInPanel, AnEmptyNumberAsksForOneAndOpensNothing) {
    state->login();
    EXPECT_EQ(toasts, QStringList{"Enter your mobile number to login"});
    QTest::qWait(50);
    EXPECT_EQ(dialogCount(), 1);
}

// The phone panel receives one joined number: "555 0100" with US selected becomes "+15550100",
// with the dial code in front and the space removed. The sign-in dialog stays below, hence two
// dialogs.
TEST_F(WebSignInPanel, TheNumberOpensThePhonePanelAboveWithTheDialCodeLastShown) {
    state->setPhone("555 0100");
    state->selectCountry("US");
    shoot(window.view, "web_signin", 2000);
    state->login();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dialogCount() == 2; }));
    EXPECT_EQ(nav.current().arguments.value("dialogType").toString(), "loginotp");
    EXPECT_EQ(nav.current().arguments.value("text").toString(), "+15550100");
}

TEST_F(WebSignInPanel, GoogleSignsInWithTheBrowserDeviceValuesAndGoesHome) {
    auth::OAuthFlowRunner::setInstance(std::make_unique<testsupport::ProviderRunner>(server().port()));
    state->googleLogin();
    ASSERT_TRUE(testsupport::waitUntil([&] { return onHome(); }));
    const auto login = server().lastRequest("login");
    ASSERT_TRUE(login.has_value());
    // This login goes as form parts, while the phone login further down is a JSON body. Fields
    // without a value are still sent, as empty parts.
    EXPECT_EQ(partsOf(*login), "type=2 | email=free@velmora.example | mobile_number= | full_name=Free Viewer | "
                               "device_name= | device_type=3 | device_token= | device_id=dev-1");
    EXPECT_EQ(Constant::userID, QString::number(standin::Server::kFreeUserId));
    EXPECT_EQ(SharedPre().read("useremail").value_or("?"), "free@velmora.example");
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    // The new user's profile and home data were asked for.
    EXPECT_GE(server().requestCount("get_profile"), 1);
    EXPECT_GE(server().requestCount("get_banner"), 1);
    EXPECT_GE(server().requestCount("section_list"), 1);
}

TEST_F(WebSignInPanel, ARefusalShowsTheBackendsMessageAndKeepsThePanel) {
    auth::OAuthFlowRunner::setInstance(std::make_unique<testsupport::ProviderRunner>(server().port()));
    // The HTTP status is 200 and the refusal is only in the body's own status field, so this
    // covers a different path from the Http500 tests.
    server().setFault("login", standin::Fault::custom(200, R"({"status":400,"message":"Account blocked","result":[]})"));
    state->googleLogin();
    ASSERT_TRUE(testsupport::waitUntil([&] { return toasts.contains("Account blocked"); }));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_FALSE(Constant::userID.has_value());
}

TEST_F(WebSignInPanel, AClosedWindowEndsQuietlyAndOtherFailuresAreShown) {
    auto canceled = std::make_unique<testsupport::ProviderRunner>(server().port());
    canceled->fail = QStringLiteral("User canceled");
    auth::OAuthFlowRunner::setInstance(std::move(canceled));
    state->googleLogin();
    ASSERT_TRUE(testsupport::waitUntil([] { return !LoadingOverlay::instance().isShown(); }));
    // The overlay may be gone before a late message would show, so a little more time passes
    // before the snack bar is read.
    QTest::qWait(30);
    // A lone colon is what lastSnack() returns when the snack bar has neither kind nor message, so
    // nothing was reported.
    EXPECT_EQ(lastSnack(), ":");

    // No answer from the backend.
    auth::OAuthFlowRunner::setInstance(std::make_unique<testsupport::ProviderRunner>(server().port()));
    server().setFault("login", standin::Fault::Http500);
    state->googleLogin();
    ASSERT_TRUE(testsupport::waitUntil([&] { return lastSnack() == "fail:login_failed"; }));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_EQ(dialogCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Phone-code panel

class WebPhonePanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        core::Clock::install(&clock);
    }
    void TearDown() override {
        // The base goes first, so that the pages and the phone service are torn down while the
        // manual clock is still installed. The clock is a member of this fixture and must be
        // uninstalled before the fixture is destroyed.
        PanelTest::TearDown();
        core::Clock::install(nullptr);
    }
    // Opens the panel for `number` and waits for the code request's end.
    void open(const QString &number = kNumber) {
        // Requests are counted from here because a test may open the panel more than once, or call
        // this after other requests.
        const int before = codeRequests();
        panel = openPanel(QStringLiteral("loginotp"), number, QStringLiteral("webOTPVerify"));
        ASSERT_NE(panel, nullptr);
        state = stateOf<WebOTPVerifyState>(panel);
        ASSERT_NE(state, nullptr);
        // Both conditions are needed: the count shows that this panel's request went out, and
        // loadingOTP() shows that its answer was handled. A number the service refuses passes too,
        // since it is also sent.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return codeRequests() > before && !state->loadingOTP();
        }));
    }
    int codeRequests() const { return server().requestCount("/identity/v1/accounts:sendVerificationCode"); }

    // Lets a test pass the resend timeout with advance() instead of waiting for it in real time.
    core::ManualClock clock{1'000'000};
    QQuickItem *panel = nullptr;
    WebOTPVerifyState *state = nullptr;
};

TEST_F(WebPhonePanel, TheConfirmedCodeSignsTheNumberInClosesBothPanelsAndGoesHome) {
    // Opened from the sign-in panel, as the viewer gets there.
    QQuickItem *signIn = openPanel(QStringLiteral("loginsocial"), QString(), QStringLiteral("webLoginSocial"));
    ASSERT_NE(signIn, nullptr);
    open();
    EXPECT_EQ(dialogCount(), 2);
    EXPECT_EQ(bodyOf("/identity/v1/accounts:sendVerificationCode"), Json({{"phoneNumber", kNumber.toStdString()}}));
    EXPECT_FALSE(state->verificationId().isEmpty());
    shoot(window.view, "web_phone_code");

    // Copied before confirm(), because success closes the panels and state must not be read after
    // that.
    const std::string session = state->verificationId().toStdString();
    state->setCode(QString::fromLatin1(standin::Server::kDemoPhoneCode));
    state->confirm();
    ASSERT_TRUE(testsupport::waitUntil([&] { return onHome(); }));
    EXPECT_EQ(bodyOf("/identity/v1/accounts:signInWithPhoneNumber"),
              Json({{"sessionInfo", session}, {"code", "123456"}}));
    // The backend is called only after the identity service has accepted the code. Here type and
    // device_type are strings in a JSON object, and the body has no email or full_name.
    EXPECT_EQ(bodyOf("login"), Json::parse(R"({"type":"1","mobile_number":"+447700900123","device_name":"",)"
                                           R"("device_type":"3","device_token":"","device_id":"dev-1"})"));
    EXPECT_TRUE(Constant::userID.has_value());
    EXPECT_EQ(SharedPre().read("usermobile").value_or("?"), kNumber);
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

TEST_F(WebPhonePanel, ThePanelWaitsUntilItsFirstCodeIsAskedFor) {
    // Made but not yet started, as the panel is until its first frame: no code can be typed yet.
    WebOTPVerifyState unstarted;
    EXPECT_TRUE(unstarted.loadingOTP());
    open();
    EXPECT_FALSE(state->loadingOTP());
}

TEST_F(WebPhonePanel, AnEmptyCodeAsksForOneAndAWrongOneReturnsToTheField) {
    open();
    state->confirm();
    EXPECT_EQ(toasts, QStringList{"Enter received OTP"});
    QTest::qWait(30);
    EXPECT_EQ(server().requestCount("/identity/v1/accounts:signInWithPhoneNumber"), 0);

    // Created after the empty confirm, so the count of one belongs to the wrong code alone.
    QSignalSpy focus(state, &WebOTPVerifyState::focusCode);
    clearToasts();
    state->setCode("12");  // a part of a code goes as it stands
    state->confirm();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{"Enter valid OTP"});
    EXPECT_EQ(bodyOf("/identity/v1/accounts:signInWithPhoneNumber")["code"], "12");
    EXPECT_EQ(focus.count(), 1);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    // A code the identity service refuses must not reach the backend's login.
    EXPECT_EQ(server().requestCount("login"), 0);
    EXPECT_EQ(dialogCount(), 1);
}

TEST_F(WebPhonePanel, SignInRefusalsOfTheServiceEachHaveTheirWord) {
    const struct {
        const char *word;
        const char *toast;
    } cases[] = {
        {"SESSION_EXPIRED", "Your OTP login session is expired, continue with other logins."},
        {"INVALID_SESSION_INFO", "Enter valid OTP"},
        {"QUOTA_EXCEEDED", "Login fail!!!"},
    };
    open();
    for (const auto &c : cases) {
        clearToasts();
        // The fault set in each round takes the place of the one before on the same path, so one
        // open panel serves all three rows. This also shows that a refusal leaves the panel ready
        // for another confirm.
        server().setFault("/identity/v1/accounts:signInWithPhoneNumber",
                          standin::Fault::custom(400, std::string(R"({"error":{"code":400,"message":")") + c.word + R"("}})"));
        state->setCode("123456");
        state->confirm();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !toasts.isEmpty(); })) << c.word;
        EXPECT_EQ(toasts.first(), c.toast) << c.word;
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
    }
    EXPECT_EQ(server().requestCount("login"), 0);
}

TEST_F(WebPhonePanel, AnInvalidNumberOrARefusedRequestEndsTheWaitAndSaysSo) {
    open(QStringLiteral("+12"));
    EXPECT_EQ(toasts, QStringList{"The phone number entered is invalid!"});
    EXPECT_FALSE(state->loadingOTP());
    // Removes the first panel, so that findItem() can only find the new one, and puts a page back
    // for openPanel() to use as opener. Until open() has run, panel and state must not be used.
    nav.reset();
    nav.pushPage(QStringLiteral("Home"));

    // The real service without the robot-check token a browser page would send.
    server().setFault("/identity/v1/accounts:sendVerificationCode",
                      standin::Fault::custom(400, R"({"error":{"code":400,"message":"MISSING_RECAPTCHA_TOKEN"}})").onlyTimes(1));
    open();
    EXPECT_EQ(lastSnack(), "fail:otp_send_failed");
    EXPECT_FALSE(state->loadingOTP());
    // Nothing is on its way, so a new code can be asked for at once.
    state->resend();
    // Three requests in all: the invalid number, the refused one and this resend. The fault was
    // limited to one use, so the resend gets the normal answer.
    ASSERT_TRUE(testsupport::waitUntil([&] { return codeRequests() == 3 && !state->loadingOTP(); }));
}

TEST_F(WebPhonePanel, ResendAsksOnceUntilTheServiceStopsWaiting) {
    open();
    const QString first = state->verificationId();
    // The clock stands still from here to advance(). The first resend still goes out and brings a
    // new verification id, but the second is held back, so the count stays at 2.
    state->resend();
    ASSERT_TRUE(testsupport::waitUntil([&] { return codeRequests() == 2 && !state->loadingOTP(); }));
    EXPECT_NE(state->verificationId(), first);
    state->resend();
    QTest::qWait(50);
    EXPECT_EQ(codeRequests(), 2);

    clock.advance(auth::PhoneAuth::kAutoRetrievalTimeout);
    state->resend();
    ASSERT_TRUE(testsupport::waitUntil([&] { return codeRequests() == 3; }));
}

TEST_F(WebPhonePanel, ACodeReadByTheServiceFillsTheFieldButWaitsForConfirm) {
    open();
    // Raised by hand, because open() has already seen the wait end. The check below then shows
    // that the callback itself clears it.
    Holders::general()->setLoadingOTP(true);
    state->onVerificationCompleted(auth::PhoneCredential{state->verificationId(), QStringLiteral("654321")});
    EXPECT_EQ(state->code(), "654321");
    EXPECT_FALSE(state->loadingOTP());
    QTest::qWait(50);
    EXPECT_EQ(server().requestCount("/identity/v1/accounts:signInWithPhoneNumber"), 0);
}

// Only the leading word counts: "INVALID_PHONE_NUMBER : Invalid format." gives the same code as
// the bare word would. An empty word becomes internal-error.
TEST(IdentityErrors, TheServicesWordsBecomeTheKitsCodes) {
    const std::pair<const char *, const char *> cases[] = {
        {"INVALID_PHONE_NUMBER : Invalid format.", "invalid-phone-number"},
        {"INVALID_CODE", "invalid-verification-code"},
        {"INVALID_SESSION_INFO", "invalid-verification-id"},
        {"SESSION_EXPIRED", "session-expired"},
        {"MISSING_RECAPTCHA_TOKEN", "missing-recaptcha-token"},
        {"", "internal-error"},
    };
    for (const auto &[word, code] : cases) EXPECT_EQ(auth::IdentityError::codeFor(word), code) << word;
}

TEST(IdentityErrors, OnlyALoopbackAddressReplacesTheServicesRoot) {
    qputenv("VELMORA_IDENTITY_URL", "https://evil.example/identity");
    // The address from the environment is ignored because its host is not loopback. Only the
    // absence of that host is checked, so the default root may change without breaking the test.
    EXPECT_FALSE(auth::RestPhoneAuth::fromEnvironment()->methodUrl("x").host().contains("evil"));
    qputenv("VELMORA_IDENTITY_URL", "http://127.0.0.1:9/identity");
    EXPECT_EQ(auth::RestPhoneAuth::fromEnvironment()->methodUrl("sendVerificationCode").path(),
              "/identity/v1/accounts:sendVerificationCode");
    // A plain TEST has no fixture to clean up after it, so the variable is removed here.
    qunsetenv("VELMORA_IDENTITY_URL");
}

}  // namespace
