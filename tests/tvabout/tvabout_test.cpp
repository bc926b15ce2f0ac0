// TV activation by code and the about/privacy/terms page, in a window against the stand-in; the
// page's web view is driven by the fake web engine.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>
#include <standin/server.h>

#include "common/backendfailures.h"
#include "common/quickwindow.h"
#include "common/viewerinput.h"
#include "pages/about/aboutprivacytermsstate.h"
#include "pages/tv/activetvstate.h"
#include "platform/fakeurllauncher.h"
#include "platform/platformservices.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/messenger.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/translations.h"
#include "webservice/dioclient.h"
#include "webview/fakewebengine.h"
#include "webview/webnavigationpolicy.h"
#include "common/standinserver.h"

using Json = nlohmann::json;

namespace {

standin::Server &server() { return testsupport::standinServer(); }

// With VELMORA_SHOTS set, saves what the window shows there (to look at a screen by eye).
void shoot(QQuickView &view, const char *name) {
    // Without the variable this returns at once, so ordinary runs do not pay for the wait. The
    // wait keeps the event loop turning, which lets pending changes reach the screen before the
    // grab.
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    if (dir.isEmpty()) return;
    QTest::qWait(300);
    view.grabWindow().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

using testsupport::findItem;

// Every test starts with two pages on the navigator, Caller below and ActiveTV on top. A depth of
// 2 therefore means that the activation page is still open, and 1 that it has closed and gone back
// to its caller.
class TvActivation : public ::testing::Test {
protected:
    void SetUp() override {
        server().reset();
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
        DioClient::instance().reloadConfiguration();
        Constant::userID = QString::number(standin::Server::kDemoUserId);
        Holders::reset();
        Messenger::instance().clear();
        ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
        // Drops whatever Main.qml has put on the navigator, so that the two pushes below give a
        // depth of exactly 2.
        nav.reset();
        PageRegistry::instance().registerPage(
            QStringLiteral("Caller"), QUrl::fromLocalFile(QStringLiteral(VELMORA_FIXTURES_DIR "/ui/PageA.qml")));
        nav.pushPage(QStringLiteral("Caller"));
        nav.pushPage(QStringLiteral("ActiveTV"), {{"pageType", "tvactivate"}, {"prevPage", ""}, {"reqData", ""}});
        page = nav.currentPage();
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use page and
        // state without checking them again. TearDown still runs.
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->objectName(), "activeTV");
        state = page->findChild<ActiveTVState *>();
        ASSERT_NE(state, nullptr);
    }
    // The navigator, overlay, messenger, holders and user id outlive a test, so they are put back
    // here for the next one. The window is a member and is destroyed only after this, so the pages
    // go while it still exists.
    void TearDown() override {
        nav.reset();
        LoadingOverlay::instance().hide();
        Messenger::instance().clear();
        Holders::reset();
        server().clearFaults();
        Constant::userID.reset();
    }
    // A missing key reads as an empty string, which is why a wait on "kind" holds until a message
    // arrives. A boolean reads as "true" or "false".
    QString snack(const char *key) const { return Messenger::instance().snackBar().value(key).toString(); }

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    QQuickItem *page = nullptr;
    ActiveTVState *state = nullptr;
};

// Filtering comes before cutting: "1a2-3 4" gives 1234, whereas cutting to four characters first
// would leave "1a2-" and so only 12. Digits means 0 to 9 here; the Arabic-Indic three in the last
// case is dropped although Unicode counts it as a digit.
TEST_F(TvActivation, TheFieldKeepsFourDigitsOfWhatIsTypedOrPasted) {
    struct Case {
        QString input;
        QString kept;
    };
    for (const Case &k : {Case{"12", "12"}, Case{"12345", "1234"}, Case{"1a2-3 4", "1234"}, Case{"abc", ""},
                          Case{"٣4", "4"}}) {
        state->setCode(k.input);
        EXPECT_EQ(state->code(), k.kept) << k.input.toStdString();
    }
    // Typing into the field goes through the same rule.
    state->setCode({});
    auto *input = qobject_cast<QQuickItem *>(findItem(page, "tvCodeInput"));
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    // 9 and 8 are taken, x is dropped, 7 and 6 fill the code and 5 finds no room. The field's own
    // text is checked as well as the state, since the two could drift apart when a key is
    // rejected.
    for (char c : std::string("98x765")) QTest::keyClick(&window.view, c);
    EXPECT_EQ(state->code(), "9876");
    EXPECT_EQ(input->property("text").toString(), "9876");
    shoot(window.view, "activetv");
}

// The code reads as the TV shows it, left to right, in Arabic too; the back arrow stands at the
// reading edge, 25 in, as on every other page.
TEST_F(TvActivation, TheCodeReadsLeftToRightInEveryLanguageAndBackStandsAtTheReadingEdge) {
    // The destructor puts English back even when an ASSERT leaves the test early; otherwise later
    // tests would run in Arabic.
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } english;
    // Two widths show that the arrow is placed from the window's edge and not at a fixed x.
    for (const int width : {900, 1280}) {
        window.view.resize(width, 720);
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            const bool rtl = QLatin1String(language) == QLatin1String("ar");
            Translations::instance().setLanguage(QLatin1String(language));
            state->setCode({});
            findItem(page, "tvCodeInput")->forceActiveFocus();
            for (char c : std::string("2468")) QTest::keyClick(&window.view, c);
            // Lets the new language, size and digits settle in the layout before positions are
            // measured.
            QTest::qWait(50);
            ASSERT_EQ(state->code(), "2468");
            QString read;
            qreal lastCentre = -1;
            // Walks the boxes by index and wants each centre to the right of the one before, in
            // scene coordinates so that mirroring by a parent counts too. In a mirrored row box 0
            // would stand rightmost and box 1 would fail. Starting from -1 lets box 0 pass
            // anywhere in the window.
            for (int i = 0; i < 4; ++i) {
                QQuickItem *box = findItem(page, QStringLiteral("tvCodeBox%1").arg(i));
                ASSERT_NE(box, nullptr);
                const QRectF at = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
                EXPECT_GT(at.center().x(), lastCentre) << "box " << i;
                lastCentre = at.center().x();
                read += box->property("digit").toString();
            }
            EXPECT_EQ(read, "2468");
            QQuickItem *back = findItem(page, "tvBack");
            ASSERT_NE(back, nullptr);
            const QRectF arrow = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
            // At a width of 900 the arrow's right side should be at 875 in Arabic, and its left
            // side at 25 in English, give or take one pixel.
            if (rtl) EXPECT_NEAR(arrow.right(), width - 25, 1.0);
            else EXPECT_NEAR(arrow.left(), 25, 1.0);
            shoot(window.view, rtl ? "activetv_ar" : "activetv_en");
        }
    }
}

