// The browse pages in a real window against the stand-in: what each draws once its list is in.
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "core/task.h"
#include "pages/browse/findstate.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/translations.h"

using namespace browsetest;

namespace {

class BrowseWindow : public BrowseTest {
protected:
    void SetUp() override {
        // The pages under test are the real ones.
        for (const char *page : {"ContentByID", "SectionViewAll", "ViewAll"}) stubbed.removeAll(page);
        BrowseTest::SetUp();
    }

    QQuickItem *openPage(const QString &name, const QVariantMap &args, const QString &objectName) {
        Navigator::instance().pushPage(name, args);
        QQuickItem *page = nullptr;
        waitUntil([&] {
            page = findItem(window->view.rootObject(), objectName);
            return page != nullptr;
        });
        return page;
    }

    // Closes the current page and waits until it is destroyed, not only taken off the screen. The
    // search keeps its hits for the next search page, which would show them again: the next one
    // opened here starts from an empty holder, as a first opening does.
    void closePage() {
        QPointer<QQuickItem> closing = Navigator::instance().currentPage();
        Navigator::instance().pop();
        ASSERT_TRUE(waitUntil([&] { return closing.isNull(); }));
        Holders::find()->clearProvider();
    }

    static bool loadedPictures(QQuickItem *root, const QString &tileName, int atLeast) {
        int loaded = 0;
        for (QQuickItem *tile : findItems(root, tileName))
            for (QQuickItem *image : findItems(tile, QStringLiteral("networkImage")))
                if (image->isVisible()) ++loaded;
        return loaded >= atLeast;
    }

