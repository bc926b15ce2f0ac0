// Back in the browser layout follows the history, as the viewer gives it (the mouse's Back button,
// Alt+Left): from the home to the title before it, from a title to the list it was picked from;
// and the main frame's bars are there when a menu choice brings the viewer home.
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <cmath>
#include <QJSValue>
#include <QQuickWindow>
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "core/clock.h"
#include "core/task.h"
#include "main/deeplinks.h"
#include "pages/details/detailpagestate.h"
#include "platform/applinks.h"
#include "players/fakevideocontroller.h"
#include "platform/fakeapplicationexit.h"
#include "platform/fakeconnectivity.h"
#include "platform/platformservices.h"
#include "provider/bottombarprovider.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/sectiondataprovider.h"
#include "routes/webrouter.h"
#include "support.h"
#include "utils/navigator.h"

using namespace webpagestest;

namespace {

// A page of free titles, so a tile opens its page with no gate before it.
Json freeTitles() {
    Json result = Json::array();
    for (int i = 0; i < 6; ++i)
        result.push_back({{"id", 100 + i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                          {"name", "Title " + std::to_string(100 + i)}, {"thumbnail", ""}, {"is_premium", 0},
                          {"is_rent", 0}, {"price", 0}});
    return {{"status", 200}, {"message", "ok"}, {"result", result}, {"total_rows", 6},
            {"total_page", 1}, {"current_page", 1}, {"more_page", false}};
}

class History : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        platform::PlatformServices::setConnectivity(std::make_unique<platform::FakeConnectivity>());
        core::runTask(Holders::connectivity()->initConnectivity());
        auto exit = std::make_unique<platform::FakeApplicationExit>();
        exits = exit.get();
        platform::PlatformServices::setApplicationExit(std::move(exit));
        window.view.resize(1280, 800);
    }
    void TearDown() override {
        WebTest::TearDown();
        platform::PlatformServices::setApplicationExit(nullptr);
    }

    Navigator &nav = Navigator::instance();
    platform::FakeApplicationExit *exits = nullptr;

