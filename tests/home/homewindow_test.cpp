// The home page in a real window against the stand-in: banner, rows of every layout with their
// posters, the type bar, and the page made afresh as a tab is.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QSet>

#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "utils/pageregistry.h"
#include "utils/constant.h"
#include "common/providerrunner.h"
#include "core/task.h"
#include "pages/bottombarstate.h"
#include "provider/connectivityprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/playerprovider.h"
#include "provider/sectiondataprovider.h"
#include "provider/viewallprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"
#include "utils/translations.h"

using namespace hometest;

namespace {

class HomeWindow : public HomeTest {
protected:
    // The page makes its own state.
    void SetUp() override {
        HomeTest::SetUp();
        delete state;
        state = nullptr;
    }
    // The carousel's turn and the rows' scrolls run their course before the window that draws
    // them goes: the animation clock outlives a window, and a job it still held for a deleted
    // window's item crashed the next test's first frame.
    void TearDown() override {
        settle(1000);
        HomeTest::TearDown();
    }

    bool realWindow() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // Closes the home and waits until its page is gone.
    void closeHome() {
        Navigator::instance().pop();
        ASSERT_TRUE(waitUntil([&] { return findItem(window->view.rootObject(), QStringLiteral("homePage")) == nullptr; }));
    }

    // The home with its first rows and banner in.
    QQuickItem *openLoadedHome() {
        // A page made afresh shows what is held, then reads the content types again: loaded means
        // after that reading too.
        const int types = server().requestCount("get_type");
        QQuickItem *page = openHome();
        if (!page) return nullptr;
        const bool loaded = waitUntil([&] {
            SectionDataProvider *data = Holders::sectionData();
            return server().requestCount("get_type") > types && !Holders::home()->loading() &&
                   data->sectionListModel().status && !data->loadingSection() && !data->loadingBanner() &&
                   findItem(page, QStringLiteral("sectionRow_0")) != nullptr;
        }, 20000);
        settle(200);
        return loaded ? page : nullptr;
    }
    static QRectF sceneRect(QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    static QQuickItem *tileAt(QQuickItem *row, int index) {
        QQuickItem *tiles = findItem(row, QStringLiteral("rowTiles"));
        QQuickItem *tile = nullptr;
        if (tiles)
            QMetaObject::invokeMethod(tiles, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, tile), Q_ARG(int, index));
        return tile;
    }
    // The first shown row of the kind, or -1.
    static int rowWhere(const std::function<bool(const sectionlistmodel::Result &)> &wanted) {
        const auto &sections = Holders::sectionData()->sectionList();
        for (int i = 0; i < sections.size(); ++i)
            if (!sections.at(i).data.isEmpty() && wanted(sections.at(i))) return i;
        return -1;
    }
    // The viewer turns the wheel down until every page of rows is in and the page stops.
    void wheelToTheEnd(QQuickItem *scroller) {
        const QPointF middle(scroller->width() / 2, scroller->height() / 2);
        const auto y = [&] { return scroller->property("contentY").toReal(); };
        for (int turn = 0; turn < 100; ++turn) {
            const qreal before = y();
            for (int i = 0; i < 5; ++i) testsupport::wheel(scroller, QPoint(0, -360), Qt::NoModifier, middle);
            settle(100);
            ASSERT_GE(y(), before / 2) << "the page went back up";
            if (y() == before && !Holders::sectionData()->loadMore() && Holders::sectionData()->morePage() == false)
                return;
        }
    }
    // Scrolls the page until `item` is in the window, clear of the app bar.
    void bringIntoView(QQuickItem *scroller, QQuickItem *item) {
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::clamp<qreal>(top - 120, 0, most));
        settle(100);
    }

    void expectEveryPageAskedFromAShortFirstPage(int width) {
        window->view.resize(width, 800);
        server().clearJournal();
        // Page 1 holds one short row.
        const Json item = {{"id", 1}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0}, {"name", "One"},
                           {"landscape", ""}};
        const Json section = {{"id", 901}, {"type_id", 0}, {"video_type", 1}, {"sub_video_type", 0},
                              {"title", "Short"}, {"screen_layout", "landscape"}, {"view_all", 0},
                              {"is_title", 1}, {"data", Json::array({item})}};
        answerOnce("section_list", {{"status", 200}, {"message", "ok"}, {"result", Json::array({section})},
                                    {"total_rows", 15}, {"total_page", 3}, {"current_page", 1}, {"more_page", true}});
        QQuickItem *page = openHome();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([] { return requests("section_list") >= 2; }, 20000));
        ASSERT_TRUE(waitUntil([] { return !Holders::sectionData()->loadMore() && !Holders::sectionData()->loadingSection(); }));
        // The viewer turns the wheel down to the end of the rows, for as long as pages come.
        QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
        for (int turn = 0; turn < 200 && Holders::sectionData()->morePage() == true; ++turn) {
            testsupport::wheel(scroller, QPoint(0, -360), Qt::NoModifier, QPointF(scroller->width() / 2, scroller->height() / 2));
            QTest::qWait(20);
        }
        ASSERT_TRUE(waitUntil([] { return Holders::sectionData()->morePage() == false; }, 20000));
        std::vector<int> asked;
        for (const auto &entry : server().journal())
            if (entry.path.find("section_list") != std::string::npos) asked.push_back(body(entry)["page_no"].get<int>());
        ASSERT_GE(asked.size(), 3u);
        for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], int(i) + 1);
    }

    // Distinct colours in a rectangle of the window: a poster has many, a placeholder few.
    static int colours(const QImage &shot, const QRectF &box) {
        QSet<QRgb> seen;
        const QRect r = box.toRect().intersected(shot.rect());
        for (int y = r.top(); y < r.bottom(); y += 3)
            for (int x = r.left(); x < r.right(); x += 3) seen.insert(shot.pixel(x, y));
        return int(seen.size());
    }
};