TEST_F(TvActivation, AnEmptyCodeAsksForOneAndSendsNothing) {
    state->confirm();
    EXPECT_EQ(snack("kind"), "info");
    EXPECT_EQ(snack("message"), "enter_tv_code");
    // The message is a key and not finished text, which this flag marks.
    EXPECT_TRUE(snack("translate") == "true");
    EXPECT_EQ(server().requestCount("tv_login"), 0);
}

TEST_F(TvActivation, AValidCodeSignsTheTvInAndClosesThePage) {
    state->setCode(QStringLiteral("2468"));
    // The spy has to exist before the key is pressed, because the overlay is shown during the key
    // event itself, as the check right after it expects.
    QSignalSpy overlay(&LoadingOverlay::instance(), &LoadingOverlay::shownChanged);
    QTest::keyClick(&window.view, Qt::Key_Return);
    EXPECT_TRUE(LoadingOverlay::instance().isShown());
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 1; }));
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    // One change for showing and one for hiding; an overlay that flickered would give more.
    EXPECT_EQ(overlay.count(), 2);
    EXPECT_EQ(snack("kind"), "success");
    EXPECT_EQ(snack("message"), "tv_login_success");
    const Json body = Json::parse(server().lastRequest("tv_login")->body);
    // Compared as a JSON string: the number 2468 would not be equal. As a string, a code such as
    // 0123 keeps its leading zero.
    EXPECT_EQ(body["unique_code"], "2468");
}

TEST_F(TvActivation, AWrongCodeShowsTheBackendsMessageAndKeepsTheCode) {
    // Two digits are sent as they stand, as the request body at the end shows: the length is
    // judged by the backend and not by the page.
    state->setCode(QStringLiteral("12"));
    state->confirm();
    ASSERT_TRUE(testsupport::waitUntil([&] { return snack("kind") == "fail"; }));
    EXPECT_EQ(snack("message"), "Invalid code");
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_EQ(state->code(), "12");
    shoot(window.view, "activetv_wrong");
    EXPECT_EQ(Json::parse(server().lastRequest("tv_login")->body)["unique_code"], "12");
}

TEST_F(TvActivation, AFailureWithoutAReplyHidesTheOverlayAndLeavesThePageUsable) {
    server().setFault("tv_login", standin::Fault::Http500);
    state->setCode(QStringLiteral("2468"));
    state->confirm();
    ASSERT_TRUE(testsupport::waitUntil([&] { return snack("kind") == "fail"; }));
    // A bare server error brings no message to show, so the page falls back on its own key, unlike
    // the wrong code above, where the backend's words appear.
    EXPECT_EQ(snack("message"), "tv_login_failed");
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(nav.depth(), 2);
    // Clickable again: the next try goes out.
    server().clearFaults();
    state->confirm();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 1; }));
    // The request that met the fault is counted too: one failed and one succeeded.
    EXPECT_EQ(server().requestCount("tv_login"), 2);
}