    // A page of `count` search hits from `firstId`, the second one premium and for rent.
    static Json hitsPage(int firstId, int count, bool more) {
        Json result = Json::array();
        for (int i = firstId; i < firstId + count; ++i)
            result.push_back({{"id", i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                              {"name", "Hit " + std::to_string(i)}, {"is_premium", i == 2 ? 1 : 0},
                              {"is_rent", i == 2 ? 1 : 0}, {"price", 49}, {"thumbnail", ""}});
        return {{"status", 200}, {"message", "Hits"}, {"result", result}, {"current_page", 1},
                {"total_page", more ? 2 : 1}, {"more_page", more}};
    }

    // Opens search on forty hits (premium and for rent when `paid`) and waits for its first
    // twenty tiles; null when they do not come.
    QQuickItem *openSearchOnFortyHits(bool paid) {
        Json result = Json::array();
        for (int i = 1; i <= 40; ++i)
            result.push_back({{"id", i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                              {"name", "Hit " + std::to_string(i)}, {"is_premium", paid ? 1 : 0},
                              {"is_rent", paid ? 1 : 0}, {"price", paid ? 49 : 0}, {"thumbnail", ""}});
        answerOnce("search_content", Json{{"status", 200}, {"message", "Hits"}, {"result", result},
                                          {"current_page", 1}, {"total_page", 1}, {"more_page", false}});
        Navigator::instance().pushPage("Find", {{"fromPage", ""}});
        QQuickItem *page = nullptr;
        const bool shown = waitUntil([&] {
            page = findItem(window->view.rootObject(), "findPage");
            return page && findItems(page, "findTile").size() >= 20;
        }, 15000);
        return shown ? page : nullptr;
    }

    void shoot(const QString &name) {
        const QByteArray dir = qgetenv("VELMORA_SHOT_DIR");
        if (dir.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        settle(800);
        window->view.grabWindow().save(QString::fromUtf8(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

TEST_F(BrowseWindow, AGenreSectionDrawsEveryGenreAsARoundPicture) {
    Holders::sectionViewAll()->setLoading();
    QQuickItem *page = openPage("SectionViewAll",
                                {{"sectionId", 7}, {"videoType", 3}, {"title", "Browse by Genre"},
                                 {"screenLayout", "category"}},
                                "sectionViewAll");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(findItem(page, "appBarTitle")->property("text").toString(), "Browse by Genre");
    ASSERT_TRUE(waitUntil([] { return Holders::sectionViewAll()->sectionDetailsList().size() == 8 &&
                                      !Holders::sectionViewAll()->loadMore(); }, 15000));
    QQuickItem *grid = findItem(page, "sectionGrid");
    ASSERT_TRUE(grid && grid->isVisible());
    ASSERT_TRUE(waitUntil([&] { return loadedPictures(page, "sectionTile", 8); }, 15000));
    QQuickItem *tile = findItem(page, "sectionTile");
    EXPECT_EQ(tile->width(), tile->height());
    EXPECT_EQ(tile->property("radius").toReal(), tile->width() / 2);
    EXPECT_EQ(grid->property("columns").toInt(), 8);  // a wide window holds the most a row
    shoot("browse_genres");
}

// Search results are posters of a size fitted to the window, in full rows from the reading
// start, inside the page's column, at a narrow and a wide window and in both directions.
TEST_F(BrowseWindow, SearchResultsArePostersInFullRowsFromTheReadingStart) {
    struct Case {
        int width;
        const char *language;
    };
    for (const Case &c : {Case{900, "en"}, Case{1920, "en"}, Case{900, "ar"}, Case{1920, "ar"}}) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.language);
        const bool rtl = QLatin1String(c.language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(c.language));
        window->view.resize(c.width, 800);
        answerOnce("search_content", hitsPage(1, 33, false));
        Navigator::instance().pushPage("Find", {{"fromPage", ""}});
        QQuickItem *page = nullptr;
        QList<QQuickItem *> tiles;
        // Measured once the hits are in and their tiles built.
        ASSERT_TRUE(waitUntil([&] {
            page = findItem(window->view.rootObject(), "findPage");
            if (!page || Holders::find()->loading() || Holders::find()->searchDataList().size() != 33) return false;
            tiles = findItems(page, "findTile");
            return tiles.size() >= 20;
        }, 15000));
        std::sort(tiles.begin(), tiles.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        const qreal width = page->width();
        ASSERT_EQ(width, c.width);
        QMap<int, QList<QRectF>> rows;
        for (QQuickItem *tile : tiles) {
            const QRectF r = tile->mapRectToItem(page, QRectF(0, 0, tile->width(), tile->height()));
            EXPECT_GE(r.width(), 140) << tile->property("index").toInt();
            EXPECT_LE(r.width(), 190) << tile->property("index").toInt();
            EXPECT_NEAR(r.height() / r.width(), 1.44, 0.02);
            EXPECT_GE(r.left(), 16 - 0.5);
            EXPECT_LE(r.right(), width - 16 + 0.5);
            rows[qRound(r.top())].append(r);
        }
        ASSERT_GE(rows.size(), 2);
        const QList<QRectF> first = rows.first();
        const int columns = int(first.size());
        EXPECT_GE(columns, c.width < 1000 ? 5 : 10);
        // The first row is full: it reaches from one side of the column to the other, tile after
        // tile in reading order.
        EXPECT_NEAR(rtl ? first.first().right() : first.first().left(), rtl ? width - 16 : 16, 1.0);
        EXPECT_NEAR(rtl ? first.last().left() : first.last().right(), rtl ? 16 : width - 16, 1.0);
        for (int i = 1; i < columns; ++i) {
            if (rtl) EXPECT_LT(first[i].right(), first[i - 1].left());
            else EXPECT_GT(first[i].left(), first[i - 1].right());
        }
        for (const QList<QRectF> &row : rows) EXPECT_LE(row.size(), columns);
        // The titles listed before anything is typed are what people search for.
        EXPECT_EQ(findItem(page, "searchHeading")->property("shownText").toString(),
                  Translations::instance().text("people_search_for"));
        if (c.width == 900 && !rtl) {
            EXPECT_EQ(findItems(tiles.at(1), "posterTag").size(), 2);
            EXPECT_EQ(findItem(page, "searchLeading")->property("icon").toString(), "ic_find.png");
            EXPECT_NE(findItem(page, "searchVoice"), nullptr);
        }
        shoot(QStringLiteral("browse_search_%1_%2").arg(c.width).arg(QLatin1String(c.language)));
        closePage();
    }
}

// Typed text goes out once the viewer pauses; while its search loads the placeholder shows, then
// its results under their own heading.
TEST_F(BrowseWindow, TypingSearchesOnceAndShowsTheResultsUnderTheirHeading) {
    Navigator::instance().pushPage("Find", {{"fromPage", ""}});
    // The page opens on the placeholder, never on "no results" before its first search.
    QQuickItem *opened = findItem(window->view.rootObject(), "findPage");
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(findItem(opened, "findShimmer")->property("active").toBool());
    EXPECT_FALSE(findItem(opened, "findNoData")->isVisible());
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = findItem(window->view.rootObject(), "findPage");
        return page && !findItems(page, "findTile").isEmpty();
    }, 15000));
    // The titles listed before typing have filled the window.
    ASSERT_TRUE(waitUntil([] {
        return Holders::find()->searchDataList().size() >= 20 && !Holders::find()->loading() && !Holders::find()->loadMore();
    }, 15000));
    settle(200);
    server().clearJournal();
    server().setFault("search_content", standin::Fault::delay(400).onlyTimes(1));
    window->view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window->view));
    testsupport::click(findItem(page, "searchField"));
    // The pause on the app clock: a slow machine drawing between keys is no pause of the viewer.
    useManualClock();
    testsupport::typeText(&window->view, QStringLiteral("har"));
    settle(100);
    EXPECT_EQ(requests("search_content"), 0);
    clock->advance(FindState::kTypingPause);
    ASSERT_TRUE(waitUntil([] { return requests("search_content") == 1; }));
    EXPECT_EQ(lastBody("search_content")["name"], "har");
    EXPECT_TRUE(findItem(page, "findShimmer")->property("active").toBool());
    EXPECT_FALSE(findItem(page, "findNoData")->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !Holders::find()->loading(); }));
    settle(100);
    EXPECT_EQ(requests("search_content"), 1);
    EXPECT_TRUE(findItem(page, "findResults")->isVisible());
    EXPECT_EQ(findItem(page, "searchHeading")->property("shownText").toString(), "Results");
}

