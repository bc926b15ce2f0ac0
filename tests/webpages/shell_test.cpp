// The page frame of the browser layout in router mode: its bar, menu, paging and footer.
#include <QGuiApplication>
#include <cmath>
#include <functional>
#include <QPointer>
#include <QQuickWindow>
#include <QtTest/QTest>

#include "core/task.h"
#include "pages/bottombarstate.h"
#include "pages/details/detailpagestate.h"
#include "platform/fakeconnectivity.h"
#include "platform/platformservices.h"
#include "players/fakevideocontroller.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "common/viewerinput.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/constant.h"
#include "navigation/navigationutils.h"
#include "utils/navigator.h"
#include "utils/pageregistry.h"
#include "utils/translations.h"
#include "webpages/webcommanstate.h"

using namespace webpagestest;

namespace {

class Shell : public WebTest {
protected:
    // The detail pages' trailers play no real video here: the frame is under test, not the
    // stand-in's video making.
    void SetUp() override {
        WebTest::SetUp();
        DetailPageState::setTrailerFactory([](const QUrl &source) { return std::make_unique<FakeVideoController>(source); });
    }
    void TearDown() override {
        DetailPageState::setTrailerFactory({});
        WebTest::TearDown();
    }
    QQuickItem *open(const QString &location, const QVariant &extra = {}) {
        WebRouter::instance().enable(location);
        WebRouter::instance().start();
        QQuickItem *frame = nullptr;
        testsupport::waitUntil([&] {
            frame = findItem(window.view.rootObject(), QStringLiteral("webComman"));
            return frame != nullptr;
        });
        Q_UNUSED(extra);
        return frame;
    }
    void click(QQuickItem *item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, centre.toPoint());
    }
    // A frame goes with its page, which the router may replace at any time: it is read only
    // while it lives.
    QStringList menuNames(const QPointer<QQuickItem> &frame) {
        QStringList names;
        const WebCommanState *state = frame ? frame->findChild<WebCommanState *>() : nullptr;
        if (!state) return names;
        for (const QVariant &entry : state->menu())
            names << entry.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
    void shoot(const QString &name) {
        const QByteArray dir = qgetenv("VELMORA_SHOT_DIR");
        if (dir.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        settle(800);
        window.view.grabWindow().save(QString::fromUtf8(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

TEST_F(Shell, FramesAnAddressPageWithItsBarMenuAndFooter) {
    QQuickItem *frame = open(QStringLiteral("/bycast/3"));
    ASSERT_NE(frame, nullptr);
    QQuickItem *bar = findItem(frame, QStringLiteral("webAppBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->height(), 75);
    // The first address, not the home: back goes to the home.
    EXPECT_TRUE(findItem(frame, QStringLiteral("webBack"))->isVisible());
    EXPECT_FALSE(findItem(frame, QStringLiteral("webLogo"))->isVisible());
    EXPECT_TRUE(findItem(frame, QStringLiteral("webSearch"))->isVisible());
    EXPECT_TRUE(findItem(frame, QStringLiteral("webLogin"))->isVisible());
    ASSERT_TRUE(testsupport::waitUntil([&] { return findItem(frame, QStringLiteral("webFooter")) != nullptr; }));
    // The cast's titles make the page longer than the window: the scroll button is there.
    EXPECT_TRUE(testsupport::waitUntil([&] { return findItem(frame, QStringLiteral("webScrollButton"))->isVisible(); }));
    // The menu lists Home and the content types once they are in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return menuNames(frame).size() > 1; }));
    EXPECT_EQ(menuNames(frame).first(), QStringLiteral("Home"));
    click(findItem(frame, QStringLiteral("webMenuButton")));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return !findItems(window.view.contentItem(), QStringLiteral("webMenuEntry")).isEmpty();
    }));
    shoot(QStringLiteral("web_shell_menu"));
}

// In both reading directions the menu drops under its button with its own entries in the
// interface language, and the footer's brand column (logo, social links) starts where its texts do.
TEST_F(Shell, TheMenuAndTheFooterBrandColumnFollowTheReadingDirection) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    const auto scene = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    struct Case {
        const char *language;
        bool rtl;
        const char *home;
    };
    for (const Case &c : {Case{"en", false, "Home"}, Case{"ar", true, "الرئيسية"}}) {
        SCOPED_TRACE(c.language);
        Translations::instance().setLanguage(QLatin1String(c.language));
        QPointer<QQuickItem> frame = open(QStringLiteral("/bycast/3"));
        ASSERT_TRUE(frame);
        ASSERT_TRUE(testsupport::waitUntil([&] { return menuNames(frame).size() > 1; }));
        EXPECT_EQ(menuNames(frame).first(), QString::fromUtf8(c.home));

        QQuickItem *button = findItem(frame, QStringLiteral("webMenuButton"));
        ASSERT_TRUE(button);
        const QRectF under = scene(button);
        EXPECT_EQ(under.center().x() > window.view.width() / 2, c.rtl);
        testsupport::click(button);
        // Measured as found: a menu of the frame left behind may go at any turn of the event loop.
        QRectF menu;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const QList<QQuickItem *> entries = findItems(window.view.contentItem(), QStringLiteral("webMenuEntry"));
            if (entries.isEmpty() || entries.first()->width() <= 0) return false;
            menu = scene(entries.first());
            return true;
        }));
        EXPECT_GE(menu.top(), under.bottom() - 10);
        EXPECT_TRUE(menu.left() <= under.center().x() && under.center().x() <= menu.right())
            << menu.left() << ".." << menu.right() << " button at " << under.center().x();
        QTest::keyClick(&window.view, Qt::Key_Escape);
        settle(100);

        QQuickItem *logo = nullptr, *description = nullptr;
        QList<QQuickItem *> links;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            logo = findItem(frame, QStringLiteral("footerLogo"));
            description = findItem(frame, QStringLiteral("footerDescription"));
            links = findItems(frame, QStringLiteral("footerSocialLink"));
            return logo && description && !links.isEmpty() && description->width() > 0;
        }));
        settle(50);
        ASSERT_TRUE(frame);
        logo = findItem(frame, QStringLiteral("footerLogo"));
        description = findItem(frame, QStringLiteral("footerDescription"));
        links = findItems(frame, QStringLiteral("footerSocialLink"));
        ASSERT_TRUE(logo && description && !links.isEmpty());
        const QRectF column = scene(description);
        // The social link nearest the reading start.
        const auto leadLink = [&] {
            const QList<QQuickItem *> now = findItems(frame, QStringLiteral("footerSocialLink"));
            QRectF lead = scene(now.first());
            for (QQuickItem *link : now) {
                const QRectF area = scene(link);
                if (c.rtl ? area.right() > lead.right() : area.left() < lead.left()) lead = area;
            }
            return lead;
        };
        // The row places its links when the window next polishes, which a busy machine may not
        // have reached yet: the row is judged once it is laid out.
        const auto leadEdge = [&] { return c.rtl ? leadLink().right() : leadLink().left(); };
        const qreal columnEdge = c.rtl ? column.right() : column.left();
        testsupport::waitUntil([&] { return std::abs(leadEdge() - columnEdge) <= 1.0; }, 5000);
        EXPECT_NEAR(c.rtl ? scene(logo).right() : scene(logo).left(), columnEdge, 1.0);
        EXPECT_NEAR(leadEdge(), columnEdge, 1.0);
        WebRouter::instance().reset();
        Navigator::instance().reset();
        settle(100);
    }
}

