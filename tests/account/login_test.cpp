// The sign-in page's logic against the stand-in: the phone check in a fake web view, the Google
// flow with a runner that plays the provider's page, the sign-in step and the consent links.
#include <QPointer>
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "auth/oauthflowrunner.h"
#include "common/shownwords.h"
#include "common/providerrunner.h"
#include "core/task.h"
#include "pages/account/loginsocialstate.h"
#include "provider/generalprovider.h"
#include "provider/bottombarprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/pageregistry.h"
#include "utils/sharedpre.h"
#include "utils/translations.h"
#include "webview/fakewebengine.h"

using namespace accounttest;

namespace {

// Joins the form fields in the order they were sent, as in "type=1 | email= | device_type=2".
// Comparing the whole text checks names, order and blank values at once, and an extra field fails
// it too.
std::string partsOf(const standin::JournalEntry &entry) {
    std::string out;
    for (const auto &p : entry.parts) out += (out.empty() ? "" : " | ") + p.name + "=" + p.data;
    return out;
}

class LoginTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        page = open(QStringLiteral("LoginSocial"), "LoginStateHost.qml");
        ASSERT_NE(page, nullptr);
        state = page->findChild<LoginSocialState *>(QStringLiteral("loginState"));
        ASSERT_NE(state, nullptr);
        state->start();
        engine = std::make_unique<FakeWebEngine>(*state->phoneWeb());
        // start() sets off a load on the shared holder. A sign-in begun while that runs would meet
        // a busy holder, which is a case with its own test further down.
        ASSERT_TRUE(waitUntil([] { return !Holders::general()->loading(); }));
    }
    void TearDown() override {
        // The runner is a process-wide instance, so one installed by a Google test would serve the
        // next test as well.
        auth::OAuthFlowRunner::setInstance(nullptr);
        // The engine was built on the web view owned by the state, so it goes before the base
        // class takes the page down.
        engine.reset();
        AccountTest::TearDown();
    }

    // The viewer goes to `address` in the verification dialog and the page finishes loading.
    void visit(const QString &address) {
        // A failed assertion leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(engine->follow(QUrl(address)));
        engine->finish();
    }
    QString verifyPage() const { return QString::fromStdString(server().baseUrl()) + "/verify-phone"; }
    // The main frame counts as reached once a page of this name was opened through the stubs.
    bool onMainFrame() const { return stubs->openedNames().contains(QStringLiteral("Bottombar")); }

    QQuickItem *page = nullptr;
    LoginSocialState *state = nullptr;
    std::unique_ptr<FakeWebEngine> engine;
};

// Kept apart from LoginTest because that fixture opens the host page, while the consent line
// exists on the real one.
class SignInPage : public AccountTest {};

// The consent line under the sign-in button, its links included, reads in the interface language.
TEST_F(SignInPage, TheConsentLineSpeaksTheInterfaceLanguage) {
    PageRegistry::instance().unregisterPage(QStringLiteral("LoginSocial"));  // the page itself
    QQuickItem *login = open(QStringLiteral("LoginSocial"));
    ASSERT_NE(login, nullptr);
    QQuickItem *line = testsupport::findItem(login, QStringLiteral("consentLine"));
    ASSERT_NE(line, nullptr);
    // Puts English back from a destructor, so the language is restored even when an assertion
    // returns early.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    // The page stays open throughout, so the line has to follow a change of language without being
    // loaded again.
    for (const char *language : {"en", "ar", "vi"}) {
        SCOPED_TRACE(language);
        Translations::instance().setLanguage(QLatin1String(language));
        const auto text = [&](const char *key) { return testsupport::catalogueText(QLatin1String(language), QLatin1String(key)); };
        const QString shown = line->property("text").toString();
        // The part of the catalogue text before its first placeholder is compared; the links that
        // fill the placeholders are checked separately below.
        EXPECT_TRUE(shown.startsWith(text("consent_terms").section(QLatin1Char('%'), 0, 0))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("<a href=\"privacy\"><u>") + text("privacy_policy") + QStringLiteral("</u></a>")));
        EXPECT_TRUE(shown.contains(QStringLiteral("<a href=\"terms\"><u>") + text("terms_and_conditions") + QStringLiteral("</u></a>")));
    }
}