// A first page of hits shorter than the window asks for the next one by itself.
TEST_F(BrowseWindow, AShortFirstPageOfHitsAsksForTheNextWithoutAScroll) {
    for (const int width : {900, 1920}) {
        SCOPED_TRACE(width);
        window->view.resize(width, 800);
        server().clearJournal();
        answerOnce("search_content", hitsPage(1, 4, true));
        Navigator::instance().pushPage("Find", {{"fromPage", ""}});
        ASSERT_TRUE(waitUntil([] { return requests("search_content") >= 2; }, 15000));
        EXPECT_EQ(bodies("search_content").at(1)["page_no"], 2);
        closePage();
    }
}

TEST_F(BrowseWindow, ACastPageShowsThePersonAboveTheTitlesWithMoreAndLess) {
    Holders::videoByID()->setLoading();
    QQuickItem *page = openPage("ContentByID", {{"title", "Priya Raman"}, {"layoutType", "ByCast"}, {"itemId", 9}},
                                "contentByID");
    ASSERT_NE(page, nullptr);
    QQuickItem *header = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *grid = findItem(page, "contentGrid");
        header = findItem(grid, "castHeader");
        return header && header->isVisible() && grid->isVisible();
    }, 15000));
    QQuickItem *link = findItem(header, "expandableLink");
    QQuickItem *body = findItem(header, "expandableBody");
    ASSERT_TRUE(link && body);
    ASSERT_TRUE(waitUntil([&] { return link->isVisible(); }));
    EXPECT_EQ(findItem(link, "myTextLabel")->property("text").toString(), "More");
    const qreal cut = body->height();
    ASSERT_TRUE(waitUntil([&] { return loadedPictures(page, "contentTile", 1); }, 15000));
    shoot("browse_cast");
    QQuickItem *text = findItem(header, "castInfo");
    text->setProperty("expanded", true);
    ASSERT_TRUE(waitUntil([&] { return body->height() > cut; }));
    EXPECT_EQ(findItem(link, "myTextLabel")->property("text").toString(), "less");
}