    QStringList routes() const {
        QStringList names;
        for (const RouteInfo &route : nav.routes()) names << route.name;
        return names;
    }
    bool at(const QString &location, const QStringList &stack) const {
        return WebRouter::instance().location() == location && routes() == stack;
    }
    // The splash hands over to the main frame in its own place, as the real one does.
    void handOver() {
        ASSERT_TRUE(testsupport::waitUntil([&] { return routes().value(0) == QStringLiteral("Splash"); }, 20000))
            << routes().join(' ').toStdString();
        core::spawn(nav.replaceRoute(nav.routes().first(), QStringLiteral("Bottombar")), "test hand over");
        ASSERT_TRUE(testsupport::waitUntil([&] { return routes().value(0) == QStringLiteral("Bottombar"); }, 20000))
            << routes().join(' ').toStdString();
    }
    QQuickItem *shown(const QString &name, QQuickItem *root = nullptr) {
        QQuickItem *found = nullptr;
        testsupport::waitUntil([&] {
            for (QQuickItem *item : findItems(root ? root : window.view.contentItem(), name))
                if (item->isVisible() && item->width() > 0 && item->height() > 0 && item->opacity() > 0) {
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
    void mouseBack() {
        const QPoint middle(window.view.width() / 2, window.view.height() / 2);
        QTest::mousePress(&window.view, Qt::BackButton, {}, middle);
        QTest::mouseRelease(&window.view, Qt::BackButton, {}, middle);
    }
    void altLeft() { QTest::keyClick(&window.view, Qt::Key_Left, Qt::AltModifier); }
    // The viewer opens the page frame's menu and picks its first entry, Home (once more when a busy
    // machine let the click land before the menu had come to rest).
    void chooseHomeInTheMenu() { chooseInTheMenu(0); }
    // The same with the entry at `position`: 0 Home, 1 the first content type.
    void chooseInTheMenu(int position) {
        const QString page = nav.current().name;
        for (int attempt = 0; attempt < 3; ++attempt) {
            click(shown(QStringLiteral("webMenuButton"), nav.currentPage()));
            QQuickItem *home = nullptr;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                const auto entries = findItems(window.view.contentItem(), QStringLiteral("webMenuEntry"));
                home = entries.size() > position ? entries.at(position) : nullptr;
                return home && home->isVisible() && home->height() > 0;
            }));
            settle(500);  // the menu's opening
            click(findItems(window.view.contentItem(), QStringLiteral("webMenuEntry")).at(position));
            if (testsupport::waitUntil([&] { return nav.current().name != page; }, 5000)) return;
            QTest::keyClick(&window.view, Qt::Key_Escape);
        }
    }
    QQuickItem *titlePage() {
        return testsupport::waitUntil([&] { return nav.current().name == QStringLiteral("WebContentVideoDetails"); })
                   ? nav.currentPage()
                   : nullptr;
    }
};

TEST_F(History, BackOnTheHomeGoesToTheTitleBeforeItAndExitsOnlyWithNothingBefore) {
    WebRouter::instance().enable(QStringLiteral("/details/1/1/1"));
    WebRouter::instance().start();
    ASSERT_NE(titlePage(), nullptr);
    for (const bool withKeys : {false, true}) {
        SCOPED_TRACE(withKeys ? "Alt+Left" : "mouse Back");
        chooseHomeInTheMenu();
        handOver();
        ASSERT_NE(shown(QStringLiteral("bottombarPage")), nullptr);
        settle(200);
        withKeys ? altLeft() : mouseBack();
        ASSERT_TRUE(testsupport::waitUntil([&] { return at(QStringLiteral("/details/1/1/1"), {QStringLiteral("WebContentVideoDetails")}); }))
            << WebRouter::instance().location().toStdString() << " " << routes().join(' ').toStdString();
        EXPECT_EQ(exits->exits, 0);
    }

    // Nothing to go back to: the frame warns, and a second press ends the program.
    WebRouter::instance().reset();
    nav.reset();
    WebRouter::instance().enable(QStringLiteral("/"));
    WebRouter::instance().start();
    handOver();
    ASSERT_NE(shown(QStringLiteral("bottombarPage")), nullptr);
    // The two presses fall within the exit window on the app clock however long a busy machine
    // takes between them. What they start (the warning's snack bar over the bottom bar) runs out
    // before the real clock is back, or it would stay for the tests after this one.
    core::ManualClock clock(core::Clock::instance().nowMs());
    core::Clock::install(&clock);
    const auto restoreClock = qScopeGuard([&clock] {
        clock.advance(std::chrono::seconds(10));
        core::Clock::install(nullptr);
    });
    mouseBack();
    settle(100);
    EXPECT_EQ(routes(), QStringList{QStringLiteral("Bottombar")});
    EXPECT_EQ(exits->exits, 0);
    mouseBack();
    EXPECT_EQ(exits->exits, 1);
}

// The home's list of a section, a title picked there, and back: the list again, over the home.
TEST_F(History, BackFromATitleLandsOnTheListItWasPickedFrom) {
    WebRouter::instance().enable(QStringLiteral("/"));
    WebRouter::instance().start();
    handOver();
    // A section's title with its view-all arrow, brought into the window with the wheel.
    server().setFault("section_detail", standin::Fault::custom(200, freeTitles().dump()));
    QQuickItem *home = shown(QStringLiteral("homePage"));
    ASSERT_NE(home, nullptr);
    QQuickItem *title = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QQuickItem *arrow : findItems(nav.currentPage(), QStringLiteral("viewAllArrow"))) {
            const QPointF at = arrow->mapToScene(QPointF(0, 0));
            QQuickItem *candidate = arrow->parentItem()->parentItem()->parentItem();
            QVariant record = candidate->parentItem()->property("record");
            if (record.metaType() == QMetaType::fromType<QJSValue>()) record = record.value<QJSValue>().toVariant();
            // A row of titles (not genres, languages or channels, nor the continue-watching row,
            // whose arrow opens its own list).
            const qint64 kind = record.toMap().value(QStringLiteral("videoType")).toLongLong();
            if (arrow->isVisible() && at.y() > 80 && at.y() < window.view.height() - 120 && kind != 3 && kind != 4 &&
                kind != 8 && kind != 102)
                title = candidate;
        }
        if (!title) testsupport::wheel(home, QPoint(0, -120));
        return title != nullptr;
    }, 20000));
    ASSERT_EQ(title->objectName(), QStringLiteral("sectionTitle"));
    settle(200);
    click(title);
    ASSERT_TRUE(testsupport::waitUntil([&] { return routes() == QStringList{"Bottombar", "SectionViewAll"}; }))
        << routes().join(' ').toStdString();
    const QVariantMap list = nav.routes().last().arguments;
    click(shown(QStringLiteral("sectionTile"), nav.currentPage()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.depth() == 1 && nav.current().name.startsWith("WebContent"); }))
        << routes().join(' ').toStdString();
    settle(200);
    mouseBack();
    ASSERT_TRUE(testsupport::waitUntil([&] { return at(QStringLiteral("/"), {"Splash", "SectionViewAll"}); }))
        << routes().join(' ').toStdString();
    EXPECT_EQ(nav.routes().last().arguments, list);
    // The splash hands over under the list; back from the list is the home.
    handOver();
    EXPECT_EQ(routes(), (QStringList{"Bottombar", "SectionViewAll"}));
    mouseBack();
    ASSERT_TRUE(testsupport::waitUntil([&] { return routes() == QStringList{"Bottombar"}; }));
}

