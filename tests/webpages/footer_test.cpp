// The footer of the browser-layout pages, inside the page frame of an address page.
#include <QQuickWindow>
#include <QtTest/QTest>

#include "common/shownwords.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/responsive.h"
#include "web_js/jshelper.h"
#include "webwidget/webfooterstate.h"

using namespace webpagestest;

namespace {

// Fixture that shows the footer at the bottom of a real framed page, opened by address.
// openFramedPage() returns the footer once the page has stopped growing. A click is a true mouse
// event at a point in the window, so an item further down must be brought on screen with reveal()
// first.
class Footer : public WebTest {
protected:
    QQuickItem *openFramedPage() {
        WebRouter::instance().enable(QStringLiteral("/related"));
        WebRouter::instance().start();
        QQuickItem *footer = nullptr;
        testsupport::waitUntil([&] {
            footer = findItem(window.view.rootObject(), QStringLiteral("webFooter"));
            return footer != nullptr;
        });
        // The page above the footer grows as its lists come in, moving the footer: wait until
        // the frame's content keeps its height, so a link is clicked where it is drawn.
        QQuickItem *scroll = findItem(window.view.rootObject(), QStringLiteral("webScroll"));
        // The height is read every 250 ms until two readings in a row agree and are above 0.
        // Readings of 0, 900, 1400, 1400 end the wait at the fourth. Starting at -1 keeps the
        // first reading from matching, and 0 never counts as settled.
        qreal last = -1;
        testsupport::waitUntil([&] {
            settle(250);
            const qreal height = scroll ? scroll->property("contentHeight").toReal() : 0;
            const bool still = height > 0 && height == last;
            last = height;
            return still;
        });
        return footer;
    }
    void click(QQuickItem *item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, centre.toPoint());
    }
    // Scrolls the frame so that `item` is on screen.
    void reveal(QQuickItem *item) {
        QQuickItem *scroll = findItem(window.view.rootObject(), QStringLiteral("webScroll"));
        // Measured against the scrolled content and not the window, so the result does not depend
        // on how far the frame is scrolled already.
        const qreal y = item->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const qreal most = std::max<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height());
        // Aims to leave 200 above the item and stays within the scroll range. With content 3000
        // high in a frame of 700 the limit is 2300: an item at 2900 gives 2700 and is held to
        // 2300, and one at 150 gives -50 and becomes 0.
        scroll->setProperty("contentY", std::min(most, std::max<qreal>(0, y - 200)));
        settle(100);
    }
};

TEST_F(Footer, LoadsTheHelpPagesBeforeTheSocialLinksAndShowsBoth) {
    QQuickItem *footer = openFramedPage();
    ASSERT_NE(footer, nullptr);
    QQuickItem *help = findItem(footer, QStringLiteral("footerHelp"));
    QQuickItem *social = findItem(footer, QStringLiteral("footerSocial"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return help->isVisible() && social->isVisible(); }));
    EXPECT_FALSE(findItems(footer, QStringLiteral("footerHelpLink")).isEmpty());
    std::vector<std::string> order;
    for (const auto &entry : server().journal()) {
        // The last part of the path is the endpoint's name. Without a slash, rfind gives npos, and
        // adding 1 wraps to 0, so the whole path is taken.
        const std::string word = entry.path.substr(entry.path.rfind('/') + 1);
        if (word == "get_pages" || word == "get_social_link") order.push_back(word);
    }
    // Comparing the whole list checks the order and also that each of the two was asked for just
    // once.
    EXPECT_EQ(order, (std::vector<std::string>{"get_pages", "get_social_link"}));
}