TEST_F(BrowseWindow, TheMoreSheetShowsTheTypesAndThePopularRows) {
    HomeProvider *home = Holders::home();
    core::runTask(home->getSectionType());
    core::runTask(home->getGenres());
    core::runTask(home->getChannel());
    core::runTask(home->getLanguage());
    Navigator::instance().showSheet("MoreHomeDialog");
    QQuickItem *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = findItem(window->view.rootObject(), "moreHomeDialog");
        return sheet != nullptr;
    }));
    ASSERT_TRUE(waitUntil([&] { return findItems(sheet, "typeChip").size() == home->sectionTypeModel().result.size(); }));
    EXPECT_TRUE(findItem(sheet, "languageRow")->isVisible());
    EXPECT_TRUE(findItem(sheet, "channelBlock")->isVisible());
    EXPECT_EQ(findItem(sheet, "channelRow")->height(), 49);
    EXPECT_TRUE(findItem(sheet, "genreRow")->isVisible());
    shoot("browse_more_sheet");
}

TEST_F(BrowseWindow, TheContinueWatchingListDrawsProgressAndPlayRows) {
    Holders::viewAll()->setLoading();
    QQuickItem *page = openPage("ViewAll", {{"title", "continuewatching"}}, "viewAll");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return findItems(page, "viewAllPlay").size() == 4; }, 15000));
    EXPECT_EQ(findItem(page, "appBarTitle")->property("shownText").toString(), "Continue Watching");
    ASSERT_TRUE(waitUntil([&] { return loadedPictures(page, "viewAllTile", 4); }, 15000));
    shoot("browse_continue");
}

// The continue-watching list read right to left starts at the right, and each bar fills from the
// tile's start edge.
TEST_F(BrowseWindow, TheContinueWatchingListStartsAndFillsFromTheReadingStart) {
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        Translations::instance().setLanguage(QLatin1String(language));
        Holders::viewAll()->setLoading();
        QQuickItem *page = openPage("ViewAll", {{"title", "continuewatching"}}, "viewAll");
        ASSERT_NE(page, nullptr);
        // Measured once the list is in and its tiles built.
        QList<QQuickItem *> tiles;
        ASSERT_TRUE(waitUntil([&] {
            if (Holders::viewAll()->loading() || Holders::viewAll()->continueWatchingList().size() != 4) return false;
            tiles = findItems(page, "viewAllTile");
            return tiles.size() == 4;
        }, 15000));
        const auto box = [&](QQuickItem *item) {
            return item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
        };
        const auto indexOf = [](QQuickItem *tile) { return tile->parentItem()->property("index").toInt(); };
        std::sort(tiles.begin(), tiles.end(), [&](QQuickItem *a, QQuickItem *b) { return indexOf(a) < indexOf(b); });
        const qreal width = page->width();
        // The first tile at the reading start, clear of the window's edge by the page margin, the
        // next after it, all inside the page.
        if (rtl) EXPECT_NEAR(box(tiles.first()).right(), width - 16, 1.0);
        else EXPECT_NEAR(box(tiles.first()).left(), 16, 1.0);
        if (rtl) EXPECT_LT(box(tiles.at(1)).right(), box(tiles.first()).left());
        else EXPECT_GT(box(tiles.at(1)).left(), box(tiles.first()).right());
        for (QQuickItem *tile : tiles) {
            EXPECT_GE(box(tile).left(), -0.5);
            EXPECT_LE(box(tile).right(), width + 0.5);
        }
        bool filled = false;
        for (QQuickItem *tile : tiles) {
            QQuickItem *bar = findItem(tile, "viewAllProgress");
            ASSERT_NE(bar, nullptr);
            QQuickItem *fill = bar->childItems().value(0);
            ASSERT_NE(fill, nullptr);
            if (fill->width() <= 0 || fill->width() >= bar->width()) continue;
            filled = true;
            if (rtl) EXPECT_NEAR(box(fill).right(), box(bar).right(), 0.5);
            else EXPECT_NEAR(box(fill).left(), box(bar).left(), 0.5);
        }
        EXPECT_TRUE(filled);
        shoot(QStringLiteral("browse_continue_%1").arg(QLatin1String(language)));
        closePage();
    }
}