// The search address opened first has no words to search for: the error page says so once, in
// the interface language, with the reason below it to copy.
// What the page says depends on why: a real page that opens only from the page leading to it, a
// title's address naming no title, an address with no page. Each in the interface language, with
// the reason once.
TEST_F(Shell, AnAddressThatCannotBeBuiltTellsItsReasonOnce) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    const struct {
        const char *address;
        const char *title;
        const char *text;
    } cases[] = {
        {"/search", "page_needs_opener", "page_needs_opener_hint"},
        {"/details/1/1/4294967298", "title_not_available", "title_not_available_hint"},
        {"/nowhere", "page_not_found", "page_not_opened"},
    };
    QHash<QString, QString> english;
    for (const auto &c : cases) english.insert(QString::fromLatin1(c.title), Translations::instance().text(QString::fromLatin1(c.title)));
    Translations::instance().setLanguage(QStringLiteral("ar"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        WebRouter::instance().reset();
        Navigator::instance().reset();
        WebRouter::instance().enable(QString::fromLatin1(c.address));
        WebRouter::instance().start();
        QQuickItem *page = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            page = findItem(window.view.rootObject(), QStringLiteral("webErrorPage"));
            return page && page->isVisible();
        }));
        settle(100);
        const QString reason = page->property("error").toString();
        ASSERT_FALSE(reason.isEmpty());
        // Every visible text of the page, as drawn.
        QStringList texts;
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (!item->isVisible()) return;
            if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) texts << item->property("text").toString();
            for (QQuickItem *child : item->childItems()) collect(child);
        };
        collect(page);
        EXPECT_EQ(texts.count(reason), 1) << texts.join(QStringLiteral(" | ")).toStdString();
        for (const char *key : {c.title, c.text, "goto_home"}) {
            const QString shown = Translations::instance().text(QString::fromLatin1(key));
            EXPECT_TRUE(texts.contains(shown)) << key << ": " << texts.join(QStringLiteral(" | ")).toStdString();
        }
        EXPECT_NE(Translations::instance().text(QString::fromLatin1(c.title)), english.value(QString::fromLatin1(c.title)));
    }
}

