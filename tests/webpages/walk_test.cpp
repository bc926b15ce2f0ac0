// The browser layout from start to end, as a viewer walks it with the mouse and keyboard: every
// page opened on the way is an address page or sits above one, and back and sign-in return to
// where the viewer was.
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtTest/QTest>

#include "auth/phoneauth.h"
#include "pages/details/detailpagestate.h"
#include "players/fakevideocontroller.h"
#include "provider/holders.h"
#include "provider/viewallprovider.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/constant.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "utils/sharedpre.h"
#include "webpages/webcontentvideodetailsstate.h"

using namespace webpagestest;

namespace {

// A page of free videos with these ids.
Json titles(int firstId, int count, int page, bool more) {
    Json result = Json::array();
    for (int i = 0; i < count; ++i)
        result.push_back({{"id", firstId + i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                          {"name", "Title " + std::to_string(firstId + i)}, {"thumbnail", ""},
                          {"is_premium", 0}, {"is_rent", 0}, {"price", 0}});
    return {{"status", 200}, {"message", "ok"}, {"result", result}, {"total_rows", 99},
            {"total_page", more ? page + 1 : page}, {"current_page", page}, {"more_page", more}};
}

class RouterWalk : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        // The real store; the desktop pages the browser layout must not fall back to are stubs.
        stubs = std::make_unique<testsupport::StubPages>(QStringList{
            "Splash", "LoginSocial", "ContentVideoDetails", "ContentShowDetails", "PlayerVideo", "PlayerYoutube",
            "PlayerVimeo", "PlayerWebView", "PlayerVdoCipher", "Bottombar"});
        qputenv("VELMORA_IDENTITY_URL", QByteArray::fromStdString(server().baseUrl() + "/identity"));
        auth::PhoneAuth::setInstance(nullptr);
        DetailPageState::setTrailerFactory([](const QUrl &source) { return std::make_unique<FakeVideoController>(source); });
        server().setSetting("rent_status", "1");
        window.view.resize(1024, 768);
    }
    void TearDown() override {
        DetailPageState::setTrailerFactory({});
        SharedPre().remove(QStringLiteral("userid"));
        Utils::setUserId();
        WebTest::TearDown();
    }

    Navigator &nav = Navigator::instance();

    QQuickItem *top() const { return nav.currentPage(); }
    bool at(const QString &location, const QString &page) const {
        return WebRouter::instance().location() == location && nav.current().name == page && top() != nullptr;
    }
    // The first item named `name` that the viewer can see, once there is one.
    QQuickItem *shown(const QString &name, QQuickItem *root = nullptr) {
        QQuickItem *found = nullptr;
        testsupport::waitUntil([&] {
            for (QQuickItem *item : findItems(root ? root : window.view.contentItem(), name))
                if (item->isVisible() && item->width() > 0 && item->height() > 0) {
                    found = item;
                    return true;
                }
            return false;
        });
        return found;
    }
    QPoint centreOf(QQuickItem *item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    void click(QQuickItem *item) {
        ASSERT_NE(item, nullptr);
        QTest::mouseMove(&window.view, centreOf(item));
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, centreOf(item));
    }
    void wheelDown(QQuickItem *over) {
        const QPoint at = centreOf(over);
        QWheelEvent wheel(at, window.view.mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window.view, &wheel);
        settle(30);
    }
    // Where `item` rests once a wheel's flick has run out.
    QPointF restingPlace(QQuickItem *item) {
        QPointF last = item->mapToScene(QPointF(0, 0));
        for (int i = 0; i < 100; ++i) {
            settle(50);
            const QPointF now = item->mapToScene(QPointF(0, 0));
            if (now == last) break;
            last = now;
        }
        return last;
    }
    // Scrolls the page with the wheel until `item` is wholly in the window.
    void reveal(QQuickItem *item) {
        QQuickItem *page = top();
        for (int i = 0; i < 40; ++i) {
            const QPointF topLeft = restingPlace(item);
            if (topLeft.y() >= 75 && topLeft.y() + item->height() <= window.view.height()) return;
            wheelDown(page);
        }
    }
    void type(const QString &text) {
        for (const QChar c : text) QTest::keyClick(&window.view, c.toLatin1());
    }
    void signedOut() {
        Utils::setUserId();
        signOut();
    }
};