// Follows one phone sign-in from the typed number to the main frame: the verification address, the
// markers that end the dialog, the form sent to the backend, the stored session and the state of
// the app afterwards.
TEST_F(LoginTest, PhoneSignInPostsTheFormStoresTheSessionAndOpensTheMainFrame) {
    // Spaces and dashes are dropped, and the dial code of the country selected at the start goes
    // in front: "7700 900-123" gives +447700900123.
    state->setPhone(QStringLiteral("7700 900-123"));
    EXPECT_EQ(state->phone(), "7700900123");
    EXPECT_EQ(state->mobileNumber(), "+447700900123");
    // Set away from 0 so that the check for 0 near the end shows the sign-in has reset it.
    Holders::bottombar()->setBottomNavIndex(3);
    state->login();
    ASSERT_TRUE(state->phoneDialogOpen());
    ASSERT_EQ(engine->requested.size(), 1);
    // The plus sign has to travel as %2B, since a bare one in a query is commonly read as a space.
    EXPECT_EQ(engine->requested.first().toString(QUrl::FullyEncoded), verifyPage() + "?phone=%2B447700900123");

    // The markers on another path or site do nothing.
    visit(verifyPage() + "-other/result?login-success=true");
    // Same port and path, but another host name than the one in the server's base address, so it
    // counts as a different site.
    visit("http://localhost:" + QString::number(server().port()) + "/verify-phone/result?login-success=true");
    visit(QString::fromStdString(server().baseUrl()) + "/admin_panel/public/page/About%20Us?login-success=true");
    // Gives a wrongly triggered sign-in time to reach the server; without the pause the count of 0
    // could be taken too early.
    settle(100);
    EXPECT_TRUE(state->phoneDialogOpen());
    EXPECT_EQ(server().requestCount("login"), 0);

    visit(verifyPage() + "/result?login-success=true&phone=%2B447700900123");
    EXPECT_FALSE(state->phoneDialogOpen());
    EXPECT_EQ(lastSnack(), "success:Login Success");
    ASSERT_TRUE(waitUntil([&] { return onMainFrame(); }));

    const auto login = server().lastRequest("login");
    ASSERT_TRUE(login.has_value());
    // A phone sign-in is type 1 and has neither email nor a name of its own, hence the blank field
    // and the fixed "Mobile User".
    EXPECT_EQ(partsOf(*login), "type=1 | email= | mobile_number=+447700900123 | full_name=Mobile User | device_name= | "
                               "device_type=2 | device_token=windows_device | device_id=dev-1");
    SharedPre prefs;
    // A missing id becomes "?", which then fails the comparison with Constant::userID.
    const QString id = prefs.read("userid").value_or("?");
    EXPECT_EQ(Constant::userID, id);
    // Catches an id that was absent from the reply and got stored as the word "null".
    EXPECT_NE(id, "null");
    // The expected texts are built from the stored id, because the server hands it out and it is
    // not known beforehand.
    const QStringList expected{"userid:" + id, "username:mobileuser" + id, "userfullname:Mobile User", "useremail:",
                               "usermobile:+447700900123", "userimage:", "userpremium:0", "usertype:1",
                               "devicetype:2", "devicetoken:windows_device"};
    QStringList stored;
    for (const QString &key : {"userid", "username", "userfullname", "useremail", "usermobile", "userimage",
                               "userpremium", "usertype", "devicetype", "devicetoken"})
        stored << key + ":" + prefs.read(key).value_or("(absent)");
    // Entry 5 is the user image. The server may supply an address for it, which is reduced to the
    // blank form; any other text stays and fails the comparison.
    stored[5] = stored[5].startsWith("userimage:http") ? "userimage:" : stored[5];
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Holders::bottombar()->bottomNavIndex(), 0);
    // Signing in also loads the home content again, so requests for the banner and the sections
    // must have been made by now.
    EXPECT_TRUE(server().requestCount("get_banner") >= 1 && server().requestCount("section_list") >= 1);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    // A depth of 1 means that going back from the main frame cannot lead to the sign-in page.
    EXPECT_EQ(nav.depth(), 1);
}