TEST_F(Shell, ThePageWordDecidesTheBarsButtons) {
    struct Case {
        const char *location;
        QVariant extra;
        bool back, logo, search, footer;
    };
    const std::vector<Case> cases{
        {"/details/1/1/1", {}, true, false, true, true},
        {"/episodes/3/4/5", {}, true, false, true, false},
    };
    for (const Case &c : cases) {
        QQuickItem *first = open(QString::fromUtf8(c.location));
        ASSERT_NE(first, nullptr) << c.location;
        // The first address, not the home, goes back to the home.
        EXPECT_TRUE(findItem(first, QStringLiteral("webBack"))->isVisible()) << c.location;
        EXPECT_FALSE(findItem(first, QStringLiteral("webLogo"))->isVisible()) << c.location;
        WebRouter::instance().go(QString::fromUtf8(c.location));
        QQuickItem *frame = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            frame = findItem(window.view.rootObject(), QStringLiteral("webComman"));
            return frame && frame != first;
        })) << c.location;
        EXPECT_EQ(findItem(frame, QStringLiteral("webBack"))->isVisible(), c.back) << c.location;
        EXPECT_EQ(findItem(frame, QStringLiteral("webLogo"))->isVisible(), c.logo) << c.location;
        EXPECT_EQ(findItem(frame, QStringLiteral("webSearch"))->isVisible(), c.search) << c.location;
        // The scroll button once the page is long enough to scroll.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return findItem(frame, QStringLiteral("webScrollButton"))->isVisible() == c.footer;
        })) << c.location;
        settle(100);
        EXPECT_EQ(findItem(frame, QStringLiteral("webFooter")) != nullptr, c.footer) << c.location;
        WebRouter::instance().reset();
        Navigator::instance().reset();
        settle();
    }
}

TEST_F(Shell, TheStoreEntryNeedsTheRentSwitchAndNoKidsProfile) {
    server().setSetting("rent_status", "1");
    QQuickItem *frame = open(QStringLiteral("/related"));
    ASSERT_NE(frame, nullptr);
    auto *state = frame->findChild<WebCommanState *>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return state->rentMenuFlag().has_value(); }, 10000));
    EXPECT_EQ(menuNames(frame).last(), QStringLiteral("Store"));
    Constant::userIsKid = true;
    EXPECT_FALSE(menuNames(frame).contains(QStringLiteral("Store")));
    Constant::userIsKid.reset();
    EXPECT_FALSE(menuNames(frame).contains(QStringLiteral("Store")));
}

