#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QtTest/QTest>
#include <memory>
#include <standin/server.h>

#include "common/quickwindow.h"
#include "common/standinserver.h"
#include "common/stubpages.h"
#include "common/testsupport.h"
#include "provider/holders.h"
#include "routes/webrouter.h"
#include "utils/navigator.h"
#include "webservice/dioclient.h"

namespace {
standin::Server &server() { return testsupport::standinServer(); }
using testsupport::findItem;

class RouterMode : public ::testing::Test {
protected:
    void SetUp() override {
        server().reset();
        qputenv("VELMORA_BACKEND_URL", QByteArray::fromStdString(server().apiRoot()));
        DioClient::instance().reloadConfiguration();
        Holders::reset();
        ASSERT_NE(window.showUrl(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/Main.qml"))), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.view));
        window.view.requestActivate();
        nav.reset();
        stubs = std::make_unique<testsupport::StubPages>(QStringList{
            QStringLiteral("Splash"), QStringLiteral("WebVideosByID"), QStringLiteral("WebViewAll"),
            QStringLiteral("RentStore"), QStringLiteral("LoginSocial")});
        router.enable(QStringLiteral("/bycast/3"));
        router.start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 1; }));
    }
    void TearDown() override {
        router.reset();
        nav.reset();
        stubs.reset();
        Holders::reset();
    }

    QString currentName() const { return nav.current().name; }
    QVariantMap currentArgs() const { return nav.current().arguments; }

    testsupport::QuickWindow window;
    Navigator &nav = Navigator::instance();
    WebRouter &router = WebRouter::instance();
    std::unique_ptr<testsupport::StubPages> stubs;
};

TEST_F(RouterMode, StartsAtTheInitialAddressAndLoadsTheMenuTypes) {
    EXPECT_EQ(currentName(), QStringLiteral("WebVideosByID"));
    EXPECT_EQ(currentArgs().value(QStringLiteral("itemId")).toLongLong(), 3);
    EXPECT_TRUE(testsupport::waitUntil([] {
        for (const auto &request : server().journal())
            if (request.path.find("get_type") != std::string::npos) return true;
        return false;
    }));
}

TEST_F(RouterMode, AGoLeavesOnePageAndBackAndForwardRebuildWithTheExtras) {
    router.go(QStringLiteral("/related/9/4/1"),
              QVariantMap{{QStringLiteral("newpage"), QStringLiteral("bycast")},
                          {QStringLiteral("title"), QStringLiteral("More like it")}});
    ASSERT_EQ(currentName(), QStringLiteral("WebViewAll"));
    EXPECT_EQ(nav.depth(), 1);

    // Alt+Left on the page, as any back request.
    QTest::keyClick(&window.view, Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return currentName() == QStringLiteral("WebVideosByID"); }));
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_TRUE(router.canGoForward());

    QTest::keyClick(&window.view, Qt::Key_Right, Qt::AltModifier);
    ASSERT_TRUE(testsupport::waitUntil([&] { return currentName() == QStringLiteral("WebViewAll"); }));
    EXPECT_EQ(currentArgs().value(QStringLiteral("title")).toString(), QStringLiteral("More like it"));
    EXPECT_EQ(currentArgs().value(QStringLiteral("prevPage")).toString(), QStringLiteral("bycast"));

    // The mouse's Back and Forward buttons walk the same history.
    QTest::mouseClick(&window.view, Qt::BackButton, {}, QPoint(50, 50));
    ASSERT_TRUE(testsupport::waitUntil([&] { return currentName() == QStringLiteral("WebVideosByID"); }));
    QTest::mouseClick(&window.view, Qt::ForwardButton, {}, QPoint(50, 50));
    ASSERT_TRUE(testsupport::waitUntil([&] { return currentName() == QStringLiteral("WebViewAll"); }));

    // The page's own back button goes back in the history too.
    EXPECT_TRUE(router.canPop());
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(currentName(), QStringLiteral("WebVideosByID"));
    // The window started at this list: back goes on to the home, put before it, and stops there.
    EXPECT_TRUE(router.canPop());
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(currentName(), QStringLiteral("Splash"));
    EXPECT_EQ(router.location(), QStringLiteral("/"));
    EXPECT_TRUE(router.canGoForward());
    EXPECT_FALSE(router.canPop());
    EXPECT_FALSE(router.pop());
}

TEST_F(RouterMode, AGoAfterBackDropsTheForwardEntries) {
    router.go(QStringLiteral("/related"));
    router.back();
    router.go(QStringLiteral("/store"), QStringLiteral("bycast"));
    EXPECT_EQ(currentName(), QStringLiteral("RentStore"));
    EXPECT_FALSE(router.canGoForward());
    EXPECT_FALSE(router.forward());
    router.back();
    EXPECT_EQ(currentName(), QStringLiteral("WebVideosByID"));
}

TEST_F(RouterMode, APageARoutinePushedClosesBeforeTheHistoryMoves) {
    router.go(QStringLiteral("/related"));
    nav.pushPage(QStringLiteral("LoginSocial"));
    ASSERT_EQ(nav.depth(), 2);
    EXPECT_TRUE(nav.requestBack());
    EXPECT_EQ(currentName(), QStringLiteral("WebViewAll"));
    // Forward does nothing while a page sits above the address page.
    router.back();
    nav.pushPage(QStringLiteral("LoginSocial"));
    EXPECT_FALSE(nav.requestForward());
    EXPECT_EQ(currentName(), QStringLiteral("LoginSocial"));
}

TEST_F(RouterMode, AnUnknownAddressShowsTheErrorPageAndItsWayHome) {
    router.go(QStringLiteral("/clips/1/2/3"));
    ASSERT_EQ(currentName(), QStringLiteral("WebErrorPage"));
    QQuickItem *page = nav.currentPage();
    EXPECT_TRUE(page->property("error").toString().contains(QStringLiteral("/clips/1/2/3")));
    QQuickItem *home = findItem(page, QStringLiteral("goHome"));
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return home->isVisible() && home->width() > 0; }));
    const QPointF centre = home->mapToScene(QPointF(home->width() / 2, home->height() / 2));
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(testsupport::waitUntil([&] { return currentName() == QStringLiteral("Splash"); }));
    EXPECT_EQ(router.location(), QStringLiteral("/"));
}

TEST_F(RouterMode, ANamedReplaceTakesTheCurrentEntrysPlace) {
    router.go(QStringLiteral("/related"));
    EXPECT_TRUE(router.replaceNamed(QStringLiteral("store"), QStringLiteral("home")));
    EXPECT_EQ(currentName(), QStringLiteral("RentStore"));
    router.back();
    EXPECT_EQ(currentName(), QStringLiteral("WebVideosByID"));
    EXPECT_FALSE(router.replaceNamed(QStringLiteral("nowhere")));
}
}  // namespace