// A TV linked earlier in the same run does not make a later link that fails read as a success:
// the page says the link failed and stays, however the backend fails.
TEST_F(TvActivation, ALinkThatFailsAfterAnEarlierSuccessSaysItFailed) {
    // Looks the field up on the current page each time, because every push brings a new page and
    // the fixture's page pointer belongs to the first. A failed ASSERT in here leaves only the
    // lambda; the test goes on to the wait that follows the call.
    const auto typeAndSend = [&](const char *code) {
        QQuickItem *input = findItem(nav.currentPage(), QStringLiteral("tvCodeInput"));
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus();
        testsupport::typeText(&window.view, QLatin1String(code));
        QTest::keyClick(&window.view, Qt::Key_Return);
    };
    typeAndSend("2468");
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 1 && snack("message") == "tv_login_success"; }));
    for (const auto &failure : backendfailures::kFailures) {
        SCOPED_TRACE(failure.name);
        // Without this the "fail" message of the previous round would still be there, and the wait
        // below would end before the new request had failed.
        Messenger::instance().clear();
        nav.pushPage(QStringLiteral("ActiveTV"), {{"pageType", "tvactivate"}, {"prevPage", ""}, {"reqData", ""}});
        ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 2 && nav.currentPage(); }));
        {
            // The block bounds the outage's lifetime, so it is over before the page is popped and
            // the next round pushes a fresh one.
            backendfailures::Outage outage(server(), "tv_login", failure.kind);
            typeAndSend("1357");
            ASSERT_TRUE(testsupport::waitUntil([&] { return snack("kind") == "fail"; }, 15000)) << snack("message").toStdString();
        }
        EXPECT_NE(snack("message"), "tv_login_success");
        EXPECT_FALSE(LoadingOverlay::instance().isShown());
        EXPECT_EQ(nav.depth(), 2);
        nav.pop();
        ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 1; }));
    }
}

TEST_F(TvActivation, ThePageClosedMeanwhileStillLosesTheOverlay) {
    // The delay keeps the reply outstanding while nav.reset() takes the page away, so hiding the
    // overlay must not depend on the page still being there.
    server().setFault("tv_login", standin::Fault::delay(200));
    state->setCode(QStringLiteral("2468"));
    state->confirm();
    nav.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !LoadingOverlay::instance().isShown(); }));
}

// ---- the web view's policy and the about page -----------------------------------------------

TEST(WebNavigation, WebPagesLoadSystemAddressesLaunchAndTheRestIsRefused) {
    using D = WebNavigationPolicy::Decision;
    const std::pair<const char *, D> cases[] = {
        {"https://velmora.example/about", D::Load},   {"http://127.0.0.1:8080/page", D::Load},
        {"HTTPS://velmora.example/", D::Load},        {"mailto:support@velmora.example", D::Launch},
        {"tel:+15550100", D::Launch},                 {"sms:+15550100", D::Launch},
        {"javascript:alert(1)", D::Refuse},           {"file:///etc/passwd", D::Refuse},
        {"data:text/html,<b>x</b>", D::Refuse},       {"ftp://velmora.example/x", D::Refuse},
        {"about:blank", D::Refuse},                   {"https:///nohost", D::Refuse},
    };
    for (const auto &[url, decision] : cases) EXPECT_EQ(WebNavigationPolicy::decide(QUrl(url)), decision) << url;
}

class AboutPage : public ::testing::Test {
protected:
    void SetUp() override {
        auto launcher = std::make_unique<platform::FakeUrlLauncher>();
        // Ownership moves to PlatformServices on the next line, so the raw pointer is taken first.
        // It is good until reset() in TearDown.
        fakeLauncher = launcher.get();
        platform::PlatformServices::setUrlLauncher(std::move(launcher));
    }
    void TearDown() override { platform::PlatformServices::reset(); }
    platform::FakeUrlLauncher *fakeLauncher = nullptr;
};