// Signed out, a click on a title's tile opens the sign-in; a Google sign-in as the demo viewer,
// who has a plan, comes back to the home and goes on to that title, never to a home made anew.
TEST_F(HomeWindow, SigningInAfterAClickOnATileOpensThatTitle) {
    PageRegistry::instance().unregisterPage(QStringLiteral("LoginSocial"));  // the real sign-in page
    testsupport::StubPages mainFrame({QStringLiteral("Bottombar")});
    const testsupport::DemoGoogleSignIn demo(server().baseUrl(), server().port());
    signOut();
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    const int row = rowWhere([](const sectionlistmodel::Result &s) { return s.title == QStringLiteral("New Releases"); });
    ASSERT_GE(row, 0);
    const sectionlistmodel::Datum title = Holders::sectionData()->sectionList().at(row).data.first();
    QQuickItem *rowItem = findItem(page, QStringLiteral("sectionRow_%1").arg(row));
    ASSERT_NE(rowItem, nullptr);
    bringIntoView(findItem(page, QStringLiteral("homeScroller")), rowItem);
    QQuickItem *tile = tileAt(rowItem, 0);
    ASSERT_NE(tile, nullptr);
    stubs->opened.clear();
    testsupport::click(tile);
    ASSERT_TRUE(testsupport::signInWithGoogle());

    ASSERT_TRUE(waitUntil([&] { return stubs->openedNames().contains(QStringLiteral("ContentVideoDetails")); }, 20000))
        << stubs->openedNames().join(' ').toStdString();
    EXPECT_EQ(Constant::userID, QString::number(standin::Server::kDemoUserId));
    EXPECT_EQ(stubs->opened.last().args.value(QStringLiteral("videoId")).toLongLong(), title.id.value_or(-1));
    EXPECT_FALSE(mainFrame.openedNames().contains(QStringLiteral("Bottombar")));
    Navigator::instance().pop();
    EXPECT_EQ(findItem(window->view.rootObject(), QStringLiteral("homePage")), page);
}

TEST_F(HomeWindow, EveryRowOfTheHomeTabHoldsPostersAndTheRankedRowsCount) {
    QQuickItem *page = openHome();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([] {
        SectionDataProvider *data = Holders::sectionData();
        return data->sectionListModel().status && !data->loadingSection() && !data->loadingBanner();
    }, 20000));
    auto *scroller = qobject_cast<QQuickItem *>(findItem(page, QStringLiteral("homeScroller")));
    ASSERT_NE(scroller, nullptr);
    ASSERT_TRUE(waitUntil([&] { return findItem(page, QStringLiteral("sectionRow_0")) != nullptr; }));
    ASSERT_NE(findItem(page, QStringLiteral("homeBanner")), nullptr);
    EXPECT_TRUE(findItem(page, QStringLiteral("homeBanner"))->isVisible());

    const QByteArray shotDir = qgetenv("VELMORA_SHOT_DIR");
    if (!shotDir.isEmpty() && realWindow()) {
        settle(1500);
        window->view.grabWindow().save(QString::fromUtf8(shotDir) + QStringLiteral("/home_top.png"));
    }

    const int rows = int(Holders::sectionData()->sectionList().size());
    ASSERT_GE(rows, 5);
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        QQuickItem *row = findItem(page, QStringLiteral("sectionRow_%1").arg(i));
        ASSERT_NE(row, nullptr);
        if (!row->isVisible()) continue;  // a section without items
        const sectionlistmodel::Result &section = Holders::sectionData()->sectionList().at(i);
        const std::string title = section.title.value_or(QString()).toStdString();
        QQuickItem *box = findItem(row, QStringLiteral("rowBox"));
        ASSERT_NE(box, nullptr);
        const QVariantMap geo = HomeState::rowLayout(section.screenLayout.value_or(QString()), int(section.data.size()));
        EXPECT_EQ(box->height(), geo.value("height").toDouble()) << title;
        // Bring the row into view and wait for its first poster.
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        const qreal top = row->mapToItem(content, QPointF(0, 0)).y();
        scroller->setProperty("contentY", std::max<qreal>(0, top - 80));
        QQuickItem *picture = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            picture = findItem(box, QStringLiteral("tilePicture"));
            return picture && picture->property("loaded").toBool();
        }, 15000)) << title;
        if (geo.value("kind") == QStringLiteral("ranked")) {
            QQuickItem *rank = findItem(box, QStringLiteral("rankNumber"));
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(rank->property("text").toString(), "1");
        }
        EXPECT_EQ(findItem(row, QStringLiteral("viewAllArrow"))->isVisible(), section.viewAll.value_or(0) == 1) << title;
        if (!realWindow()) continue;
        // The page may still settle after the jump: wait until the row is in the window.
        QRectF area;
        ASSERT_TRUE(waitUntil([&] {
            scroller->setProperty("contentY", std::max<qreal>(0, top - 80));
            area = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
            return area.top() >= 0 && area.bottom() <= window->view.height();
        })) << title;
        settle(200);
        const QImage shot = window->view.grabWindow();
        EXPECT_GT(colours(shot, area), 40) << title << " at " << area.x() << "," << area.y() << " "
                                           << area.width() << "x" << area.height() << " in " << shot.width() << "x"
                                           << shot.height();
        if (!shotDir.isEmpty())
            shot.save(QString::fromUtf8(shotDir) + QStringLiteral("/home_row%1.png").arg(i));
    }
}

// The pill holds its label, so a click on the label is the pill's; on a real display its
// outline is drawn.
TEST_F(HomeWindow, TheSubscribePillHoldsItsLabelAndIsOutlined) {
    Utils::storeServerSetting("subscription_status", "1");
    signInWithoutPlan();
    loadProfile();
    QQuickItem *page = openHome();
    ASSERT_NE(page, nullptr);
    QQuickItem *pill = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pill = findItem(page, QStringLiteral("subscribePill"));
        return pill && pill->isVisible() && pill->width() > 0;
    }));
    settle(200);
    QQuickItem *label = findItem(pill, QStringLiteral("pillLabel"));
    ASSERT_NE(label, nullptr);
    const QRectF pillBox = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    const QRectF labelBox = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
    EXPECT_GT(label->width(), 20);
    EXPECT_TRUE(pillBox.contains(labelBox)) << pillBox.width() << " wide, label " << labelBox.width();

    if (!realWindow()) return;
    const QImage shot = window->view.grabWindow();
    // The outline's left end, half way down: amber, whatever the banner behind it.
    const QPoint edge = pillBox.topLeft().toPoint() + QPoint(0, int(pillBox.height() / 2));
    int red = 0, blue = 255;
    for (int dx = 0; dx <= 2; ++dx) {
        const QColor c = shot.pixelColor(edge + QPoint(dx, 0));
        if (c.red() > red) { red = c.red(); blue = c.blue(); }
    }
    EXPECT_GT(red, 150);
    EXPECT_GT(red, blue + 60);
}