// The typed digits are kept apart from the dial code, so choosing another country changes the
// prefix and nothing else: 5550100 becomes +15550100 for the US.
TEST_F(LoginTest, ChangingTheCountryRebuildsTheNumberWithTheNewDialCode) {
    state->setPhone("5550100");
    state->selectCountry("US");
    EXPECT_EQ(state->dialCode(), "+1");
    EXPECT_EQ(state->mobileNumber(), "+15550100");
    state->login();
    ASSERT_EQ(engine->requested.size(), 1);
    EXPECT_TRUE(engine->requested.first().toString(QUrl::FullyEncoded).endsWith("?phone=%2B15550100"));
    // An unknown country code is ignored, and the earlier choice stays.
    state->selectCountry("nowhere");
    EXPECT_EQ(state->countryIso(), "US");
    // Several countries share +44, so a search by dial code has to return all of them and not stop
    // at the first.
    QStringList withPlus44;
    for (const QVariant &c : state->countries("+44")) withPlus44 << c.toMap().value("iso").toString();
    EXPECT_TRUE(withPlus44.contains("GB") && withPlus44.contains("JE")) << withPlus44.join(',').toStdString();
    // Part of a name is enough, in any letter case, and the best match is expected first.
    EXPECT_EQ(state->countries("germ").first().toMap().value("dial"), "+49");
}

// The picker names the countries in the interface language and finds them by that name or the
// English one; the browser-layout panel's picker stays English.
TEST_F(LoginTest, ThePickerNamesCountriesInTheInterfaceLanguage) {
    // Restores English on every way out, as the assertions in the loop may end the test while
    // another language is set.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    const QString germany = QString::fromUtf8("ألمانيا");
    const struct {
        const char *language, *search, *iso, *name;
    } cases[] = {
        {"en", "germ", "DE", "Germany"},
        {"ar", "germ", "DE", "ألمانيا"},
        {"ar", "ألمانيا", "DE", "ألمانيا"},
        {"de", "Vereinigtes", "GB", "Vereinigtes Königreich"},
    };
    // The second case matters most: with Arabic shown, the English "germ" must still find the
    // country, yet the name returned is the Arabic one.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.search);
        Translations::instance().setLanguage(QLatin1String(c.language));
        const QVariantList found = state->countries(QString::fromUtf8(c.search));
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found.first().toMap().value("iso").toString(), QLatin1String(c.iso));
        EXPECT_EQ(found.first().toMap().value("name").toString(), QString::fromUtf8(c.name));
    }
    Translations::instance().setLanguage(QStringLiteral("ar"));
    // An empty search lists all countries. A Latin letter in one of the names would mean that it
    // fell back to English.
    for (const QVariant &c : state->countries(QString()))
        EXPECT_FALSE(c.toMap().value("name").toString().contains(QRegularExpression("[A-Za-z]")))
            << c.toMap().value("iso").toString().toStdString();
    // This picker is asked while the interface is still Arabic: the Arabic name finds nothing and
    // the English one does, so it does not follow the language.
    EXPECT_EQ(PhoneNumberEntry::countries(germany).size(), 0);
    EXPECT_EQ(PhoneNumberEntry::countries("germ").first().toMap().value("name"), "Germany");
}

// login() stops before the dialog is opened, so no address is requested and the viewer sees a hint
// and not a failure.
TEST_F(LoginTest, AnEmptyNumberOnlyAsksForOne) {
    state->login();
    EXPECT_FALSE(state->phoneDialogOpen());
    EXPECT_TRUE(engine->requested.isEmpty());
    EXPECT_EQ(lastSnack(), "info:login_with_mobile_note");
}

TEST_F(LoginTest, GivingUpClosesTheDialogWithoutSigningIn) {
    // The second address carries both markers, and closing must win over success.
    for (const char *end : {"/result?close=true", "/result?login-success=true&close=true"}) {
        state->setPhone("7700900123");
        state->login();
        visit(verifyPage() + end);
        EXPECT_FALSE(state->phoneDialogOpen()) << end;
    }
    // Waits before counting, so that a request sent late by either pass would still be seen.
    settle(100);
    EXPECT_EQ(server().requestCount("login"), 0);
    EXPECT_FALSE(Constant::userID.has_value());
}