TEST_F(Footer, ABlockWhoseReplyIsNotAnOkStatusIsHiddenWithItsHeading) {
    // The replies are set before the page opens, because the footer asks for them while it is
    // being built. The 400 is a status inside the body; the other two are good replies with empty
    // lists.
    answerOnce("get_social_link", {{"status", 400}, {"message", "no"}});
    answerOnce("get_pages", {{"status", 200}, {"message", "ok"}, {"result", Json::array()}});
    answerOnce("get_type", {{"status", 200}, {"message", "ok"}, {"result", Json::array()}});
    QQuickItem *footer = openFramedPage();
    ASSERT_NE(footer, nullptr);
    QQuickItem *help = findItem(footer, QStringLiteral("footerHelp"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return help->isVisible(); }));
    // An empty page list keeps its heading; an empty type list hides the whole block.
    EXPECT_TRUE(findItems(footer, QStringLiteral("footerHelpLink")).isEmpty());
    EXPECT_FALSE(findItem(footer, QStringLiteral("footerSocial"))->isVisible());
    EXPECT_FALSE(findItem(footer, QStringLiteral("footerCategories"))->isVisible());
}

TEST_F(Footer, OnlyWebAddressesReachTheSystemBrowser) {
    answerOnce("get_pages", {{"status", 200},
                             {"message", "ok"},
                             {"result", Json::array({{{"title", "Script"}, {"url", "javascript:alert(1)"}},
                                                     {{"title", "Local"}, {"url", "file:///etc/passwd"}},
                                                     {{"title", "Terms"}, {"url", "https://velmora.test/terms"}}})}});
    QQuickItem *footer = openFramedPage();
    ASSERT_NE(footer, nullptr);
    QList<QQuickItem *> links;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        links = findItems(footer, QStringLiteral("footerHelpLink"));
        return links.size() == 3;
    }));
    // The list is redrawn whenever the general holder notifies: find each link afresh.
    for (int i = 0; i < 3; ++i) {
        // Scrolling may take long enough for the list to be redrawn, so the link is fetched once
        // to scroll to it and again to click it.
        reveal(findItems(footer, QStringLiteral("footerHelpLink")).value(i));
        QQuickItem *link = findItems(footer, QStringLiteral("footerHelpLink")).value(i);
        ASSERT_NE(link, nullptr);
        click(link);
    }
    settle(100);
    // Three links were clicked and one address came out. The pause before gives the two refused
    // ones time to show up if they were let through.
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->opened.first(), QUrl(QStringLiteral("https://velmora.test/terms")));

    QQuickItem *badge = findItem(footer, QStringLiteral("footerPlayStore"));
    reveal(badge);
    click(badge);
    ASSERT_TRUE(testsupport::waitUntil([&] { return launcher->opened.size() == 2; }));
    EXPECT_EQ(launcher->opened.last().scheme(), QStringLiteral("https"));
}

// Checks the address rule alone, without a window or server. The scheme is matched whatever its
// case, and a scheme with no host behind it is refused, as is an empty string.
TEST(FooterBridge, RefusesEverythingButHttpAndHttps) {
    const std::vector<std::pair<const char *, bool>> cases{
        {"https://velmora.test/a", true}, {"http://velmora.test/a", true}, {"HTTPS://velmora.test", true},
        {"javascript:alert(1)", false},   {"file:///etc/passwd", false},  {"mailto:a@b.test", false},
        {"velmora://open/x", false},      {"", false},                    {"https://", false}};
    for (const auto &[url, allowed] : cases)
        EXPECT_EQ(JSHelper::isWebAddress(QString::fromUtf8(url)), allowed) << url;
}