// The home scrolled down hides the bars; a title, then Home in the menu: the bars are back.
TEST_F(History, TheBarsShowOnTheHomeAMenuChoiceOpens) {
    WebRouter::instance().enable(QStringLiteral("/"));
    WebRouter::instance().start();
    handOver();
    QQuickItem *home = shown(QStringLiteral("homePage"));
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([] { return Holders::sectionData()->sectionList().size() > 2; }, 15000));
    settle(300);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        testsupport::wheel(home, QPoint(0, -360));
        settle(50);
        return !Holders::bottombar()->appbarVisible();
    }));
    // On to a title (how is not the point here), and Home in its menu.
    WebRouter::instance().go(QStringLiteral("/details/1/1/1"));
    ASSERT_NE(titlePage(), nullptr);
    chooseHomeInTheMenu();
    handOver();
    EXPECT_NE(shown(QStringLiteral("bottomBar")), nullptr);
    EXPECT_TRUE(Holders::bottombar()->appbarVisible());
}

// My Space picked in the main frame's bar, on to a title, then Home in the title's menu: the home
// opens on its home tab, not on the tab it was left on.
TEST_F(History, HomeInTheMenuOpensTheHomeTabWhicheverTabWasLeft) {
    for (const int width : {900, 1920}) {
        SCOPED_TRACE(width);
        WebRouter::instance().reset();
        nav.reset();
        window.view.resize(width, 800);
        WebRouter::instance().enable(QStringLiteral("/"));
        WebRouter::instance().start();
        handOver();
        ASSERT_NE(shown(QStringLiteral("homePage")), nullptr);
        click(shown(QStringLiteral("barItem_MySpace")));
        ASSERT_TRUE(testsupport::waitUntil([] { return Holders::bottombar()->bottomNavIndex() != 0; }));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            for (QQuickItem *home : findItems(window.view.contentItem(), QStringLiteral("homePage")))
                if (home->isVisible()) return false;
            return true;
        }));
        // On to a title (how is not the point here), and Home in its menu.
        WebRouter::instance().go(QStringLiteral("/details/1/1/1"));
        ASSERT_NE(titlePage(), nullptr);
        chooseHomeInTheMenu();
        handOver();
        EXPECT_NE(shown(QStringLiteral("homePage")), nullptr);
        EXPECT_EQ(Holders::bottombar()->bottomNavIndex(), 0);
    }
}