// Verification succeeds in all three cases and the backend's answer then fails differently: a
// server error, a reply that says 200 but whose result has no id, and a refusal inside a 200
// reply. The first two show the general text, the third the backend's own message.
TEST_F(LoginTest, AFailedOrEmptySignInAfterVerificationStaysSignedOutWithAFailure) {
    const struct {
        standin::Fault fault;
        const char *snack;
    } cases[] = {
        {standin::Fault::Http500, "fail:login_failed"},
        {standin::Fault::custom(200, R"({"status":200,"message":"Login successful","result":[{"full_name":"X"}]})"),
         "fail:login_failed"},
        {standin::Fault::custom(200, R"({"status":400,"message":"Number blocked","result":[]})"), "fail:Number blocked"},
    };
    for (const auto &c : cases) {
        server().setFault("login", c.fault);
        state->setPhone("7700900123");
        state->login();
        visit(verifyPage() + "/result?login-success=true");
        ASSERT_TRUE(waitUntil([&] { return lastSnack() == c.snack; })) << lastSnack().toStdString();
        EXPECT_FALSE(Constant::userID.has_value());
        EXPECT_FALSE(SharedPre().read("userid").has_value());
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        EXPECT_FALSE(onMainFrame());
        // Faults and holders outlive a pass of the loop, so both are cleared to keep one answer
        // from reaching the next case.
        server().clearFaults();
        Holders::reset();
    }
}

// Another part of the app starts a load of the same holder the moment the sign-in reply lands, so
// the holder is still loading when the sign-in goes on: the sign-in stops, and the viewer gets the
// page back (no overlay left over it) with word to try again.
TEST_F(LoginTest, ASignInThatStopsForAnotherLoadGivesThePageBack) {
    // Long enough that the page list is still loading when the sign-in looks at the holder again.
    server().setFault("get_pages", standin::Fault::delay(1500));
    bool started = false;
    // The page is the connection's context, so the connection ends with it. The flag is a local of
    // this test, captured by reference.
    QObject::connect(Holders::general(), &GeneralProvider::changed, page, [&started] {
        // The signal fires for other changes too, so the first one with a sign-in reply present is
        // picked out. The flag is set before the load starts because that load may raise the
        // signal again and would otherwise start a second one.
        if (started || !Holders::general()->loginSocialModel().status) return;
        started = true;
        core::spawn(Holders::general()->getPages(), "test page list");
    });
    state->setPhone("7700900123");
    state->login();
    visit(verifyPage() + "/result?login-success=true");
    ASSERT_TRUE(waitUntil([&] { return started && lastSnack() == "fail:login_failed"; })) << lastSnack().toStdString();
    // Still loading means that the sign-in gave up because of the other load and did not wait for
    // it to end.
    EXPECT_TRUE(Holders::general()->loading());
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_FALSE(onMainFrame());
    EXPECT_FALSE(SharedPre().read("userid").has_value());
    // Lets the delayed load finish before teardown, so it does not run on into the next test.
    ASSERT_TRUE(waitUntil([] { return !Holders::general()->loading(); }, 10000));
}

