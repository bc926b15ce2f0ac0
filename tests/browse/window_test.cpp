// The browse pages in a real window against the stand-in: what each draws once its list is in.
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtTest/QTest>

#include "common/viewerinput.h"
#include "core/task.h"
#include "provider/findprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectionviewallprovider.h"
#include "provider/videobyidprovider.h"
#include "provider/viewallprovider.h"
#include "support.h"
#include "utils/navigator.h"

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

    static bool loadedPictures(QQuickItem *root, const QString &tileName, int atLeast) {
        int loaded = 0;
        for (QQuickItem *tile : findItems(root, tileName))
            for (QQuickItem *image : findItems(tile, QStringLiteral("networkImage")))
                if (image->isVisible()) ++loaded;
        return loaded >= atLeast;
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

TEST_F(BrowseWindow, SearchResultsComeInGroupsWithLargeTilesFirstAndEighth) {
    Json result = Json::array();
    for (int i = 1; i <= 13; ++i)
        result.push_back({{"id", i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                          {"name", "Hit " + std::to_string(i)}, {"is_premium", i == 2 ? 1 : 0},
                          {"is_rent", i == 2 ? 1 : 0}, {"price", 49}, {"thumbnail", ""}});
    answerOnce("search_content", {{"status", 200}, {"message", "Hits"}, {"result", result}, {"current_page", 1},
                                  {"total_page", 1}, {"more_page", false}});
    Navigator::instance().pushPage("Find", {{"fromPage", ""}});
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = findItem(window->view.rootObject(), "findPage");
        return page && Holders::find()->searchDataList().size() == 13;
    }, 15000));
    QList<QQuickItem *> tiles;
    ASSERT_TRUE(waitUntil([&] {
        tiles = findItems(page, "findTile");
        return tiles.size() == 13;
    }));
    std::sort(tiles.begin(), tiles.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->property("index").toInt() < b->property("index").toInt(); });
    const qreal small = tiles.at(1)->width();
    for (int i = 0; i < 13; ++i) {
        const bool large = i == 0 || i == 7 || i == 12;
        EXPECT_EQ(tiles.at(i)->width() > small * 1.5, large) << i;
    }
    // Tiles never overlap.
    for (int i = 0; i < 13; ++i)
        for (int j = i + 1; j < 13; ++j) {
            const QRectF a(tiles.at(i)->position(), tiles.at(i)->size());
            const QRectF b(tiles.at(j)->position(), tiles.at(j)->size());
            EXPECT_FALSE(a.intersects(b)) << i << " and " << j;
        }
    EXPECT_EQ(findItems(tiles.at(1), "posterTag").size(), 2);
    EXPECT_EQ(findItem(page, "searchLeading")->property("icon").toString(), "ic_find.png");
    EXPECT_NE(findItem(page, "searchVoice"), nullptr);
    shoot("browse_search");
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

// The wheel scrolls the results wherever the pointer rests on them.
TEST_F(BrowseWindow, TheWheelScrollsTheResultsWhereverThePointerRests) {
    const auto page20 = [](const std::string &name) {
        Json result = Json::array();
        for (int i = 1; i <= 20; ++i)
            result.push_back({{"id", i}, {"type_id", 1}, {"video_type", 1}, {"sub_video_type", 0},
                              {"name", name + std::to_string(i)}, {"is_premium", 0}, {"is_rent", 0},
                              {"price", 0}, {"thumbnail", ""}});
        return Json{{"status", 200}, {"message", "Hits"}, {"result", result}, {"current_page", 1},
                    {"total_page", 1}, {"more_page", false}};
    };
    answerOnce("search_content", page20("Hit "));
    Navigator::instance().pushPage("Find", {{"fromPage", ""}});
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = findItem(window->view.rootObject(), "findPage");
        return page && findItems(page, "findTile").size() == 20;
    }, 15000));
    settle(200);
    QQuickItem *results = findItem(page, "findResults");
    ASSERT_NE(results, nullptr);
    const auto y = [&] { return results->property("contentY").toReal(); };
    ASSERT_EQ(y(), 0);
    QList<QQuickItem *> tiles = findItems(page, "findTile");
    std::sort(tiles.begin(), tiles.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->property("index").toInt() < b->property("index").toInt(); });
    // Over a tile, and over the margin beside the grid.
    testsupport::wheel(tiles.at(1), QPoint(0, -120));
    EXPECT_EQ(y(), 120);
    testsupport::wheel(results, QPoint(0, -120), Qt::NoModifier, QPointF(3, results->height() / 2));
    EXPECT_EQ(y(), 240);
    testsupport::wheel(tiles.at(1), QPoint(0, 120));
    EXPECT_EQ(y(), 120);
}

}  // namespace