// The store is reached as a viewer reaches it: a click on the menu button, one on its entry. Its
// bar has the way back and the menu, like the other pages of the layout, at any width.
TEST_F(Shell, TheStoreEntryOpensTheStoreWithItsWayBackAndTheMenu) {
    server().setSetting("rent_status", "1");
    // The real store: its bar is what is looked at.
    PageRegistry::instance().unregisterPage(QStringLiteral("RentStore"));
    for (const int width : {900, 1920}) {
        SCOPED_TRACE(width);
        WebRouter::instance().reset();
        Navigator::instance().reset();
        window.view.resize(width, 800);
        ASSERT_NE(open(QStringLiteral("/related")), nullptr);
        // The frame on screen, looked up at each step: the router may build its page again while
        // it loads, and the menu goes with it.
        const auto shownFrame = [] { return findItem(Navigator::instance().currentPage(), QStringLiteral("webComman")); };
        ASSERT_TRUE(testsupport::waitUntil([&] { return menuNames(shownFrame()).contains(QStringLiteral("Store")); }, 10000));
        settle(200);
        QQuickItem *button = findItem(shownFrame(), QStringLiteral("webMenuButton"));
        ASSERT_NE(button, nullptr);
        testsupport::click(button);
        QPointer<QQuickItem> store;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            for (QQuickItem *entry : findItems(window.view.contentItem(), QStringLiteral("webMenuEntry")))
                if (entry->property("modelData").toMap().value(QStringLiteral("name")) == QStringLiteral("Store") &&
                    entry->height() > 0)
                    store = entry;
            return !store.isNull();
        }));
        settle(300);  // the menu's opening
        ASSERT_TRUE(store);
        testsupport::click(store);
        ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("RentStore"); }));
        EXPECT_EQ(WebRouter::instance().location(), QStringLiteral("/store"));

        // The store's own bar: the menu, and back to where it was opened from.
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *back = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            back = findItem(page, QStringLiteral("webBack"));
            QQuickItem *menu = findItem(page, QStringLiteral("webMenuButton"));
            return back && back->isVisible() && menu && menu->isVisible();
        }));
        settle(200);
        testsupport::click(back);
        EXPECT_TRUE(testsupport::waitUntil([] { return WebRouter::instance().location() == QStringLiteral("/related"); }))
            << WebRouter::instance().location().toStdString();
    }
}