// The home content is a follow-up to signing in and not a condition for it: with both requests
// failing, the user id is still set, the overlay goes and the main frame opens.
TEST_F(LoginTest, AFailedHomeReloadAfterSignInIsLoggedAndTheMainFrameStillOpens) {
    server().setFault("section_list", standin::Fault::Http500);
    server().setFault("get_banner", standin::Fault::Http500);
    // Enters after the provider step, with the email, name and sign-in type given directly, so
    // neither a browser nor a runner is needed.
    core::spawn(state->checkAndNavigate("free@velmora.example", "Free Viewer", "2"), "test");
    ASSERT_TRUE(waitUntil([&] { return onMainFrame(); }));
    EXPECT_EQ(Constant::userID, QString::number(standin::Server::kFreeUserId));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

TEST_F(LoginTest, GoogleSignInSendsTheAccountFromUserInfo) {
    auth::OAuthFlowRunner::setInstance(std::make_unique<testsupport::ProviderRunner>(server().port()));
    // The sign-in page, and its state with it, goes once the main frame opens.
    const QPointer<LoginSocialState> held(state);
    state->googleLogin();
    ASSERT_TRUE(waitUntil([&] { return onMainFrame(); }));
    const auto login = server().lastRequest("login");
    ASSERT_TRUE(login.has_value());
    // A Google sign-in is type 2 and fills the email and the name from the account, while the
    // mobile number stays blank.
    EXPECT_EQ(partsOf(*login), "type=2 | email=free@velmora.example | mobile_number= | full_name=Free Viewer | "
                               "device_name= | device_type=2 | device_token=windows_device | device_id=dev-1");
    EXPECT_EQ(server().requestCount("/oauth/oauth2/v2/userinfo"), 1);
    EXPECT_EQ(Constant::userID, QString::number(standin::Server::kFreeUserId));
    // The pointer is null if the page has gone by now, so the email is checked only while the
    // state still exists.
    if (held) EXPECT_EQ(held->email(), "free@velmora.example");
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

// Two ways for the provider step to fail: the viewer cancels, and the answer comes back with a
// state that does not match. Both must end before the backend's sign-in is called, with the
// overlay taken down.
TEST_F(LoginTest, GoogleFailuresShowTheirTextAndSendNothing) {
    auto canceled = std::make_unique<testsupport::ProviderRunner>(server().port());
    canceled->fail = QStringLiteral("User canceled");
    auth::OAuthFlowRunner::setInstance(std::move(canceled));
    state->googleLogin();
    ASSERT_TRUE(waitUntil([&] { return lastSnack() == "plain:User canceled"; })) << lastSnack().toStdString();
    EXPECT_FALSE(LoadingOverlay::instance().isShown());

    auto forged = std::make_unique<testsupport::ProviderRunner>(server().port());
    // Changes "state=abc" in the returned fragment to "state=xabc", so it no longer equals the
    // value the flow sent out.
    forged->tamper = [](QUrl url) {
        url.setFragment(url.fragment().replace("state=", "state=x"));
        return url;
    };
    auth::OAuthFlowRunner::setInstance(std::move(forged));
    state->googleLogin();
    ASSERT_TRUE(waitUntil([&] { return lastSnack().startsWith("plain:The sign-in answer"); })) << lastSnack().toStdString();
    // The answer must be turned down before its token is used, so the account details are not even
    // asked for.
    EXPECT_EQ(server().requestCount("/oauth/oauth2/v2/userinfo"), 0);
    EXPECT_EQ(server().requestCount("login"), 0);
    EXPECT_FALSE(Constant::userID.has_value());
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
}

// The addresses come from a list the backend sends. The first half has a list naming both pages;
// the second has one without the terms page, and also tries the link before any list has arrived.
TEST_F(LoginTest, ConsentLinksOpenTheServicesPagesOnceTheListIsHeld) {
    const QString base = QString::fromStdString(server().baseUrl());
    // The stand-in's list names both pages.
    state->openTerms();
    state->openPrivacy();
    ASSERT_TRUE(waitUntil([&] { return stubs->opened.size() == 2; }));
    EXPECT_EQ(stubs->opened[0].args.value("title"), "Terms and Conditions");
    EXPECT_EQ(stubs->opened[1].args.value("title"), "Privacy Policy");
    EXPECT_TRUE(stubs->opened[0].args.value("url").toString().contains("Terms")) << stubs->opened[0].args.value("url").toString().toStdString();
    // Clears the navigation and the record of opened pages, so the second half counts from zero.
    nav.reset();
    stubs->opened.clear();

    // A list without a matching page: the backend's default page.
    server().setFault("get_pages", standin::Fault::custom(200, R"({"status":200,"message":"ok","result":[{"page_name":"About Us","url":"https://x.example/about"}]})"));
    // Drops the list held from the first half; with it in place, the link would open the old
    // address and the fault set above would never be met.
    Holders::reset();
    page = open(QStringLiteral("LoginSocial"));
    state = page->findChild<LoginSocialState *>(QStringLiteral("loginState"));
    // The new page's state has not been started here, so no list has been asked for yet.
    state->openTerms();  // before the list has come: nothing
    settle(50);
    EXPECT_TRUE(stubs->opened.isEmpty());
    state->start();
    ASSERT_TRUE(waitUntil([] { return Holders::general()->pagesModel().status.has_value(); }));
    state->openTerms();
    ASSERT_TRUE(waitUntil([&] { return stubs->opened.size() == 1; }));
    // The address is built from the server's base and the page's title, with the spaces encoded as
    // %20.
    EXPECT_EQ(stubs->opened[0].args.value("url").toString(), base + "/admin_panel/public/page/Terms%20and%20Conditions");
}

}  // namespace