TEST_F(HomeWindow, ThePageMadeAfreshShowsWhatIsHeldWithoutLoadingAgain) {
    QQuickItem *page = openHome();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([] { return Holders::sectionData()->sectionListModel().status.has_value() &&
                                      !Holders::sectionData()->loadingSection(); }, 20000));
    Navigator::instance().pop();
    settle(100);
    server().clearJournal();
    page = openHome();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([] { return requests("get_category") == 1; }, 20000));
    settle(200);
    EXPECT_EQ(requests("section_list"), 0);
    EXPECT_EQ(requests("get_banner"), 0);
    EXPECT_EQ(requests("get_type"), 1);
    ASSERT_TRUE(waitUntil([&] { return findItem(page, QStringLiteral("sectionRow_0")) != nullptr; }));
    QQuickItem *tabs = findItem(page, QStringLiteral("typeTabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_NE(findItem(page, QStringLiteral("typeTabMore")), nullptr);
}

// Where the viewer rests the pointer, a plain wheel scrolls the page: over the banner, between
// rows and over a row. Shift (or a sideways wheel) moves the row or the banner's slides instead.
TEST_F(HomeWindow, TheWheelScrollsThePageEverywhereAndShiftMovesTheRowUnderIt) {
    QQuickItem *page = openHome();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([] {
        SectionDataProvider *data = Holders::sectionData();
        return data->sectionListModel().status && !data->loadingSection() && !data->loadingBanner();
    }, 20000));
    ASSERT_TRUE(waitUntil([&] { return findItem(page, QStringLiteral("sectionRow_1")) != nullptr; }));
    QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
    QQuickItem *banner = findItem(page, QStringLiteral("homeBanner"));
    QQuickItem *carousel = findItem(page, QStringLiteral("bannerCarousel"));
    ASSERT_TRUE(scroller && banner && carousel);
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible() && carousel->property("count").toInt() > 1; }));
    settle(300);
    const auto y = [&] { return scroller->property("contentY").toReal(); };
    ASSERT_EQ(y(), 0);

    // Over the banner: the page moves, the slide stays.
    const int slide = carousel->property("currentIndex").toInt();
    testsupport::wheel(banner, QPoint(0, -120), Qt::NoModifier, QPointF(banner->width() / 2, banner->height() / 3));
    EXPECT_EQ(y(), 120);
    EXPECT_EQ(carousel->property("currentIndex").toInt(), slide);
    testsupport::wheel(banner, QPoint(0, 120), Qt::NoModifier, QPointF(banner->width() / 2, banner->height() / 3));
    EXPECT_EQ(y(), 0);

    // Shift+wheel over the banner turns its slide.
    testsupport::wheel(banner, QPoint(0, -120), Qt::ShiftModifier, QPointF(banner->width() / 2, banner->height() / 3));
    EXPECT_EQ(carousel->property("currentIndex").toInt(), slide + 1);
    EXPECT_EQ(y(), 0);

    // Between rows: over the title of the second row.
    QQuickItem *row = findItem(page, QStringLiteral("sectionRow_1"));
    QQuickItem *title = findItem(row, QStringLiteral("sectionTitle"));
    ASSERT_NE(title, nullptr);
    scroller->setProperty("contentY", std::max<qreal>(0, row->mapToItem(scroller, QPointF()).y() + y() - 200));
    const qreal before = y();
    ASSERT_GT(title->mapToScene(QPointF()).y(), 60);
    ASSERT_LT(title->mapToScene(QPointF()).y(), window->view.height() - 300);
    testsupport::wheel(title, QPoint(0, -120));
    EXPECT_EQ(y(), before + 120);

    // Over the row's tiles: a plain wheel moves the page, Shift or a sideways wheel the row.
    QQuickItem *tiles = findItem(row, QStringLiteral("rowTiles"));
    ASSERT_NE(tiles, nullptr);
    ASSERT_GT(tiles->property("contentWidth").toReal(), tiles->width());
    const auto x = [&] { return tiles->property("contentX").toReal(); };
    const qreal startX = x();
    testsupport::wheel(tiles, QPoint(0, -120));
    EXPECT_EQ(y(), before + 240);
    EXPECT_EQ(x(), startX);
    testsupport::wheel(tiles, QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(x(), startX + 120);
    EXPECT_EQ(y(), before + 240);
    testsupport::wheel(tiles, QPoint(-120, 0));
    EXPECT_EQ(x(), startX + 240);
    EXPECT_EQ(y(), before + 240);
}

TEST_F(HomeWindow, ThePageMadeAfreshNamesTheBannerWhosePictureItShows) {
    QQuickItem *page = openHome();
    ASSERT_NE(page, nullptr);
    SectionDataProvider *held = Holders::sectionData();
    ASSERT_TRUE(waitUntil([&] { return held->sectionBannerModel().result.size() > 2; }, 20000));
    held->setCurrentBanner(2);
    Navigator::instance().pop();
    settle(100);
    page = openHome();
    ASSERT_NE(page, nullptr);
    // The page made afresh reads the types again, which may bring the banners anew (and the
    // banner block with them): wait until they are in and drawn.
    QQuickItem *carousel = nullptr;
    const auto drawn = [&] {
        carousel = findItem(page, QStringLiteral("bannerCarousel"));
        return carousel && !held->loadingBanner() && carousel->property("count").toInt() > 0 &&
               carousel->property("currentIndex").toInt() >= 0;
    };
    ASSERT_TRUE(waitUntil(drawn, 20000));
    settle(200);
    ASSERT_TRUE(waitUntil(drawn));
    EXPECT_EQ(carousel->property("currentIndex").toInt(), held->currentBannerIndex());
    auto *shown = qvariant_cast<QQuickItem *>(carousel->property("currentItem"));
    ASSERT_NE(shown, nullptr);
    QQuickItem *name = findItem(shown, QStringLiteral("bannerName"));
    ASSERT_NE(name, nullptr);
    const QString expected = held->sectionBannerModel().result.at(held->currentBannerIndex()).name.value_or(QString());
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(name->property("text").toString(), expected);
}

// At a narrow and a wide window the rows keep their layout's tile sizes, nothing is wider than
// the window, and the floating type bar sits below the rows: wherever the page is scrolled, no
// tile or caption shows under it.
TEST_F(HomeWindow, TilesKeepTheirSizeAndTheTypeBarCoversNoTileOrCaption) {
    for (const int width : {900, 1920}) {
        SCOPED_TRACE(width);
        window->view.resize(width, 800);
        QQuickItem *page = openLoadedHome();
        ASSERT_NE(page, nullptr);
        QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
        QQuickItem *bar = findItem(page, QStringLiteral("homeTypeBar"));
        ASSERT_TRUE(scroller && bar);
        ASSERT_TRUE(waitUntil([&] {
            return bar->isVisible() && bar->width() > 0 && scroller->isVisible() &&
                   !testsupport::shownItems(scroller, QStringLiteral("homeTile")).isEmpty();
        }, 20000));
        // The rows end above the bar once the page is laid out at this width.
        EXPECT_TRUE(waitUntil([&] { return sceneRect(scroller).bottom() <= sceneRect(bar).top(); }))
            << sceneRect(scroller).bottom() << " vs " << sceneRect(bar).top();
        settle(100);
        const QRectF barBox = sceneRect(bar);
        const QRectF view = sceneRect(scroller);
        ASSERT_TRUE(scroller->clip());
        EXPECT_LE(view.bottom(), barBox.top());
        int seen = 0;
        for (int turn = 0; turn < 40; ++turn) {
            for (const char *name : {"homeTile", "sectionTitle"}) {
                for (QQuickItem *item : testsupport::shownItems(scroller, QLatin1String(name))) {
                    const QRectF box = sceneRect(item);
                    const QRectF shown = box.intersected(view);
                    if (shown.isEmpty()) continue;
                    ++seen;
                    EXPECT_FALSE(shown.intersects(barBox)) << name << " at " << box.y();
                    EXPECT_LE(box.width(), width) << name;
                }
            }
            for (QQuickItem *tile : testsupport::shownItems(scroller, QStringLiteral("homeTile"))) {
                if (!sceneRect(tile).intersects(view)) continue;
                const QVariantMap geo = tile->property("geo").toMap();
                EXPECT_EQ(tile->width(), geo.value("tileWidth").toDouble());
                EXPECT_EQ(tile->height(), geo.value("tileHeight").toDouble());
            }
            const qreal before = scroller->property("contentY").toReal();
            testsupport::wheel(scroller, QPoint(0, -360), Qt::NoModifier, QPointF(width / 2.0, view.height() / 2));
            // Measured where the wheel's flick comes to rest, with the rows it brought in laid out.
            for (qreal last = -1; scroller->property("contentY").toReal() != last;) {
                last = scroller->property("contentY").toReal();
                settle(50);
            }
            if (scroller->property("contentY").toReal() == before) break;
        }
        EXPECT_GT(seen, 20);
        closeHome();
    }
}