// A signed-in viewer's desktop frame, with the profile picture in its bar, gives way to an
// address page: the picture goes after the frame's state without a fault.
TEST_F(Shell, ASignedInDesktopFrameGivesWayToAnAddressPage) {
    signIn();
    platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
    core::runTask(Holders::connectivity()->initConnectivity());
    Navigator::instance().pushPage(QStringLiteral("Bottombar"), {});
    ASSERT_TRUE(testsupport::waitUntil([] {
        QQuickItem *frame = Navigator::instance().currentPage();
        auto *state = frame ? frame->findChild<BottombarState *>() : nullptr;
        return state && state->profileLook() == QStringLiteral("picture");
    }, 15000));
    settle(300);
    ASSERT_NE(open(QStringLiteral("/bycast/3")), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebVideosByID"); }));
    settle(300);
    EXPECT_EQ(findItem(window.view.rootObject(), QStringLiteral("bottombarPage")), nullptr);
}

TEST_F(Shell, ChoosingAContentTypeLoadsItSelectsItAndGoesHome) {
    // The address page may be built again while it loads: the frame is the one on screen.
    ASSERT_NE(open(QStringLiteral("/details/1/1/1")), nullptr);
    const auto shownFrame = [] { return findItem(Navigator::instance().currentPage(), QStringLiteral("webComman")); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return menuNames(shownFrame()).size() > 2; }));
    QQuickItem *frame = shownFrame();
    const QPointer<WebCommanState> state = frame->findChild<WebCommanState *>();
    // Right after start-up no entry is selected; Home is once it has been chosen.
    EXPECT_EQ(state->selectedMenuPosition(), -1);
    state->logoTapped();
    EXPECT_EQ(state->selectedMenuPosition(), 0);
    ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::sectionData()->loadingBanner() && !Holders::sectionData()->loadingSection(); }));
    const qint64 secondId = Holders::home()->sectionTypeModel().result[1].id.value_or(0);
    server().clearJournal();
    // The viewer opens the menu and picks its third entry.
    click(findItem(shownFrame(), QStringLiteral("webMenuButton")));
    QList<QQuickItem *> entries;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        entries = findItems(window.view.contentItem(), QStringLiteral("webMenuEntry"));
        return entries.size() > 2 && entries[2]->height() > 0;
    }));
    settle(300);  // the menu's opening
    // Found again: a menu of a frame taken away meanwhile would be gone.
    entries = findItems(window.view.contentItem(), QStringLiteral("webMenuEntry"));
    ASSERT_GT(entries.size(), 2);
    click(entries[2]);
    // The desktop's numbering: the second type is 1.
    EXPECT_EQ(Holders::home()->selectedIndex(), 1);
    // The frame goes with the page when home opens.
    if (state) EXPECT_EQ(state->selectedMenuPosition(), 2);
    ASSERT_TRUE(testsupport::waitUntil([] { return server().requestCount("section_list") == 1; }));
    const Json body = Json::parse(server().lastRequest("section_list")->body);
    EXPECT_EQ(body.at("is_home_screen"), "2");
    EXPECT_EQ(body.at("type_id"), std::to_string(secondId));
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("Splash"); }));
    EXPECT_EQ(WebRouter::instance().location(), QStringLiteral("/"));
}

TEST_F(Shell, TheEndOfTheScrollLoadsTheNextPageOnlyWhereTheWordPages) {
    // A home frame with a second page of sections waiting.
    WebCommanState state;
    state.setPageType(QStringLiteral("home"));
    answerOnce("section_list", {{"status", 200}, {"message", "ok"}, {"result", Json::array()},
                                {"current_page", 1}, {"total_page", 3}, {"more_page", true}});
    core::spawn(Holders::sectionData()->getSectionList(rec::Json("0"), QStringLiteral("1"), 1), "test");
    ASSERT_TRUE(testsupport::waitUntil([] { return Holders::sectionData()->morePage() == true; }));
    server().clearJournal();
    state.endReached();
    // The viewer reaches the end again while page 2 is on its way: it is not asked for twice.
    state.endReached();
    ASSERT_TRUE(testsupport::waitUntil([] { return !Holders::sectionData()->loadMore(); }));
    EXPECT_EQ(server().requestCount("section_list"), 1);
    EXPECT_EQ(Json::parse(server().lastRequest("section_list")->body).at("page_no"), 2);

    // Words that page nothing through the frame, and related content without its ids.
    server().clearJournal();
    for (const char *word : {"bycast", "details", "episodes", "related"}) {
        state.setPageType(QString::fromLatin1(word));
        state.setProperty("reqData", QStringLiteral("deeplink"));
        state.endReached();
    }
    settle(300);
    EXPECT_TRUE(server().journal().empty());
}

