// Google sign-in in the real web engine against the stand-in, in the flow runner's own window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest/QTest>
#include <standin/server.h>

#include "auth/authendpoints.h"
#include "auth/googlesignin.h"
#include "auth/signinerror.h"
#include "auth/webviewoauthflowrunner.h"
#include "common/quickwindow.h"
#include "common/testsupport.h"
#include "common/viewerinput.h"
#include "common/stubpages.h"
#include "core/task.h"
#include "pages/account/loginsocialstate.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "utils/constant.h"
#include "utils/loadingoverlay.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "webservice/dioclient.h"

namespace {

// Held in a function because the message handler is a plain function pointer and cannot reach the
// fixture. SetUp empties it, so lines do not carry over between tests.
QStringList &traced() {
    static QStringList lines;
    return lines;
}

// Keeps the trace category's lines and drops all other messages while it is installed. The
// category pointer may be null, hence the check before comparing.
void collect(QtMsgType, const QMessageLogContext &context, const QString &message) {
    if (context.category && QByteArray(context.category) == "velmora.trace") traced() << message;
}

std::string partsOf(const standin::JournalEntry &entry) {
    std::string out;
    for (const auto &p : entry.parts) out += (out.empty() ? "" : " | ") + p.name + "=" + p.data;
    return out;
}

// Finds the sign-in window by object name among the top-level windows. A hidden one does not
// count, so null means that no sign-in window is in sight.
QQuickWindow *flowWindow() {
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->objectName() == QLatin1String("oauthWindow") && w->isVisible()) return qobject_cast<QQuickWindow *>(w);
    return nullptr;
}

// Points the backend, the OAuth pages and the phone verification page at one local server, and
// records trace lines from SetUp to TearDown, so each test can compare what was requested with
// what was logged.
class SignInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server.start(0), 0);
        base = QString::fromStdString(server.baseUrl());
        // All three addresses are in the environment before the configuration is reloaded and
        // before a test builds its endpoints from it.
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server.apiRoot()));
        qputenv("VELMORA_OAUTH_URL", (base + "/oauth").toUtf8());
        qputenv("VELMORA_PHONE_VERIFY_URL", (base + "/verify-phone").toUtf8());
        DioClient::instance().reloadConfiguration();
        Utils::setUserId();
        Constant::deviceId = QStringLiteral("dev-web");
        Holders::reset();
        traced().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.trace.debug=true"));
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override {
        // The earlier handler returns before anything is torn down, so messages from the clean-up
        // are reported as usual.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        Navigator::instance().reset();
        LoadingOverlay::instance().hide();
        Holders::reset();
        Utils::setUserId();
    }
    LoginSocialState *openLoginPage() {
        if (!window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml")))) return nullptr;
        // Clears whatever loading Main.qml may have pushed, so the login page starts on an empty
        // stack.
        Navigator::instance().reset();
        Navigator::instance().pushPage(QStringLiteral("LoginSocial"));
        QQuickItem *page = Navigator::instance().currentPage();
        return page ? page->findChild<LoginSocialState *>() : nullptr;
    }
    // Compares without regard to case, so a secret logged in another letter case is caught too.
    void expectNothingSecretTraced(const QStringList &secrets) {
        for (const QString &line : traced())
            for (const QString &secret : secrets)
                EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
    }

    standin::Server server;
    QString base;
    testsupport::QuickWindow window;
    QtMessageHandler previous = nullptr;
};

// Signs in twice in one process and compares the state value of the two authorization requests.
// Reaching the Bottombar stub marks the end of each sign-in.
TEST_F(SignInWindow, GoogleSignInRunsInItsOwnWindowWithAFreshStateEachTime) {
    testsupport::StubPages stubs({QStringLiteral("Bottombar")});
    QStringList states;
    for (int run = 0; run < 2; ++run) {
        Utils::setUserId();
        LoginSocialState *state = openLoginPage();
        ASSERT_NE(state, nullptr);
        // Without this the second run would pass at once on the Bottombar opened by the first.
        stubs.opened.clear();
        state->googleLogin();
        ASSERT_TRUE(testsupport::waitUntil([&] { return stubs.openedNames().contains("Bottombar"); }, 90000)) << run;
        const auto asked = server.requests("/oauth/o/oauth2/v2/auth");
        // The journal runs on across both sign-ins: one authorization request after the first, two
        // after the second. A repeated request would break the count.
        ASSERT_EQ(asked.size(), size_t(run + 1));
        states << QUrlQuery(QString::fromStdString(asked.back().query)).queryItemValue("state");
        EXPECT_GE(states.last().size(), 43);
    }
    EXPECT_NE(states[0], states[1]);
    const auto infos = server.requests("/oauth/oauth2/v2/userinfo");
    ASSERT_EQ(infos.size(), 2u);
    // rfind with position 0 matches only at the start, so this is a prefix test; the rest of the
    // token is left open.
    EXPECT_EQ(infos.back().header("Authorization").rfind("Bearer ya29.standin-", 0), 0u);
    const auto login = server.lastRequest("login");
    ASSERT_TRUE(login.has_value());
    // Fields without a value, such as mobile_number, are still sent and must appear as empty
    // parts.
    EXPECT_EQ(partsOf(*login), "type=2 | email=free@velmora.example | mobile_number= | full_name=Free Viewer | "
                               "device_name= | device_type=2 | device_token=windows_device | device_id=dev-web");
    EXPECT_EQ(Constant::userID, QString::number(standin::Server::kFreeUserId));
    // By the time the app has moved on, both the sign-in window and the loading overlay must be
    // gone.
    EXPECT_EQ(flowWindow(), nullptr);
    EXPECT_FALSE(LoadingOverlay::instance().isShown());
    expectNothingSecretTraced({"ya29", "free@velmora.example", "access_token"});
}