// The wheel scrolls the results wherever the pointer rests on them.
TEST_F(BrowseWindow, TheWheelScrollsTheResultsWhereverThePointerRests) {
    QQuickItem *page = openSearchOnFortyHits(false);
    ASSERT_NE(page, nullptr);
    settle(200);
    QQuickItem *results = findItem(page, "findResults");
    ASSERT_NE(results, nullptr);
    const auto y = [&] { return results->property("contentY").toReal(); };
    ASSERT_EQ(y(), 0);
    QList<QQuickItem *> tiles = findItems(page, "findTile");
    std::sort(tiles.begin(), tiles.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->property("index").toInt() < b->property("index").toInt(); });
    // Over a tile, over the margin beside the grid, and over a tile further down.
    testsupport::wheel(tiles.at(1), QPoint(0, -120));
    EXPECT_EQ(y(), 120);
    testsupport::wheel(results, QPoint(0, -120), Qt::NoModifier, QPointF(3, results->height() / 2));
    EXPECT_EQ(y(), 240);
    QQuickItem *lower = nullptr;
    for (QQuickItem *tile : tiles)
        if (tile->mapToScene(QPointF(0, tile->height() / 2)).y() > window->view.height() / 2) lower = lower ? lower : tile;
    ASSERT_NE(lower, nullptr);
    testsupport::wheel(lower, QPoint(0, 120));
    EXPECT_EQ(y(), 120);
}

// Scrolled hits pass under the "People search for" heading and the search box: what the window
// shows there stays as it was before the scroll, tiles and rent tags never drawn over it.
TEST_F(BrowseWindow, ScrolledHitsAreNeverDrawnOverTheHeading) {
    QQuickItem *page = openSearchOnFortyHits(true);
    ASSERT_NE(page, nullptr);
    settle(300);
    QQuickItem *heading = findItem(page, "searchHeading");
    QQuickItem *results = findItem(page, "findResults");
    ASSERT_TRUE(heading && results);
    EXPECT_EQ(heading->property("shownText").toString(), Translations::instance().text("people_search_for"));
    // The heading's band, across the page (the search box above it may show a blinking cursor).
    const QPointF top = heading->mapToScene(QPointF(0, -8));
    const QRect above = QRectF(QPointF(0, top.y()), heading->mapToScene(QPointF(page->width(), heading->height())))
                            .toRect()
                            .adjusted(0, 0, -1, 0);
    const QImage before = window->view.grabWindow().copy(above);
    // A row and a half up: tiles and their tags now stand where the heading is.
    testsupport::wheel(results, QPoint(0, -120));
    testsupport::wheel(results, QPoint(0, -120));
    ASSERT_TRUE(waitUntil([&] { return !results->property("moving").toBool(); }));
    settle(200);
    ASSERT_GE(results->property("contentY").toReal(), 200);
    const QImage after = window->view.grabWindow().copy(above);
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) ++changed;
    EXPECT_EQ(changed, 0) << "pixels of the heading's band changed with the scroll";
}

}  // namespace