TEST_F(RouterWalk, StartMenuStoreDetailsPlayBackListNextPageSignInAndBackOnTheSameRoute) {
    signedOut();
    server().setFault("rent_content_list", standin::Fault::custom(200, titles(1, 1, 1, false).dump()));

    // Start: an address with no opener's data loads what it names.
    WebRouter::instance().enable(QStringLiteral("/bycategory/2"));
    WebRouter::instance().start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/bycategory/2", "WebVideosByID"); }));
    ASSERT_TRUE(testsupport::waitUntil([] { return server().requestCount("content_by_category") >= 1; }));

    // Menu: the store entry, once the server settings offer it.
    QQuickItem *store = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        click(shown(QStringLiteral("webMenuButton"), top()));
        for (QQuickItem *entry : findItems(window.view.contentItem(), QStringLiteral("webMenuEntry")))
            if (entry->isVisible() && entry->property("modelData").toMap().value("name") == "Store") store = entry;
        if (!store) QTest::keyClick(&window.view, Qt::Key_Escape);
        return store != nullptr;
    }));
    click(store);
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/store", "RentStore"); }));

    // Store -> details: the title's address, not the desktop page.
    click(shown(QStringLiteral("rentStoreTile"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/details/1/1/1/0", "WebContentVideoDetails"); }))
        << WebRouter::instance().location().toStdString() << " " << nav.current().name.toStdString();
    auto *details = top()->findChild<WebContentVideoDetailsState *>();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return details->viewState() == DetailPageState::ViewState::Page; }));

    // Play, then back to the same details, which reads its titles again.
    click(shown(QStringLiteral("watchNowButton"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.current().name == "PlayerVideo"; }));
    server().setFault("get_releted_content", standin::Fault::custom(200, titles(100, 12, 1, true).dump()));
    QTest::keyClick(&window.view, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/details/1/1/1/0", "WebContentVideoDetails"); }));
    EXPECT_EQ(nav.depth(), 1);
    details = top()->findChild<WebContentVideoDetailsState *>();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return details->viewState() == DetailPageState::ViewState::Page && details->related().size() == 12;
    }));
    settle(100);

    // The related titles' list, and its next page at the end of the scroll.
    QQuickItem *viewAll = shown(QStringLiteral("relatedViewAll"), top());
    ASSERT_NE(viewAll, nullptr);
    reveal(viewAll);
    server().clearJournal();
    click(viewAll);
    const QString related = QStringLiteral("/related/1/1/1/0");
    ASSERT_TRUE(testsupport::waitUntil([&] { return at(related, "WebViewAll"); }))
        << WebRouter::instance().location().toStdString();
    ASSERT_TRUE(testsupport::waitUntil([] { return server().requestCount("get_releted_content") >= 2; }));
    ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::viewAll()->loading(); }));
    const int before = server().requestCount("get_releted_content");
    ASSERT_TRUE(testsupport::waitUntil([&] {
        wheelDown(top());
        return server().requestCount("get_releted_content") > before;
    }));
    // The stand-in answers page 1 each time, so the page after it is asked for.
    EXPECT_EQ(Json::parse(server().lastRequest("get_releted_content")->body)["page_no"], 2);

    // Sign in on the browser layout's panels, and stay on the list.
    QTest::keyClick(&window.view, Qt::Key_Home);
    click(shown(QStringLiteral("webLogin"), top()));
    QQuickItem *panel = shown(QStringLiteral("webLoginSocial"));
    ASSERT_NE(panel, nullptr) << nav.current().name.toStdString();
    EXPECT_FALSE(stubs->openedNames().contains("LoginSocial"));
    click(shown(QStringLiteral("phoneInput"), panel));
    type(QStringLiteral("7700900123"));
    click(shown(QStringLiteral("loginButton"), panel));
    QQuickItem *codePanel = shown(QStringLiteral("webOTPVerify"));
    ASSERT_NE(codePanel, nullptr);
    QQuickItem *code = shown(QStringLiteral("codeInput"), codePanel);
    ASSERT_TRUE(testsupport::waitUntil([&] { return code->isEnabled(); }));
    click(code);
    type(QString::fromLatin1(standin::Server::kDemoPhoneCode));
    click(shown(QStringLiteral("otpConfirm"), codePanel));
    ASSERT_TRUE(testsupport::waitUntil([&] { return Constant::userID.has_value() && nav.depth() == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return at(related, "WebViewAll"); }))
        << WebRouter::instance().location().toStdString() << " " << nav.current().name.toStdString();
    EXPECT_NE(shown(QStringLiteral("webAvatar"), top()), nullptr);
    EXPECT_FALSE(stubs->openedNames().contains("Bottombar"));
    // Back still walks the history the viewer made.
    EXPECT_TRUE(WebRouter::instance().back());
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/details/1/1/1/0", "WebContentVideoDetails"); }));
}

// Search and the personal space are pages of their own by address, with nothing under them: their
// back arrows return to the address they were opened from.
TEST_F(RouterWalk, SearchAndThePersonalSpaceGoBackToTheAddressTheyWereOpenedFrom) {
    // A stored session: the bar shows the avatar.
    SharedPre().save(QStringLiteral("userid"), QString::number(standin::Server::kDemoUserId));
    signIn();
    WebRouter::instance().enable(QStringLiteral("/bycast/11"));
    WebRouter::instance().start();
    const QString list = QStringLiteral("/bycast/11");
    ASSERT_TRUE(testsupport::waitUntil([&] { return at(list, "WebVideosByID"); }));

    click(shown(QStringLiteral("webSearch"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/search", "Find"); }));
    click(shown(QStringLiteral("searchLeading"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return at(list, "WebVideosByID"); }))
        << WebRouter::instance().location().toStdString();

    click(shown(QStringLiteral("webAvatar"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return at("/myspace", "MySpace"); }));
    click(shown(QStringLiteral("mySpaceBack"), top()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return at(list, "WebVideosByID"); }))
        << WebRouter::instance().location().toStdString();
}

}  // namespace