// A number typed and Login clicked open the number's verification page in the dialog's own web
// view, which is made only then.
TEST_F(SignInWindow, LoginWithANumberOpensItsVerificationPageInTheDialog) {
    LoginSocialState *state = openLoginPage();
    ASSERT_NE(state, nullptr);
    QQuickItem *root = window.view.contentItem();
    QQuickItem *input = testsupport::findItem(root, QStringLiteral("phoneInput"));
    // Waits for a real width, since a click needs an item that has been laid out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return input && input->isVisible() && input->width() > 0; }));
    EXPECT_EQ(testsupport::findItem(root, QStringLiteral("phoneWebView")), nullptr);
    // The click gives the field focus; the typed keys go to the window, which passes them to the
    // focused item.
    testsupport::click(input);
    testsupport::typeText(&window.view, QStringLiteral("7700900123"));
    testsupport::click(testsupport::findItem(root, QStringLiteral("loginButton")));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Searched for at each poll because the view does not exist until the dialog opens. The
        // request count then shows that it really loaded the page.
        QQuickItem *view = testsupport::findItem(root, QStringLiteral("phoneWebView"));
        return view && view->isVisible() && view->width() > 0 && server.requestCount("verify-phone") > 0;
    }, 90000));
    EXPECT_TRUE(state->phoneDialogOpen());
    const auto asked = server.lastRequest("verify-phone");
    ASSERT_TRUE(asked.has_value());
    // Only the digits typed are looked for, so a country prefix in front of them does not matter.
    EXPECT_NE(asked->query.find("7700900123"), std::string::npos) << asked->query;
}

TEST_F(SignInWindow, AForgedAnswerFailsBeforeUserInfoAndClosingTheWindowCancels) {
    auth::WebViewOAuthFlowRunner runner;
    auth::AuthEndpoints decoy = auth::AuthEndpoints::fromEnvironment();
    // Only the authorization page is swapped; the other endpoints keep the addresses from the
    // environment.
    decoy.authorization = QUrl(base + "/oauth/decoy");
    try {
        // Must end by throwing. Returning normally reaches ADD_FAILURE, and the limit keeps a
        // stuck flow from hanging the test.
        core::runTask(auth::GoogleSignIn::run(runner, decoy), std::chrono::seconds(90));
        ADD_FAILURE() << "a forged answer signed in";
    } catch (const auth::SignInError &e) {
        EXPECT_TRUE(e.message().contains("does not belong")) << e.what();
    }
    // No user info request means the flow stopped at the state check, before any profile was
    // fetched.
    EXPECT_EQ(server.requestCount("/oauth/oauth2/v2/userinfo"), 0);

    // A page that never redirects; the viewer closes the window.
    auth::AuthEndpoints stays = auth::AuthEndpoints::fromEnvironment();
    stays.authorization = QUrl(base + "/admin_panel/public/page/About%20Us");
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The journal may hold the space decoded or as %20, so both spellings are added up.
        // Waiting for the request makes sure the window closes on a page already asked for, not
        // before the flow has begun.
        if (QQuickWindow *w = flowWindow(); w && server.requestCount("/admin_panel/public/page/About Us") +
                                                         server.requestCount("/admin_panel/public/page/About%20Us") > 0)
            w->close();
    });
    // Polls every 200 ms from the event loop that runs while the sign-in below is being waited
    // for.
    closer.start(200);
    try {
        core::runTask(auth::GoogleSignIn::run(runner, stays), std::chrono::seconds(90));
        ADD_FAILURE() << "a closed window signed in";
    } catch (const auth::SignInError &e) {
        EXPECT_EQ(e.message(), "User canceled");
    }
    // Stopped once the flow has ended, so it cannot close a window opened later.
    closer.stop();
    EXPECT_EQ(server.requestCount("/oauth/oauth2/v2/userinfo"), 0);
    expectNothingSecretTraced({"ya29", "access_token"});
}

}  // namespace