TEST_F(Footer, ACategoryTapLoadsThatTypeAndScrollsBackUp) {
    QQuickItem *footer = openFramedPage();
    ASSERT_NE(footer, nullptr);
    QList<QQuickItem *> categories;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        categories = findItems(footer, QStringLiteral("footerCategory"));
        return categories.size() >= 2 && categories[1]->isVisible();
    }));
    const auto &types = Holders::home()->sectionTypeModel().result;
    ASSERT_GE(types.size(), 2);
    const qint64 secondId = types[1].id.value_or(0);
    // Opening the page already loaded sections and banners. With the journal emptied, the counts
    // below cover only what the tap causes.
    server().clearJournal();
    reveal(categories[1]);
    QQuickItem *scroll = findItem(window.view.rootObject(), QStringLiteral("webScroll"));
    // The row is redrawn whenever the home holder notifies: click the category drawn now.
    click(findItems(footer, QStringLiteral("footerCategory")).value(1));
    // The type's banners and sections are asked for side by side: either may arrive first.
    ASSERT_TRUE(testsupport::waitUntil([] {
        return server().requestCount("section_list") == 1 && server().requestCount("get_banner") >= 1;
    }));
    EXPECT_EQ(Holders::home()->selectedIndex(), 1);  // the desktop's numbering
    const Json body = Json::parse(server().lastRequest("section_list")->body);
    EXPECT_EQ(body.at("is_home_screen"), "2");
    // Both sides are compared as JSON text, which keeps the quotes: for id 2 the body must hold
    // the string "2", and a plain number 2 would fail.
    EXPECT_EQ(body.at("type_id").dump(), Json(std::to_string(secondId)).dump());
    // The wait above accepts one or more banner requests. This narrows it to exactly one, so a tap
    // that loads the banners twice is noticed.
    EXPECT_EQ(server().requestCount("get_banner"), 1);
    // When the content fits in the frame there is nothing to scroll, and the position would prove
    // nothing.
    if (scroll->property("contentHeight").toReal() > scroll->height())
        EXPECT_TRUE(testsupport::waitUntil([&] { return scroll->property("contentY").toReal() <= 0.5; }));
}

TEST_F(Footer, TheDownloadHeadingWrapsInsideItsColumn) {
    window.view.resize(1280, 720);
    QQuickItem *footer = openFramedPage();
    ASSERT_NE(footer, nullptr);
    QQuickItem *block = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        block = findItem(footer, QStringLiteral("footerDownload"));
        return block && block->width() > 0;
    }));
    const qreal right = block->mapToScene(QPointF(block->width(), 0)).x();
    // Each direct child is measured in window coordinates against the block's right edge. A
    // heading that did not wrap would reach past it; the half pixel is for rounding.
    for (QQuickItem *child : block->childItems()) {
        const qreal childRight = child->mapToScene(QPointF(child->width(), 0)).x();
        EXPECT_LE(childRight, right + 0.5);
    }
    EXPECT_LE(right, window.view.width());
}

TEST_F(Footer, TheHeadingsSpeakTheInterfaceLanguage) {
    QQuickItem *footer = openFramedPage();
    ASSERT_NE(footer, nullptr);
    // A block stays hidden until its reply is in, so the headings are compared only after the two
    // awaited blocks are visible.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        QQuickItem *social = findItem(footer, QStringLiteral("footerSocial"));
        QQuickItem *types = findItem(footer, QStringLiteral("footerCategories"));
        return social && social->isVisible() && types && types->isVisible();
    }));
    // The four headings share one object name, so each is found through the block that holds it.
    testsupport::expectShownWords(footer, {
        {"footerSocial/footerHeading", "footer_connect_with_us", "Connect with us!"},
        {"footerHelp/footerHeading", "footer_help", "HELP"},
        {"footerCategories/footerHeading", "footer_browse_categories", "BROWSE CATEGORIES"},
        {"footerDownload/footerHeading", "footer_download_app", "DOWNLOAD THE APP FOR STREAMING"},
    }, QStringLiteral("hi"));
}

TEST_F(Footer, SwitchesToFourColumnsAtAWidthOf800) {
    QQuickItem *footer = openFramedPage();
    ASSERT_NE(footer, nullptr);
    // 800 and 799 lie on either side of the switch. The last width goes back to the row after the
    // column was shown, so the change is tested in both directions.
    for (const auto &[width, row] : std::vector<std::pair<int, bool>>{{800, true}, {799, false}, {1280, true}}) {
        window.view.resize(width, 720);
        ASSERT_TRUE(testsupport::waitUntil([&, row = row] {
            return findItem(footer, row ? QStringLiteral("footerRow") : QStringLiteral("footerColumn")) != nullptr;
        })) << width;
        // The other arrangement must be gone, not just hidden, or lookups by name could find links
        // from the layout that is not in use.
        EXPECT_EQ(findItem(footer, row ? QStringLiteral("footerColumn") : QStringLiteral("footerRow")), nullptr) << width;
    }
}
}  // namespace