TEST_F(Shell, BackOnTheBarGoesBackInTheHistory) {
    QQuickItem *first = open(QStringLiteral("/bycast/3"));
    ASSERT_NE(first, nullptr);
    WebRouter::instance().go(QStringLiteral("/related/9/4/1"), QVariantMap{{QStringLiteral("newpage"), QStringLiteral("bycast")}});
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebViewAll"); }));
    QQuickItem *frame = Navigator::instance().currentPage();
    QQuickItem *back = findItem(frame, QStringLiteral("webBack"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return back->isVisible() && back->width() > 0; }));
    click(back);
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebVideosByID"); }));
    EXPECT_EQ(Navigator::instance().current().arguments.value(QStringLiteral("itemId")).toLongLong(), 3);
}
// A detail page opened from a list is an address page with nothing under it: its close button
// goes back in the history like the back gesture, and home when there is no history.
TEST_F(Shell, TheCloseButtonOfADetailPageGoesBackOrHome) {
    const auto openDetails = [] {
        core::spawn(Utils::openDetailsWithReplace(Navigator::instance().currentPage(), QString(), 0, 1, 1, 1),
                    "test openDetails");
        return testsupport::waitUntil(
            [] { return Navigator::instance().current().name == QStringLiteral("WebContentVideoDetails"); });
    };
    const auto clickClose = [this] {
        QQuickItem *close = nullptr;
        const bool shown = testsupport::waitUntil([&] {
            for (QQuickItem *item : findItems(Navigator::instance().currentPage(), QStringLiteral("closeButton")))
                if (item->isVisible() && item->width() > 0) close = item;
            return close != nullptr;
        });
        // The page lays out while its title loads: the button is clicked where it comes to rest.
        if (shown) {
            testsupport::waitUntil([] {
                QQuickItem *page = Navigator::instance().currentPage();
                auto *details = page ? page->findChild<DetailPageState *>() : nullptr;
                return details && details->viewState() == DetailPageState::ViewState::Page;
            });
            settle(300);
            click(close);
        }
        return shown;
    };

    ASSERT_NE(open(QStringLiteral("/bycast/3")), nullptr);
    WebRouter::instance().go(QStringLiteral("/related/9/4/1"), QVariantMap{{QStringLiteral("newpage"), QStringLiteral("bycast")}});
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebViewAll"); }));
    ASSERT_TRUE(openDetails());
    EXPECT_FALSE(Navigator::instance().canPop());
    ASSERT_TRUE(clickClose());
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("WebViewAll"); }));
    EXPECT_EQ(WebRouter::instance().location(), QStringLiteral("/related/9/4/1"));

    // The first page of the history: home.
    WebRouter::instance().reset();
    Navigator::instance().reset();
    ASSERT_NE(open(QStringLiteral("/details/1/1/1/0")), nullptr);
    ASSERT_TRUE(clickClose());
    ASSERT_TRUE(testsupport::waitUntil([] { return Navigator::instance().current().name == QStringLiteral("Splash"); }));
    EXPECT_EQ(WebRouter::instance().location(), QStringLiteral("/"));
}
}  // namespace

namespace {
// The floating scroll button never hides a small control: scrolled through a title page notch by
// notch at 900 wide, the button is never over much of the related row's "view all" arrow.
TEST_F(Shell, TheScrollButtonStaysClearOfTheRelatedRowsViewAllArrow) {
    window.view.resize(900, 700);
    ASSERT_NE(open(QStringLiteral("/details/1/1/1")), nullptr);
    QQuickItem *page = Navigator::instance().currentPage();
    auto *details = page->findChild<DetailPageState *>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return details->viewState() == DetailPageState::ViewState::Page; }, 15000));
    QQuickItem *arrow = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QQuickItem *item : findItems(page, QStringLiteral("relatedViewAll")))
            if (item->isVisible()) arrow = item;
        return arrow != nullptr;
    }, 15000));
    QQuickItem *button = findItem(page, QStringLiteral("webScrollButton"));
    ASSERT_NE(button, nullptr);
    QQuickItem *area = findItem(page, QStringLiteral("webScroll"));
    int shownOver = 0;
    int arrowInCorner = 0;
    const QRectF corner(window.view.width() - 20 - 44, window.view.height() - 20 - 44, 44, 44);
    qreal before = arrow->mapToScene(QPointF(0, arrow->height() / 2)).y();
    for (int notch = 0; notch < 200 && !area->property("atEnd").toBool(); ++notch) {
        // The arrow key's step at a time, so the arrow stops within the button's reach on its way up.
        QTest::keyClick(&window.view, Qt::Key_Down);
        // The button finds its place once the page rests, and moves there.
        settle(300);
        const QRectF a = arrow->mapRectToScene(QRectF(0, 0, arrow->width(), arrow->height()));
        if (a.right() > corner.left() && a.left() < corner.right() && before >= corner.top() &&
            a.center().y() <= corner.bottom())
            ++arrowInCorner;
        before = a.center().y();
        const auto buttonOverArrow = [&] {
            if (!button->isVisible()) return false;
            const QRectF b = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            const QRectF now = arrow->mapRectToScene(QRectF(0, 0, arrow->width(), arrow->height()));
            const QRectF both = now.intersected(b);
            return both.width() * both.height() >= 0.3 * now.width() * now.height();
        };
        // On a busy machine the button can still be on its way out when the page has rested:
        // only where it stays counts.
        if (buttonOverArrow()) {
            settle(1000);
            if (buttonOverArrow()) ++shownOver;
        }
    }
    // The walk did bring the arrow to where the button rests.
    EXPECT_GT(arrowInCorner, 0);
    EXPECT_EQ(shownOver, 0);
}
}  // namespace