TEST_F(AboutPage, TheBarFollowsTheLoadAndHidesWhenItStops) {
    AboutPrivacyTermsState state;
    // The engine has to be connected before state.start(), because it learns of a load only
    // through the bridge's signal. It keeps a reference to the bridge, so the state is declared
    // first and outlives it.
    FakeWebEngine engine(*state.web());
    state.setUrl(QUrl("https://velmora.example/page/About%20Us"));
    EXPECT_TRUE(state.progressShown());
    state.start();
    ASSERT_EQ(engine.requested.size(), 1);
    EXPECT_EQ(engine.requested[0], QUrl("https://velmora.example/page/About%20Us"));
    engine.start(engine.requested[0]);
    EXPECT_EQ(state.web()->progress(), 0);
    engine.progress(40);
    EXPECT_TRUE(state.progressShown());
    // 100 percent hides the bar by itself, before the load is reported finished, and finish() must
    // not bring it back.
    engine.progress(100);
    EXPECT_FALSE(state.progressShown());
    engine.finish();
    EXPECT_FALSE(state.progressShown());

    // A followed link starts again from 0, in the same view.
    EXPECT_TRUE(engine.follow(QUrl("https://velmora.example/page/Privacy%20Policy")));
    EXPECT_TRUE(state.progressShown());
    EXPECT_EQ(state.web()->url(), QUrl("https://velmora.example/page/Privacy%20Policy"));
    engine.finish();
    EXPECT_FALSE(state.progressShown());
}

// The app bar names the page shown: the page's own title on its first address, the document's
// once the viewer has followed a link (About Us -> Privacy Policy), the page's own again when the
// document has no title.
TEST_F(AboutPage, TheTitleNamesThePageALinkLedTo) {
    AboutPrivacyTermsState state;
    FakeWebEngine engine(*state.web());
    state.setTitle(QStringLiteral("About Us"));
    state.setUrl(QUrl("https://velmora.example/page/About%20Us"));
    state.start();
    engine.start(engine.requested[0]);
    // The document's title is reported on the first address, yet the page's own title has to stay.
    state.web()->reportTitle(QStringLiteral("Velmora - About"));
    engine.finish();
    EXPECT_EQ(state.shownTitle(), QStringLiteral("About Us"));

    ASSERT_TRUE(engine.follow(QUrl("https://velmora.example/page/Privacy%20Policy")));
    state.web()->reportTitle(QStringLiteral("Privacy Policy"));
    engine.finish();
    EXPECT_EQ(state.shownTitle(), QStringLiteral("Privacy Policy"));

    ASSERT_TRUE(engine.follow(QUrl("https://velmora.example/page/untitled")));
    state.web()->reportTitle(QString());
    // The fallback is the title given at the start and not "Privacy Policy", the last one shown.
    EXPECT_EQ(state.shownTitle(), QStringLiteral("About Us"));
}

TEST_F(AboutPage, SystemLinksGoToTheLauncherAndOtherSchemesAreRefused) {
    AboutPrivacyTermsState state;
    FakeWebEngine engine(*state.web());
    QSignalSpy refused(state.web(), &WebViewBridge::navigationRefused);
    // False means only that the view stays where it is; the address has gone to the launcher
    // instead.
    EXPECT_FALSE(engine.follow(QUrl("mailto:support@velmora.example")));
    ASSERT_EQ(fakeLauncher->opened.size(), 1);
    EXPECT_EQ(fakeLauncher->opened[0], QUrl("mailto:support@velmora.example"));
    for (const char *url : {"javascript:document.body.innerHTML='x'", "file:///etc/hostname", "data:text/html,hi"})
        EXPECT_FALSE(engine.follow(QUrl(url))) << url;
    // Only the three refused schemes count. The mailto link also returned false, but it was
    // launched and so raised no refusal.
    EXPECT_EQ(refused.count(), 3);
    EXPECT_EQ(fakeLauncher->opened.size(), 1);
    // A frame cannot send the viewer to the system's handlers by itself.
    EXPECT_FALSE(state.web()->allowNavigation(QUrl("tel:+15550100"), false));
    EXPECT_EQ(fakeLauncher->opened.size(), 1);
}

TEST_F(AboutPage, APageThatFailsShowsTheEmptyStateAndRetryLoadsItAgain) {
    AboutPrivacyTermsState state;
    FakeWebEngine engine(*state.web());
    state.setUrl(QUrl("https://velmora.example/page/About%20Us"));
    state.start();
    engine.start(engine.requested[0]);
    engine.progress(30);
    // The load stops at 30 percent, so the bar has to be hidden by the failure and not by reaching
    // 100.
    engine.finish(false, "net::ERR_CONNECTION_REFUSED");
    EXPECT_TRUE(state.failed());
    EXPECT_FALSE(state.progressShown());
    state.retry();
    // The first request and the retry. The failure is cleared and the bar is back before the
    // engine has reported anything about the new load.
    EXPECT_EQ(engine.requested.size(), 2);
    EXPECT_FALSE(state.failed());
    EXPECT_TRUE(state.progressShown());

    // An address that may not load in the view fails at once, with nothing sent to the view.
    state.setUrl(QUrl("file:///etc/hostname"));
    state.start();
    EXPECT_EQ(engine.requested.size(), 2);
    EXPECT_TRUE(state.failed());
}

}  // namespace