// Scrolled down and back up a little, the rows' titles pass under the app bar: the bar is solid
// there, never a see-through strip of icons over a title; over the banner at the top it stays clear.
TEST_F(HomeWindow, TheAppBarIsSolidWheneverARowTitlePassesUnderIt) {
    window->view.resize(900, 800);
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
    QQuickItem *appBar = findItem(page, QStringLiteral("homeAppBar"));
    QQuickItem *background = findItem(page, QStringLiteral("appBarBackground"));
    ASSERT_TRUE(scroller && appBar && background);
    const auto solid = [&] {
        return background->isVisible() && background->opacity() == 1.0 &&
               background->property("color").value<QColor>().alphaF() == 1.0;
    };
    const auto rest = [&] {
        for (qreal last = -1; scroller->property("contentY").toReal() != last;) {
            last = scroller->property("contentY").toReal();
            settle(50);
        }
    };
    // Clear over the banner once the page has settled at its top.
    EXPECT_TRUE(waitUntil([&] { return background->opacity() == 0.0; }, 3000)) << background->opacity();
    const QPointF middle(450, 400);
    int under = 0;
    for (const int notches : {-1, -1, -1, -1, 1, -1, -1, 1, 1, -1, -1, -1, 1}) {
        testsupport::wheel(scroller, QPoint(0, 120 * notches), Qt::NoModifier, middle);
        rest();
        for (QQuickItem *title : testsupport::shownItems(scroller, QStringLiteral("sectionTitle"))) {
            if (!sceneRect(title).intersects(sceneRect(appBar))) continue;
            ++under;
            // Solid once its short fade has run.
            EXPECT_TRUE(waitUntil(solid, 3000)) << "a title at " << sceneRect(title).y() << ", scrolled " << notches;
        }
    }
    EXPECT_GT(under, 0) << "no title passed under the bar";
}

// A channel's logo carries its name inside the picture (a ninth of its height in the stand-in's
// logos): at desktop widths the channel row's tiles are tall enough for that name to read at the
// size of a poster tile's caption.
TEST_F(HomeWindow, ChannelTilesAreTallEnoughForTheNameInTheirPicture) {
    constexpr qreal caption = 13;  // a poster tile's title strip
    const auto channelRow = [](const sectionlistmodel::Result &s) { return s.screenLayout == QLatin1String("channel"); };
    for (const int width : {900, 1280}) {
        SCOPED_TRACE(width);
        window->view.resize(width, 800);
        QQuickItem *page = openLoadedHome();
        ASSERT_NE(page, nullptr);
        QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
        if (rowWhere(channelRow) < 0) wheelToTheEnd(scroller);
        const int channels = rowWhere(channelRow);
        ASSERT_GE(channels, 0);
        QQuickItem *row = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (row = findItem(page, QStringLiteral("sectionRow_%1").arg(channels))) != nullptr; }));
        bringIntoView(scroller, row);
        QQuickItem *tile = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (tile = tileAt(row, 0)) != nullptr && tile->isVisible(); }));
        QQuickItem *picture = findItem(tile, QStringLiteral("tilePicture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(sceneRect(picture).height(), sceneRect(tile).height());
        EXPECT_GE(sceneRect(tile).height() / 9, caption) << "a tile " << sceneRect(tile).height() << " high";
        // The row holds its tiles whole.
        EXPECT_GE(row->height(), sceneRect(tile).height());
        closeHome();
    }
}

// A first page of rows shorter than the window asks for the next page by itself, and the viewer
// scrolling to the end of the rows asks for each page after it, once, in order.
TEST_F(HomeWindow, AShortFirstPageAsksForTheNextAndTheEndOfTheRowsForEveryPageAfterAt900) {
    expectEveryPageAskedFromAShortFirstPage(900);
}

TEST_F(HomeWindow, AShortFirstPageAsksForTheNextAndTheEndOfTheRowsForEveryPageAfterAt1920) {
    expectEveryPageAskedFromAShortFirstPage(1920);
}

// Tapping Home again while scrolled down loads the rows afresh and shows the page from its top.
TEST_F(HomeWindow, HomeTappedAgainReloadsAndReturnsToTheTop) {
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
    for (int i = 0; i < 5; ++i) testsupport::wheel(scroller, QPoint(0, -240));
    ASSERT_GT(scroller->property("contentY").toReal(), 500);
    ASSERT_TRUE(waitUntil([] { return !Holders::sectionData()->loadMore() && !Holders::sectionData()->loadingSection(); }));
    server().clearJournal();
    BottombarState frame;
    core::spawn(frame.getHomeTabData(), "test home tapped again");
    ASSERT_TRUE(waitUntil([] {
        return requests("section_list") >= 1 && lastBody("section_list")["page_no"] == 1 &&
               !Holders::sectionData()->loadingSection();
    }, 20000));
    ASSERT_TRUE(waitUntil([&] { return scroller->property("contentY").toReal() == 0; }));
    settle(100);
    EXPECT_EQ(scroller->property("contentY").toReal(), 0);
    EXPECT_NE(findItem(page, QStringLiteral("sectionRow_0")), nullptr);
}