// Back brings a page back as the viewer left it: a list scrolled down, and the home scrolled down
// with the content type it showed, though another type was picked after it; at a narrow and a
// wide window.
TEST_F(History, BackReturnsThePageScrolledAsItWasLeftWithItsChoices) {
    const auto scrollOf = [&](const char *page, const char *area) -> QQuickItem * {
        if (nav.current().name != QLatin1String(page)) return nullptr;
        for (QQuickItem *item : findItems(nav.currentPage(), QString::fromLatin1(area)))
            if (item->isVisible()) return item;
        return nullptr;
    };
    // A notch of the wheel at a time until the page rests a good way down.
    const auto scrolledDown = [](QQuickItem *scroll, QQuickItem *over = nullptr) {
        if (scroll->property("moving").toBool()) return false;
        if (scroll->property("contentY").toReal() > 100) return true;
        testsupport::wheelNotches(over ? over : scroll, 1);
        return false;
    };
    const auto restingAt = [](QQuickItem *scroll, qreal y) {
        return scroll && !scroll->property("moving").toBool() && std::abs(scroll->property("contentY").toReal() - y) < 1;
    };
    for (const int width : {900, 1920}) {
        SCOPED_TRACE(width);
        WebRouter::instance().reset();
        nav.reset();
        window.view.resize(width, 600);

        // A list scrolled down with the wheel, a title, and back.
        WebRouter::instance().enable(QStringLiteral("/bycategory/2"));
        WebRouter::instance().start();
        QPointer<QQuickItem> list;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            list = scrollOf("WebVideosByID", "webScroll");
            return list && list->property("contentHeight").toReal() > list->height() + 150;
        }, 20000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return scrolledDown(list); }));
        const qreal listY = list->property("contentY").toReal();
        WebRouter::instance().go(QStringLiteral("/details/1/1/1"));
        ASSERT_NE(titlePage(), nullptr);
        mouseBack();
        EXPECT_TRUE(testsupport::waitUntil([&] { return restingAt(scrollOf("WebVideosByID", "webScroll"), listY); }, 20000))
            << listY;

        // The home scrolled down, a title, another content type from the menu, and back twice.
        WebRouter::instance().go(QStringLiteral("/"));
        handOver();
        QQuickItem *home = shown(QStringLiteral("homePage"));
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([] { return Holders::sectionData()->sectionList().size() > 2; }, 15000));
        const int type = Holders::home()->selectedIndex();
        QPointer<QQuickItem> homeScroll = scrollOf("Bottombar", "homeScroller");
        ASSERT_NE(homeScroll, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return scrolledDown(homeScroll, home); }));
        const qreal homeY = homeScroll->property("contentY").toReal();
        WebRouter::instance().go(QStringLiteral("/details/1/1/1"));
        ASSERT_NE(titlePage(), nullptr);
        chooseInTheMenu(1);
        handOver();
        ASSERT_TRUE(testsupport::waitUntil([&] { return Holders::home()->selectedIndex() != type; }));
        mouseBack();
        ASSERT_NE(titlePage(), nullptr);
        mouseBack();
        handOver();
        EXPECT_TRUE(testsupport::waitUntil([&] { return Holders::home()->selectedIndex() == type; }));
        EXPECT_TRUE(testsupport::waitUntil([&] { return restingAt(scrollOf("Bottombar", "homeScroller"), homeY); }, 20000))
            << homeY;
    }
}

// Links and addresses handed to a running window of the browser layout open at once: a title
// under a slow backend shows its placeholder from its first frame (never the empty box first); an
// address that cannot open shows why in the window.
TEST_F(History, AHandedOverTitleShowsItsPlaceholderFirstAndABadAddressSaysWhy) {
    DetailPageState::setTrailerFactory([](const QUrl &source) { return std::make_unique<FakeVideoController>(source); });
    platform::PlatformServices::setAppLinks(std::make_unique<platform::AppLinks>());
    DeepLinks links;
    links.listen();
    WebRouter::instance().enable(QStringLiteral("/bycast/3"));
    WebRouter::instance().start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.current().name == QStringLiteral("WebVideosByID"); }));
    settle(200);

    server().setFault("content_detail", standin::Fault::delay(1500));
    // Every frame the window draws from the link on: the detail page's look in it.
    QStringList looks;
    const auto frame = QObject::connect(&window.view, &QQuickWindow::afterAnimating, &window.view, [&] {
        auto *state = nav.currentPage() ? nav.currentPage()->findChild<DetailPageState *>() : nullptr;
        if (!state) return;
        const auto look = state->viewState();
        const QString name = look == DetailPageState::ViewState::Loading ? "placeholder"
                             : look == DetailPageState::ViewState::Empty ? "empty" : "page";
        if (looks.isEmpty() || looks.last() != name) looks << name;
    });
    platform::PlatformServices::appLinks().deliver(QStringLiteral("velmora://open/details/1/1/1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return looks.contains(QStringLiteral("page")); }, 15000)) << looks.join(' ').toStdString();
    QObject::disconnect(frame);
    EXPECT_EQ(looks, (QStringList{"placeholder", "page"}));
    EXPECT_EQ(WebRouter::instance().location(), QStringLiteral("/details/1/1/1/0"));
    server().clearFaults();

    // An address the table cannot build: the error page with the reason the second start printed.
    const QString refused = DeepLinks::refusal(QStringLiteral("/store"));
    ASSERT_FALSE(refused.isEmpty());
    platform::PlatformServices::appLinks().deliver(QStringLiteral("/store"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.current().name == QStringLiteral("WebErrorPage"); }));
    QQuickItem *reason = shown(QStringLiteral("errorReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->property("text").toString(), refused);
    // Back goes to the title before it.
    mouseBack();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav.current().name == QStringLiteral("WebContentVideoDetails"); }));
    DetailPageState::setTrailerFactory({});
    platform::PlatformServices::setAppLinks(nullptr);
}

}  // namespace