namespace {
// The related row's "next" arrow shows only while the pointer is over the row, with no scroll to
// tell the scroll button: the row brought into the button's corner, the pointer on the row, the
// button steps away from the arrow, and a click on the arrow moves the row.
TEST_F(Shell, TheScrollButtonStepsAwayFromTheArrowTheRelatedRowShowsOnHover) {
    Json related = Json::array();
    for (int i = 0; i < 12; ++i)
        related.push_back({{"id", 100 + i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                           {"name", "Title " + std::to_string(100 + i)}, {"thumbnail", ""}});
    server().setFault("get_releted_content",
                      standin::Fault::custom(200, Json{{"status", 200}, {"message", "ok"}, {"result", related},
                                                       {"total_rows", 12}, {"total_page", 1}, {"current_page", 1},
                                                       {"more_page", false}}.dump()));
    window.view.resize(900, 700);
    ASSERT_NE(open(QStringLiteral("/details/1/1/1")), nullptr);
    QQuickItem *page = Navigator::instance().currentPage();
    auto *details = page->findChild<DetailPageState *>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return details->viewState() == DetailPageState::ViewState::Page; }, 15000));
    QQuickItem *row = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        row = findItem(page, QStringLiteral("relatedRow"));
        return row && row->isVisible() && row->property("count").toInt() == 12;
    }, 15000));
    QQuickItem *arrow = findItem(row->parentItem()->parentItem(), QStringLiteral("scrollRightArrow"));
    QQuickItem *button = findItem(page, QStringLiteral("webScrollButton"));
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(button, nullptr);
    const QRectF corner(window.view.width() - 20 - 44, window.view.height() - 20 - 44, 44, 44);
    const auto arrowRect = [&] { return arrow->mapRectToScene(QRectF(0, 0, arrow->width(), arrow->height())); };
    // The page a step of the arrow key at a time, until the arrow's place holds the button's corner.
    bool inCorner = false;
    for (int step = 0; step < 200 && !inCorner; ++step) {
        QTest::keyClick(&window.view, Qt::Key_Down);
        settle(150);
        inCorner = arrowRect().contains(corner);
    }
    ASSERT_TRUE(inCorner);
    // At rest, with nothing to press under it (the arrow is not shown), the button is in its corner.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return button->isVisible() && button->mapRectToScene(QRectF(0, 0, button->width(), button->height())) == corner;
    }, 5000));
    ASSERT_FALSE(arrow->isVisible());

    // The pointer onto the row, away from the corner: the arrow shows, and the button leaves it.
    const QPointF onRow = row->mapToScene(QPointF(row->width() / 3, row->height() / 2));
    QTest::mouseMove(&window.view, onRow.toPoint());
    settle(50);
    QTest::mouseMove(&window.view, (onRow + QPointF(4, 0)).toPoint());
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrow->isVisible(); }, 5000));
    const auto buttonOverArrow = [&] {
        if (!button->isVisible()) return false;
        const QRectF both = arrowRect().intersected(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())));
        return both.width() > 0 && both.height() > 0;
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return !buttonOverArrow(); }, 3000));
    // The arrow takes the click where the button stood.
    settle(300);
    const qreal before = row->property("contentX").toReal();
    QTest::mouseMove(&window.view, corner.center().toPoint());
    QTest::mouseClick(&window.view, Qt::LeftButton, {}, corner.center().toPoint());
    EXPECT_TRUE(testsupport::waitUntil([&] { return row->property("contentX").toReal() > before + 50; }, 5000));
}
}  // namespace