// A title opened from home, played there (the show page's countdown carried on to a later
// episode) and left: back on home the continue-watching row is read again, so its card resumes
// the newer place rather than the one before.
TEST_F(HomeWindow, APlayEndedOnAPageOpenedFromHomeReadsTheContinueRowAgain) {
    loadProfile();
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    const int row = rowWhere([](const sectionlistmodel::Result &s) { return s.title == QStringLiteral("Continue Watching"); });
    ASSERT_GE(row, 0);
    const auto showEpisode = [row] {
        for (const auto &d : Holders::sectionData()->sectionList().at(row).data)
            if (d.id == 101 && d.episode) return d.episode->id.value_or(0);
        return qint64(0);
    };
    ASSERT_EQ(showEpisode(), 1002);
    QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
    QQuickItem *rowItem = findItem(page, QStringLiteral("sectionRow_%1").arg(row));
    ASSERT_TRUE(scroller && rowItem);
    bringIntoView(scroller, rowItem);
    QQuickItem *tile = tileAt(rowItem, 0);
    ASSERT_NE(tile, nullptr);
    const qreal shownAt = scroller->property("contentY").toReal();
    testsupport::click(tile);
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().current().name.startsWith(QStringLiteral("Content")); }));

    // The player leaves the show's fourth episode part-way, as it does when the viewer leaves it.
    core::runTask(Holders::player()->addToContinue(QStringLiteral("101"), QStringLiteral("1004"), QStringLiteral("2"),
                                                   QStringLiteral("0"), QStringLiteral("600000")));
    server().clearJournal();
    QTest::keyClick(&window->view, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QStringLiteral("Home"); }));
    ASSERT_TRUE(waitUntil([&] { return requests("section_list") == 1 && showEpisode() == 1004; }, 20000));
    settle(100);
    EXPECT_EQ(lastBody("section_list")["page_no"], 1);
    EXPECT_NEAR(scroller->property("contentY").toReal(), shownAt, 20) << "the page stays where the viewer left it";

    // Back from a page where nothing was played, nothing is read.
    testsupport::click(tileAt(findItem(page, QStringLiteral("sectionRow_%1").arg(row)), 0));
    ASSERT_TRUE(waitUntil([&] { return Navigator::instance().current().name.startsWith(QStringLiteral("Content")); }));
    QTest::keyClick(&window->view, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return Navigator::instance().current().name == QStringLiteral("Home"); }));
    settle(300);
    EXPECT_EQ(requests("section_list"), 1);
}

// A type chosen and closed again in quick turns replaces the rows while the tiles beyond the
// view are still being made in the background: none of them may fail (the test's message check
// fails on the engine's "Cannot create delegate").
TEST_F(HomeWindow, RowsReplacedWhileTheirTilesAreBeingMadeLeaveNoError) {
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    const auto rowsIn = [&] {
        return !Holders::sectionData()->loadingSection() && findItem(page, QStringLiteral("sectionRow_0")) != nullptr;
    };
    for (int turn = 0; turn < 3; ++turn) {
        const int asked = requests("section_list");
        QQuickItem *tab = findItem(page, QStringLiteral("typeTab_0"));
        ASSERT_NE(tab, nullptr);
        testsupport::click(tab);
        ASSERT_TRUE(waitUntil([&] { return requests("section_list") > asked && rowsIn(); }, 20000));
        QQuickItem *close = findItem(page, QStringLiteral("closeType"));
        ASSERT_NE(close, nullptr);
        testsupport::click(close);
        ASSERT_TRUE(waitUntil([&] { return requests("section_list") > asked + 1 && rowsIn(); }, 20000));
    }
    settle(500);
}

// The dots stand in a row 6 apart once a turn has grown the new current dot and shrunk the old
// one, centred under the buttons, the current one larger, the five shown following the current;
// right to left the first dot is at the right.
TEST_F(HomeWindow, TheBannerDotsStayInARowAsTheCurrentOneChanges) {
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        ASSERT_NE(openLoadedHome(), nullptr);
        // The home opened last, not the one it covers.
        QQuickItem *page = nullptr;
        for (QQuickItem *home : window->view.rootObject()->findChildren<QQuickItem *>(QStringLiteral("homePage")))
            if (home->isVisible()) page = home;
        ASSERT_NE(page, nullptr);
        QQuickItem *carousel = findItem(page, QStringLiteral("bannerCarousel"));
        ASSERT_TRUE(waitUntil([&] { return carousel->property("count").toInt() > 2; }));
        const int count = carousel->property("count").toInt();
        QQuickItem *banner = findItem(page, QStringLiteral("homeBanner"));
        // Back to the first, then on one by one to the last: each click is on a dot shown.
        QList<int> turns{2, 0};
        for (int i = 1; i < count; ++i) turns.append(i);
        for (const int current : turns) {
            testsupport::click(findItem(page, QStringLiteral("bannerDot_%1").arg(current)));
            // Once the new current dot has grown and the others have shrunk: a loaded machine runs
            // the animation late.
            ASSERT_TRUE(waitUntil([&] {
                for (int i = 0; i < count; ++i)
                    if (QQuickItem *dot = findItem(page, QStringLiteral("bannerDot_%1").arg(i));
                        dot && dot->isVisible() && dot->width() != (i == current ? 10 : 7))
                        return false;
                return true;
            }));
            settle(100);
            QList<QRectF> shown;  // in the reading order
            for (int i = 0; i < count; ++i) {
                QQuickItem *dot = findItem(page, QStringLiteral("bannerDot_%1").arg(i));
                ASSERT_NE(dot, nullptr);
                if (!dot->isVisible()) continue;
                shown.append(sceneRect(dot));
                EXPECT_EQ(dot->width(), i == current ? 10 : 7) << "dot " << i << " with " << current << " current";
            }
            ASSERT_EQ(shown.size(), std::min(count, 5));
            for (int i = 1; i < shown.size(); ++i) {
                const qreal gap = rtl ? shown[i - 1].left() - shown[i].right() : shown[i].left() - shown[i - 1].right();
                EXPECT_DOUBLE_EQ(gap, 6) << "after dot " << i - 1 << " with " << current << " current";
            }
            const qreal left = rtl ? shown.last().left() : shown.first().left();
            const qreal right = rtl ? shown.first().right() : shown.last().right();
            EXPECT_NEAR((left + right) / 2, sceneRect(banner).center().x(), 1);
        }
    }
}

