// The home page in a real window against the stand-in: banner, rows of every layout with their
// posters, the type bar, and the page made afresh as a tab is.
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSet>

#include "common/viewerinput.h"
#include "provider/holders.h"
#include "provider/sectiondataprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/sessionutils.h"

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

    bool realWindow() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    QQuickItem *openHome() {
        Navigator::instance().pushPage(QStringLiteral("Home"));
        QQuickItem *page = nullptr;
        waitUntil([&] {
            page = findItem(window->view.rootObject(), QStringLiteral("homePage"));
            return page != nullptr;
        });
        return page;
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
    auto *carousel = qobject_cast<QQuickItem *>(findItem(page, QStringLiteral("bannerCarousel")));
    ASSERT_NE(carousel, nullptr);
    settle(200);
    EXPECT_EQ(carousel->property("currentIndex").toInt(), held->currentBannerIndex());
    auto *shown = qvariant_cast<QQuickItem *>(carousel->property("currentItem"));
    ASSERT_NE(shown, nullptr);
    QQuickItem *name = findItem(shown, QStringLiteral("bannerName"));
    ASSERT_NE(name, nullptr);
    const QString expected = held->sectionBannerModel().result.at(held->currentBannerIndex()).name.value_or(QString());
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(name->property("text").toString(), expected);
}

}  // namespace
