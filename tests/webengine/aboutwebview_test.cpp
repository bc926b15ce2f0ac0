// The about page in a real web view against the stand-in's information page.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "pages/about/aboutprivacytermsstate.h"
#include "platform/fakeurllauncher.h"
#include "platform/platformservices.h"

namespace {

// Saves a picture of the window for a person to look at, and does nothing unless VELMORA_SHOTS
// names a folder. The short wait lets the web content reach the screen before the grab.
void shoot(QQuickView &view, const char *name) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    if (dir.isEmpty()) return;
    QTest::qWait(300);
    view.grabWindow().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Loads the page once and follows the progress bar until it hides, then lets a script click the
// page's two refused links and checks that neither title, address nor state gives way.
TEST(AboutWebView, LoadsTheServicesPageAndRefusesScriptAndFileLinks) {
    standin::Server server;
    ASSERT_NE(server.start(0), 0);
    // The launcher is process-wide, so it is put back by the reset at the end.
    platform::PlatformServices::setUrlLauncher(std::make_unique<platform::FakeUrlLauncher>());
    const QString page = QString::fromStdString(server.baseUrl()) + "/admin_panel/public/page/About%20Us";

    testsupport::QuickWindow window;
    QQuickItem *root = window.show("AboutPrivacyTerms { title: \"About Us\"; url: \"" + page.toUtf8() + "\" }");
    ASSERT_NE(root, nullptr);
    auto *state = root->findChild<AboutPrivacyTermsState *>();
    ASSERT_NE(state, nullptr);
    QQuickItem *bar = root->findChild<QQuickItem *>("aboutProgress");
    QObject *view = root->findChild<QObject *>("aboutWebView");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(view, nullptr);
    // Looked at before the waiting below, while the load is still under way.
    EXPECT_TRUE(bar->isVisible());

    QList<int> seen;
    // Connected after the load was asked for, so early steps may be missing from the list. Just
    // the last value is relied on.
    QObject::connect(state->web(), &WebViewBridge::progressChanged, [&] { seen << state->web()->progress(); });
    // The title can arrive before the load has ended, so all three conditions are needed. The long
    // limit leaves room for the web engine to start.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->property("title").toString() == "About Us"
                                                 && !state->web()->loading() && state->web()->progress() == 100; }, 60000));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(state->failed());
    EXPECT_EQ(seen.last(), 100);
    shoot(window.view, "about_loaded");
    // The path may be recorded decoded or still encoded, so both spellings are added up. A sum of
    // 1 also shows that the page was fetched just once.
    EXPECT_EQ(server.requestCount("/admin_panel/public/page/About Us") + server.requestCount("/admin_panel/public/page/About%20Us"), 1);

    // Clicks on the "javascript:" and "file:" links leave the page as it was.
    QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString,
        "document.getElementById('script').click();"
        "document.getElementById('file').click();"
        "setTimeout(function () { document.title = document.body.innerHTML === 'gone' ? 'script ran' : 'kept'; }, 500);"),
        Q_ARG(QJSValue, QJSValue()));
    // The script sets its title 500 ms after the clicks, which gives a link time to act. Any new
    // title ends the wait, so a script that ran shows up as "script ran" in the next check and not
    // as a timeout.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->property("title").toString() != "About Us"; }, 20000));
    EXPECT_EQ(view->property("title").toString(), "kept");
    // An unchanged address shows that the "file:" link did not navigate, and the state must not
    // take a refused link for a failed load.
    EXPECT_EQ(view->property("url").toUrl(), QUrl(page));
    EXPECT_FALSE(state->failed());
    platform::PlatformServices::reset();
}

// A click into the page gives the web engine the keys; Escape and Alt+Left still ask to go back.
TEST(AboutWebView, EscapeAfterAClickIntoThePageStillAsksToGoBack) {
    standin::Server server;
    ASSERT_NE(server.start(0), 0);
    const QString page = QString::fromStdString(server.baseUrl()) + "/admin_panel/public/page/About%20Us";
    testsupport::QuickWindow window;
    QQuickItem *root = window.show("AboutPrivacyTerms { title: \"About Us\"; url: \"" + page.toUtf8() + "\" }");
    ASSERT_NE(root, nullptr);
    auto *state = root->findChild<AboutPrivacyTermsState *>();
    auto *view = root->findChild<QQuickItem *>("aboutWebView");
    QObject *keys = root->findChild<QObject *>("aboutBackKeys");
    ASSERT_TRUE(state && view && keys);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->web()->loading() && state->web()->progress() == 100; }, 60000));
    // The object is known here only as a QObject, so its signal has to be named by the SIGNAL()
    // string.
    QSignalSpy asked(keys, SIGNAL(activated()));
    // The mouse event needs window coordinates, hence the mapping from the view's own.
    const QPoint inside = view->mapToScene(QPointF(view->width() / 2, view->height() - 20)).toPoint();
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, inside);
    // Until the web view holds the focus, a key press would not pass through the web engine and
    // the test would show nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->hasActiveFocus(); }, 10000));
    QTest::keyClick(&window.view, Qt::Key_Escape);
    // The second key goes out after the first has been counted, so each of the two must add its
    // own request.
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked.count() == 1; }, 10000));
    QTest::keyClick(&window.view, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(testsupport::waitUntil([&] { return asked.count() == 2; }, 10000));
}

// The server is started just to get a real address and then stopped, so the connection is refused
// and the page has to end up in its failed state.
TEST(AboutWebView, APageThatCannotLoadShowsTheEmptyStateWithRetry) {
    standin::Server server;
    ASSERT_NE(server.start(0), 0);
    const QString page = QString::fromStdString(server.baseUrl()) + "/admin_panel/public/page/About%20Us";
    server.stop();

    testsupport::QuickWindow window;
    QQuickItem *root = window.show("AboutPrivacyTerms { title: \"About Us\"; url: \"" + page.toUtf8() + "\" }");
    ASSERT_NE(root, nullptr);
    auto *state = root->findChild<AboutPrivacyTermsState *>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return state->failed(); }, 60000));
    // The bar has to go as well, or the page would seem to be still loading beside its error.
    EXPECT_FALSE(root->findChild<QQuickItem *>("aboutProgress")->isVisible());
    EXPECT_TRUE(root->findChild<QQuickItem *>("aboutFailed")->isVisible());
    EXPECT_TRUE(root->findChild<QQuickItem *>("aboutRetry")->isVisible());
    shoot(window.view, "about_failed");
}

}  // namespace