// The keyboard reaches a tile with Tab, shows where it is, and Enter opens it; the banner's dots
// and arrows turn its slides.
TEST_F(HomeWindow, TabReachesATileThatEnterOpensAndTheBannerTurnsByDotsAndArrows) {
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    QQuickItem *carousel = findItem(page, QStringLiteral("bannerCarousel"));
    ASSERT_TRUE(waitUntil([&] { return carousel->property("count").toInt() > 2; }));
    QQuickItem *dot = findItem(page, QStringLiteral("bannerDot_2"));
    ASSERT_NE(dot, nullptr);
    testsupport::click(dot);
    EXPECT_EQ(carousel->property("currentIndex").toInt(), 2);
    QQuickItem *banner = findItem(page, QStringLiteral("homeBanner"));
    QTest::mouseMove(&window->view, banner->mapToScene(QPointF(banner->width() / 2, banner->height() / 3)).toPoint());
    QQuickItem *next = findItem(page, QStringLiteral("bannerRightArrow"));
    ASSERT_TRUE(waitUntil([&] { return next->isVisible(); }));
    testsupport::click(next);
    EXPECT_EQ(carousel->property("currentIndex").toInt(), 3);
    testsupport::click(findItem(page, QStringLiteral("bannerLeftArrow")));
    EXPECT_EQ(carousel->property("currentIndex").toInt(), 2);

    QQuickItem *focused = nullptr;
    for (int i = 0; i < 40 && !focused; ++i) {
        QTest::keyClick(&window->view, Qt::Key_Tab);
        QQuickItem *item = window->view.activeFocusItem();
        if (item && item->objectName() == QLatin1String("homeTile")) focused = item;
    }
    ASSERT_NE(focused, nullptr);
    QQuickItem *ring = findItem(focused, QStringLiteral("tileFocusRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    const QRectF box = sceneRect(focused);
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), window->view.height());
    stubs->opened.clear();
    QTest::keyClick(&window->view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
}

namespace {

// The section row a focused tile stands in, and the tile's place in it.
struct TilePlace {
    int row = -1;
    int tile = -1;
    bool operator==(const TilePlace &) const = default;
};
TilePlace placeOf(QQuickItem *item) {
    if (!item || item->objectName() != QLatin1String("homeTile")) return {};
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->objectName().startsWith(QLatin1String("sectionRow_")))
            return {up->property("index").toInt(), item->property("index").toInt()};
    return {};
}

}  // namespace

// Tab stops once a row; the arrows move along a row as it lies on screen (the other way right to
// left), bring the tile they reach into view, and go to the row above or below on the tile it
// last had; Enter opens the tile the focus is on.
TEST_F(HomeWindow, TheArrowsMoveAlongARowAndBetweenRowsAndTabStopsOnceARow) {
    struct English {
        ~English() { Translations::instance().setLanguage(QStringLiteral("en")); }
    } restore;
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        QQuickItem *page = openLoadedHome();
        ASSERT_NE(page, nullptr);
        const auto focus = [&] { return placeOf(window->view.activeFocusItem()); };
        for (int i = 0; i < 40 && focus().row < 0; ++i) QTest::keyClick(&window->view, Qt::Key_Tab);
        ASSERT_GE(focus().row, 0);
        // Down to a row of one line, long enough to walk along.
        const auto walkable = [](int row) {
            const auto &section = Holders::sectionData()->sectionList().at(row);
            const int count = int(section.data.size());
            return count >= 8 &&
                   HomeState::rowLayout(section.screenLayout.value_or(QString()), count).value("rows").toInt() == 1;
        };
        for (int i = 0; i < 10 && !walkable(focus().row); ++i) {
            QTest::keyClick(&window->view, Qt::Key_Down);
            settle(30);
        }
        const TilePlace first = focus();
        ASSERT_GE(first.row, 0);
        ASSERT_TRUE(walkable(first.row));
        ASSERT_EQ(first.tile, 0);
        const Qt::Key onward = rtl ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = rtl ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(&window->view, back);  // at the row's start: nowhere to go
        EXPECT_EQ(focus(), first);
        for (int step = 1; step <= 6; ++step) {
            QTest::keyClick(&window->view, onward);
            settle(30);
            ASSERT_EQ(focus(), (TilePlace{first.row, first.tile + step}));
            const QRectF box = sceneRect(window->view.activeFocusItem());
            EXPECT_GE(box.left(), -0.5) << "tile " << first.tile + step;
            EXPECT_LE(box.right(), window->view.width() + 0.5) << "tile " << first.tile + step;
        }
        QTest::keyClick(&window->view, back);
        EXPECT_EQ(focus(), (TilePlace{first.row, first.tile + 5}));

        // Down to the next row, on its first tile; up again to the tile left.
        QTest::keyClick(&window->view, Qt::Key_Down);
        settle(30);
        const TilePlace below = focus();
        EXPECT_GT(below.row, first.row);
        EXPECT_EQ(below.tile, 0);
        QTest::keyClick(&window->view, Qt::Key_Up);
        settle(30);
        EXPECT_EQ(focus(), (TilePlace{first.row, first.tile + 5}));

        // Tab leaves the row for the next one; Shift+Tab comes back to the tile left.
        QTest::keyClick(&window->view, Qt::Key_Tab);
        settle(30);
        EXPECT_EQ(focus(), below);
        QTest::keyClick(&window->view, Qt::Key_Backtab);
        settle(30);
        EXPECT_EQ(focus(), (TilePlace{first.row, first.tile + 5}));

        stubs->opened.clear();
        QTest::keyClick(&window->view, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
        while (Navigator::instance().current().name != QLatin1String("Home")) Navigator::instance().pop();
        closeHome();
    }
}

// The header's subscribe button and avatar and the type bar's entries are reached with Tab and
// pressed with Enter or Space; the arrows move along the type bar.
TEST_F(HomeWindow, TheHeaderAndTheTypeBarTakeTheKeyboard) {
    // The header offers the viewer's plan.
    Utils::storeServerSetting(QStringLiteral("subscription_status"), QStringLiteral("1"));
    const auto restore = qScopeGuard([] { Utils::storeServerSetting(QStringLiteral("subscription_status"), QString()); });
    loadProfile();
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    const auto focused = [&] {
        QQuickItem *item = window->view.activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // The header comes first.
    for (int i = 0; i < 60 && !focused().endsWith(QLatin1String("Pill")); ++i) QTest::keyClick(&window->view, Qt::Key_Tab);
    ASSERT_TRUE(focused().endsWith(QLatin1String("Pill"))) << focused().toStdString();
    QTest::keyClick(&window->view, Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("appBarAvatar"));
    stubs->opened.clear();
    QTest::keyClick(&window->view, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "Settings");
    Navigator::instance().pop();
    settle(100);

    // The type bar is last: back from the header, round to it.
    for (int i = 0; i < 4 && focused() != QLatin1String("typeTabMore"); ++i) QTest::keyClick(&window->view, Qt::Key_Backtab);
    ASSERT_EQ(focused(), QStringLiteral("typeTabMore"));
    stubs->opened.clear();
    QTest::keyClick(&window->view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "MoreHomeDialog");
    Navigator::instance().pop();
    settle(100);
    if (focused() != QLatin1String("typeTabMore")) {
        for (int i = 0; i < 200 && focused() != QLatin1String("typeTabMore"); ++i)
            QTest::keyClick(&window->view, Qt::Key_Backtab);
    }
    ASSERT_EQ(focused(), QStringLiteral("typeTabMore"));
    QTest::keyClick(&window->view, Qt::Key_Left);
    EXPECT_EQ(focused(), QStringLiteral("typeTab_1"));
    QTest::keyClick(&window->view, Qt::Key_Left);
    EXPECT_EQ(focused(), QStringLiteral("typeTab_0"));
    QTest::keyClick(&window->view, Qt::Key_Left);  // the first: nowhere to go
    ASSERT_EQ(focused(), QStringLiteral("typeTab_0"));
    auto *home = page->findChild<HomeState *>();
    ASSERT_NE(home, nullptr);
    QTest::keyClick(&window->view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return home->typeSelected(); }));
    // The chosen type's close button takes the focus; Enter there goes back to the home tab.
    ASSERT_TRUE(waitUntil([&] { return focused() == QLatin1String("closeType"); }));
    QTest::keyClick(&window->view, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !home->typeSelected(); }));
}