namespace {
// How much of the most covered control under the scroll button the button hides, as a share of
// that control; 0 when the button is hidden. Posters are many times the button's size, so a
// corner of one stays a small share.
qreal coveredShare(QQuickItem *button, QQuickItem *content) {
    if (!button->isVisible()) return 0;
    const QRectF b = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    qreal most = 0;
    std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0) return;
        const bool control = item->isEnabled() && item->metaObject()->indexOfSignal("clicked()") >= 0;
        if (control && item->width() > 0 && item->height() > 0) {
            const QRectF c = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const QRectF both = c.intersected(b);
            most = std::max(most, both.width() * both.height() / (c.width() * c.height()));
        }
        for (QQuickItem *child : item->childItems()) visit(child);
    };
    visit(content);
    return most;
}
}  // namespace

// Scrolled step by step, at a narrow and a wide window, the scroll button never stays over a
// control the viewer may want to press (a footer badge, a row's arrow); on a page with nothing to
// scroll it does not show.
TEST_F(Shell, TheScrollButtonNeverStaysOverAControlAndShowsOnlyWhereThePageScrolls) {
    const struct {
        const char *address;
        int width;
    } cases[] = {{"/details/1/1/1", 900}, {"/bycategory/2", 900}, {"/details/1/1/1", 1920}, {"/bycategory/2", 1920}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.address) + " at " + std::to_string(c.width));
        WebRouter::instance().reset();
        Navigator::instance().reset();
        window.view.resize(c.width, 700);
        ASSERT_NE(open(QString::fromLatin1(c.address)), nullptr);
        QQuickItem *page = Navigator::instance().currentPage();
        QQuickItem *area = findItem(page, QStringLiteral("webScroll"));
        QQuickItem *button = findItem(page, QStringLiteral("webScrollButton"));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(button, nullptr);
        // The page's content in (a page without it is one window high), and its footer below it.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return area->property("contentHeight").toReal() > area->height() + 50 &&
                   !findItems(page, QStringLiteral("webFooter")).isEmpty();
        }, 20000)) << area->property("contentHeight").toReal();
        auto *content = area->property("contentItem").value<QQuickItem *>();
        // The arrow key's step at a time, finer than a wheel notch, so every control passes the
        // button's corner.
        for (int step = 0; step < 200 && !area->property("atEnd").toBool(); ++step) {
            QTest::keyClick(&window.view, Qt::Key_Down);
            // The button finds its place a moment after the page rests.
            EXPECT_TRUE(testsupport::waitUntil([&] { return coveredShare(button, content) < 0.1; }, 3000))
                << "step " << step << ": covers " << coveredShare(button, content);
        }
        EXPECT_TRUE(area->property("atEnd").toBool());
    }

    // A section short enough for a wide window: nothing to scroll, no button.
    WebRouter::instance().reset();
    Navigator::instance().reset();
    window.view.resize(1920, 1000);
    ASSERT_NE(open(QStringLiteral("/sections/4/1")), nullptr);
    QQuickItem *page = Navigator::instance().currentPage();
    QQuickItem *area = findItem(page, QStringLiteral("webScroll"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !findItems(page, QStringLiteral("listTile")).isEmpty(); }, 20000));
    ASSERT_LE(area->property("contentHeight").toReal(), area->height() + 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !findItem(page, QStringLiteral("webScrollButton"))->isVisible(); }, 3000));
}