// Continue watching's view-all opens the viewer's full list of those cards.
TEST_F(HomeWindow, ContinueWatchingsViewAllOpensTheFullListOfItsCards) {
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    const int watching = rowWhere([](const sectionlistmodel::Result &s) {
        return s.videoType.value_or(0) == 8 && s.viewAll.value_or(0) == 1;
    });
    ASSERT_GE(watching, 0);
    QQuickItem *title = findItem(findItem(page, QStringLiteral("sectionRow_%1").arg(watching)), QStringLiteral("sectionTitle"));
    ASSERT_NE(title, nullptr);
    bringIntoView(findItem(page, QStringLiteral("homeScroller")), title);
    stubs->opened.clear();
    testsupport::click(title);
    ASSERT_TRUE(waitUntil([&] { return !stubs->opened.isEmpty(); }));
    EXPECT_EQ(stubs->opened.last().name, "ViewAll");
    EXPECT_EQ(stubs->opened.last().args.value("title").toString(), "continuewatching");
    Navigator::instance().pop();
    Holders::viewAll()->clearProvider();
}

// A long home holds the tiles of the rows around what the viewer sees, not of every row scrolled
// past; a row moved along and scrolled far away shows its tiles where the viewer left them when
// it comes back, in either reading direction. Further pages of rows join the rows shown: the page
// stays where the viewer scrolled it and the rows already there stay as they are.
TEST_F(HomeWindow, RowsScrolledFarAwayLetTheirTilesGoAndComeBackWhereTheyWereLeft) {
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        QQuickItem *page = openLoadedHome();
        ASSERT_NE(page, nullptr);
        QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
        const qreal width = window->view.width();
        const int plain = rowWhere([&](const sectionlistmodel::Result &s) {
            const QVariantMap geo = HomeState::rowLayout(s.screenLayout.value_or(QString()), int(s.data.size()));
            return geo.value("kind") == "plain" && s.data.size() * geo.value("tileWidth").toDouble() > width;
        });
        ASSERT_GE(plain, 0);
        QQuickItem *row = findItem(page, QStringLiteral("sectionRow_%1").arg(plain));
        const QPointer<QQuickItem> kept(row);
        bringIntoView(scroller, row);
        QQuickItem *tiles = findItem(row, QStringLiteral("rowTiles"));
        ASSERT_NE(tiles, nullptr);
        QQuickItem *first = tileAt(row, 0);
        ASSERT_NE(first, nullptr);
        const qreal startX = sceneRect(first).x();
        for (int i = 0; i < 2; ++i) testsupport::wheel(tiles, QPoint(0, -120), Qt::ShiftModifier);
        settle(100);
        const qreal movedX = tiles->property("contentX").toReal();
        const qreal firstX = sceneRect(first).x();
        if (rtl) EXPECT_GT(firstX, startX);
        else EXPECT_LT(firstX, startX);

        // Down to the end of every page of rows.
        const QPointF middle(scroller->width() / 2, scroller->height() / 2);
        const auto y = [&] { return scroller->property("contentY").toReal(); };
        wheelToTheEnd(scroller);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Holders::sectionData()->morePage(), false);
        ASSERT_TRUE(kept) << "the row was made again";
        ASSERT_GT(y(), 3 * scroller->height());
        EXPECT_EQ(findItem(row, QStringLiteral("rowTiles")), nullptr);
        EXPECT_EQ(findItem(findItem(page, QStringLiteral("sectionRow_0")), QStringLiteral("homeTile")), nullptr);
        // The rows in sight have theirs.
        EXPECT_FALSE(testsupport::shownItems(scroller, QStringLiteral("homeTile")).isEmpty());

        // Back up: the row shows the tiles it showed.
        for (int i = 0; i < 200 && y() > 0; ++i) testsupport::wheel(scroller, QPoint(0, 360), Qt::NoModifier, middle);
        bringIntoView(scroller, row);
        tiles = findItem(row, QStringLiteral("rowTiles"));
        ASSERT_NE(tiles, nullptr);
        EXPECT_NEAR(tiles->property("contentX").toReal(), movedX, 0.5);
        first = tileAt(row, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(sceneRect(first).x(), firstX, 0.5);
        closeHome();
    }
    Translations::instance().setLanguage(QStringLiteral("en"));
}

// A fast wheel brings several rows near in one go: they make their tiles one row a frame, so no
// frame of the scroll carries them all, and each row in sight ends with its tiles.
TEST_F(HomeWindow, RowsBroughtNearTogetherMakeTheirTilesOneRowAFrame) {
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
    const QPointF middle(scroller->width() / 2, scroller->height() / 2);
    const auto y = [&] { return scroller->property("contentY").toReal(); };
    // Every page of rows in, then back to the top: the rows far below hold no tiles.
    wheelToTheEnd(scroller);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 200 && y() > 0; ++i) testsupport::wheel(scroller, QPoint(0, 360), Qt::NoModifier, middle);
    settle(300);
    const auto rowsWithTiles = [&] {
        int count = 0;
        for (int i = 0; i < int(Holders::sectionData()->sectionList().size()); ++i)
            if (QQuickItem *row = findItem(page, QStringLiteral("sectionRow_%1").arg(i)); row && findItem(row, QStringLiteral("rowTiles")))
                ++count;
        return count;
    };
    const int atTop = rowsWithTiles();
    int before = atTop;
    int mostInOneFrame = 0;
    QObject counting;
    QObject::connect(&window->view, &QQuickWindow::afterAnimating, &counting, [&] {
        const int now = rowsWithTiles();
        mostInOneFrame = std::max(mostInOneFrame, now - before);
        before = now;
    });
    // One fast spin of the wheel: twenty notches at once, some window heights down.
    testsupport::wheel(scroller, QPoint(0, -20 * 120), Qt::NoModifier, middle);
    ASSERT_TRUE(waitUntil([&] { return rowsWithTiles() >= atTop + 2; })) << "the spin brought fewer than two rows near";
    settle(300);
    // The rows in sight have theirs.
    EXPECT_FALSE(testsupport::shownItems(scroller, QStringLiteral("homeTile")).isEmpty());
    EXPECT_LE(mostInOneFrame, 1);
    closeHome();
}

// The slides rest while nobody can see them: the banner scrolled out of view, another page over
// the home, the window minimised or hidden. Seen again, they turn again.
TEST_F(HomeWindow, TheBannerTurnsOnlyWhileItCanBeSeen) {
    QQuickItem *page = openLoadedHome();
    ASSERT_NE(page, nullptr);
    auto *home = page->findChild<HomeState *>();
    ASSERT_NE(home, nullptr);
    ASSERT_GE(home->bannerCount(), 2);
    QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
    QQuickItem *banner = findItem(page, QStringLiteral("homeBanner"));
    // The pointer rests below the banner (over it, the slides hold still for the viewer).
    const QPointF below(scroller->width() / 2, scroller->height() - 40);
    QTest::mouseMove(&window->view, scroller->mapToScene(below).toPoint());
    ASSERT_TRUE(waitUntil([&] { return home->carouselTurning(); }));
    const auto bannerShows = [&] { return sceneRect(banner).bottom() > sceneRect(scroller).top(); };

    for (int i = 0; i < 40 && bannerShows(); ++i) testsupport::wheel(scroller, QPoint(0, -120), Qt::NoModifier, below);
    ASSERT_FALSE(bannerShows());
    EXPECT_FALSE(home->carouselTurning());
    // A strip of it back in view is enough to be seen.
    for (int i = 0; i < 40 && !bannerShows(); ++i) testsupport::wheel(scroller, QPoint(0, 40), Qt::NoModifier, below);
    EXPECT_LT(sceneRect(banner).bottom(), sceneRect(scroller).top() + banner->height() / 2);
    EXPECT_TRUE(home->carouselTurning());
    for (int i = 0; i < 40 && scroller->property("contentY").toReal() > 0; ++i)
        testsupport::wheel(scroller, QPoint(0, 120), Qt::NoModifier, below);

    struct Case {
        const char *what;
        std::function<void()> hide, show;
    };
    const Case cases[] = {
        {"another page over the home", [] { Navigator::instance().pushPage(QStringLiteral("SectionViewAll")); },
         [] { Navigator::instance().pop(); }},
        {"the window minimised", [&] { window->view.showMinimized(); }, [&] { window->view.showNormal(); }},
        {"the window hidden", [&] { window->view.hide(); }, [&] { window->view.show(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.hide();
        EXPECT_TRUE(waitUntil([&] { return !home->carouselTurning(); }));
        c.show();
        EXPECT_TRUE(waitUntil([&] { return home->carouselTurning(); }));
    }
}

// Right to left the rows start at the right: the ranked row's first number shows whole beside its
// tile, the view-all chevron points along the row, continue-watching bars fill from the start
// edge, and Shift+wheel moves a row on in its reading direction.
TEST_F(HomeWindow, RightToLeftRowsStartAtTheRightWithTheirMarksAndMovesMirrored) {
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        QQuickItem *page = openLoadedHome();
        ASSERT_NE(page, nullptr);
        QQuickItem *scroller = findItem(page, QStringLiteral("homeScroller"));
        const qreal width = window->view.width();

        const int ranked = rowWhere([](const sectionlistmodel::Result &s) {
            return HomeState::rowLayout(s.screenLayout.value_or(QString()), int(s.data.size())).value("kind") == "ranked";
        });
        ASSERT_GE(ranked, 0);
        QQuickItem *row = findItem(page, QStringLiteral("sectionRow_%1").arg(ranked));
        bringIntoView(scroller, row);
        QQuickItem *tile = tileAt(row, 0);
        ASSERT_NE(tile, nullptr);
        QQuickItem *rank = findItem(tile, QStringLiteral("rankNumber"));
        ASSERT_NE(rank, nullptr);
        const QRectF tileBox = sceneRect(tile);
        const QRectF rankBox = sceneRect(rank);
        EXPECT_GE(rankBox.left(), 0);
        EXPECT_LE(rankBox.right(), width);
        if (rtl) {
            EXPECT_GT(rankBox.right(), tileBox.right());
            EXPECT_GT(tileBox.left(), width / 2);
        } else {
            EXPECT_LT(rankBox.left(), tileBox.left());
            EXPECT_LT(tileBox.right(), width / 2);
        }

        const int withViewAll = rowWhere([](const sectionlistmodel::Result &s) { return s.viewAll.value_or(0) == 1; });
        ASSERT_GE(withViewAll, 0);
        QQuickItem *arrow = findItem(findItem(page, QStringLiteral("sectionRow_%1").arg(withViewAll)),
                                     QStringLiteral("viewAllArrow"));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->property("mirrored").toBool(), rtl);

        const int watching = rowWhere([](const sectionlistmodel::Result &s) { return s.videoType.value_or(0) == 8; });
        ASSERT_GE(watching, 0) << "the signed-in viewer has a continue-watching row";
        row = findItem(page, QStringLiteral("sectionRow_%1").arg(watching));
        bringIntoView(scroller, row);
        QQuickItem *fill = nullptr;
        QQuickItem *bar = nullptr;
        for (int i = 0; i < 6 && !(fill && fill->width() > 0); ++i) {
            QQuickItem *t = tileAt(row, i);
            bar = t ? findItem(t, QStringLiteral("progressBar")) : nullptr;
            fill = bar ? findItem(bar, QStringLiteral("progressFill")) : nullptr;
        }
        ASSERT_TRUE(fill && fill->width() > 0 && fill->width() < bar->width());
        if (rtl) EXPECT_NEAR(sceneRect(fill).right(), sceneRect(bar).right(), 0.5);
        else EXPECT_NEAR(sceneRect(fill).left(), sceneRect(bar).left(), 0.5);

        // Shift+wheel down over a row with more than the window holds moves it on.
        const int plain = rowWhere([&](const sectionlistmodel::Result &s) {
            const QVariantMap geo = HomeState::rowLayout(s.screenLayout.value_or(QString()), int(s.data.size()));
            return geo.value("kind") == "plain" && s.data.size() * geo.value("tileWidth").toDouble() > width;
        });
        ASSERT_GE(plain, 0);
        row = findItem(page, QStringLiteral("sectionRow_%1").arg(plain));
        bringIntoView(scroller, row);
        QQuickItem *tiles = findItem(row, QStringLiteral("rowTiles"));
        QQuickItem *first = tileAt(row, 0);
        ASSERT_TRUE(tiles && first);
        const qreal startX = sceneRect(first).x();
        testsupport::wheel(tiles, QPoint(0, -120), Qt::ShiftModifier);
        // The first tile moves out towards the reading start.
        if (rtl) EXPECT_GT(sceneRect(first).x(), startX);
        else EXPECT_LT(sceneRect(first).x(), startX);
        closeHome();
    }
}

}  // namespace
