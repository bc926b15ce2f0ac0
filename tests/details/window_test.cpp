// The detail pages in a real window (X server): the trailer's frames are drawn, so the header
// can be compared between captures. Run under Xvfb by the "details.window" test; skipped on the
// offscreen platform. With VELMORA_SHOT_DIR set, the captures are kept there.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QtTest/QTest>

#include "support.h"
#include "utils/navigator.h"
#include "utils/responsive.h"
#include "utils/translations.h"

using namespace detailstest;

namespace {

class DetailWindow : public DetailsFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        DetailsFixture::SetUp();
        ASSERT_TRUE(server().prepareVideos());
        DetailPageState::setTrailerFactory({});  // the real player
        window->view.resize(1280, 720);
        window->view.show();
    }

    void keep(const QImage &image, const QString &name) const {
        const QString dir = qEnvironmentVariable("VELMORA_SHOT_DIR");
        if (!dir.isEmpty()) image.save(QDir(dir).filePath(name));
    }
};

// The share of sampled pixels of `area` that differ between two captures.
double changedShare(const QImage &a, const QImage &b, const QRect &area) {
    int changed = 0;
    int total = 0;
    for (int y = area.top(); y < area.bottom(); y += 4) {
        for (int x = area.left(); x < area.right(); x += 4) {
            ++total;
            changed += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return total ? double(changed) / total : 0;
}

}  // namespace

TEST_F(DetailWindow, TheShowHeaderPlaysItsTrailerAboveSeasonsAndCast) {
    openShow(101, 2, false);
    // The first page of the process compiles its QML and draws with a software GL: give it time.
    ASSERT_TRUE(waitLoaded(20000));
    ASSERT_TRUE(waitUntil([&] { return state()->trailerShown(); }, 15000));
    QQuickItem *page = Navigator::instance().currentPage();
    QQuickItem *header = findItem(findItem(page, QStringLiteral("detailBody")), QStringLiteral("detailHeader"));
    ASSERT_TRUE(header);
    const QRect area = header->mapRectToScene(QRectF(0, 0, header->width(), header->height())).toRect()
                           .intersected(QRect(0, 0, 1280, 720)).adjusted(20, 20, -20, -20);
    QTest::qWait(600);
    const QImage first = window->view.grabWindow();
    QTest::qWait(700);
    const QImage second = window->view.grabWindow();
    keep(first, QStringLiteral("show-header-1.png"));
    keep(second, QStringLiteral("show-header-2.png"));
    EXPECT_GT(changedShare(first, second, area), 0.02);

    // Down to the seasons and the cast.
    QQuickItem *body = findItem(page, QStringLiteral("detailBody"));
    QQuickItem *tabs = findItem(page, QStringLiteral("seasonTabs"));
    ASSERT_TRUE(body && tabs);
    auto *content = body->property("contentItem").value<QQuickItem *>();
    body->setProperty("contentY", tabs->mapToItem(content, QPointF(0, 0)).y() - 200);
    QTest::qWait(300);
    const QImage lower = window->view.grabWindow();
    keep(lower, QStringLiteral("show-lower.png"));
    EXPECT_TRUE(tabs->isVisible());
    QQuickItem *tab = findItem(page, QStringLiteral("seasonTab0"));
    QQuickItem *cast = findItem(page, QStringLiteral("castItem0"));
    ASSERT_TRUE(tab && cast);
    const QRectF window(0, 0, 1280, 720);
    EXPECT_TRUE(window.contains(tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2))));
    EXPECT_TRUE(cast->isVisible());
}

TEST_F(DetailWindow, TheVideoPageShowsItsPosterWhenTheTrailerCannotPlay) {
    openVideo(5, 1, false);  // no trailer
    ASSERT_TRUE(waitLoaded());
    // The body's header, not the loading placeholder's of the same name.
    QQuickItem *header = nullptr, *poster = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        header = findItem(findItem(Navigator::instance().currentPage(), QStringLiteral("detailBody")),
                          QStringLiteral("detailHeader"));
        poster = header ? findItem(header, QStringLiteral("detailPoster")) : nullptr;
        return poster != nullptr;
    }));
    ASSERT_TRUE(waitUntil([&] { return poster->property("loaded").toBool(); }, 10000));
    QTest::qWait(100);
    EXPECT_FALSE(state()->trailerShown());
    const QImage shot = window->view.grabWindow();
    keep(shot, QStringLiteral("video-poster.png"));
    // The poster is drawn: the header is not the page's black.
    const QPointF centre = header->mapToScene(QPointF(header->width() / 2, header->height() / 2));
    EXPECT_NE(shot.pixelColor(centre.toPoint()), QColor(Qt::black));
}

TEST_F(DetailWindow, TheWatchButtonActionRowAndEpisodeRowsAreDrawn) {
    openShow(109, 2, false);
    ASSERT_TRUE(waitLoaded(20000));
    QQuickItem *page = Navigator::instance().currentPage();
    QQuickItem *body = findItem(page, QStringLiteral("detailBody"));
    ASSERT_TRUE(waitUntil([&] { return findItem(page, QStringLiteral("episodeRow9")) != nullptr; }));
    QQuickItem *watch = findItem(body, QStringLiteral("watchNowButton"));
    QQuickItem *row = findItem(body, QStringLiteral("featureButtons"));
    ASSERT_TRUE(body && watch && row);
    auto *content = body->property("contentItem").value<QQuickItem *>();
    body->setProperty("contentY", watch->mapToItem(content, QPointF(0, 0)).y() - 40);
    QTest::qWait(400);
    const QImage upper = window->view.grabWindow();
    keep(upper, QStringLiteral("show-actions.png"));
    // The watch button is a white bar.
    const QPointF inWatch = watch->mapToScene(QPointF(12, watch->height() / 2));
    EXPECT_EQ(upper.pixelColor(inWatch.toPoint()), QColor(Qt::white));
    // Something of the action row is drawn over the page's black.
    const QRect rowArea = row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).toRect()
                              .intersected(QRect(0, 0, 1280, 720));
    int lit = 0;
    for (int y = rowArea.top(); y < rowArea.bottom(); y += 2)
        for (int x = rowArea.left(); x < rowArea.right(); x += 2) lit += upper.pixelColor(x, y).lightness() > 60;
    EXPECT_GT(lit, 20);

    QQuickItem *episode = findItem(page, QStringLiteral("episodeRow4"));
    body->setProperty("contentY", episode->mapToItem(content, QPointF(0, 0)).y() - 300);
    QTest::qWait(400);
    const QImage lower = window->view.grabWindow();
    keep(lower, QStringLiteral("show-episodes.png"));
    // The half-watched episode's progress bar is drawn.
    QQuickItem *bar = findItem(episode, QStringLiteral("episodeProgress"));
    ASSERT_TRUE(bar && bar->isVisible());
    const QPointF inBar = bar->mapToScene(QPointF(2, bar->height() / 2));
    EXPECT_NE(lower.pixelColor(inBar.toPoint()), QColor(Qt::black));
}

TEST_F(DetailWindow, TheVideoPagesActionRowShowsItsRentalAndDownload) {
    openVideo(9, 1, false);
    ASSERT_TRUE(waitLoaded(20000));
    QQuickItem *page = Navigator::instance().currentPage();
    QQuickItem *body = findItem(page, QStringLiteral("detailBody"));
    QQuickItem *watch = findItem(body, QStringLiteral("watchNowButton"));
    ASSERT_TRUE(body && watch);
    auto *content = body->property("contentItem").value<QQuickItem *>();
    body->setProperty("contentY", watch->mapToItem(content, QPointF(0, 0)).y() - 40);
    QTest::qWait(400);
    const QImage shot = window->view.grabWindow();
    keep(shot, QStringLiteral("video-actions.png"));
    QQuickItem *tag = findItem(body, QStringLiteral("rentExpiryBox"));
    ASSERT_TRUE(tag && tag->isVisible());
    EXPECT_GT(tag->width(), 40);
}

// The related titles stay inside their row: scrolled to its middle, the row cuts its titles at
// both ends, with nothing drawn in the page's margin beside it or in the comments button's
// column, in either reading direction and at a narrow and a wide window.
TEST_F(DetailWindow, TheRelatedRowDrawsNoTitleBesideItself) {
    struct Restore {
        ~Restore() {
            Translations::instance().setLanguage(QStringLiteral("en"));
            Responsive::instance().setWindowWidth(1280);
            Responsive::instance().setWindowHeight(720);
        }
    } restore;
    for (const QSize size : {QSize(900, 700), QSize(1280, 720)}) {
        for (const char *language : {"en", "ar"}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
            window->view.resize(size);
            Responsive::instance().setWindowWidth(size.width());
            Responsive::instance().setWindowHeight(size.height());
            Translations::instance().setLanguage(QLatin1String(language));
            openVideo(5, 1, false);
            ASSERT_TRUE(waitLoaded(20000));
            QQuickItem *page = Navigator::instance().currentPage();
            QQuickItem *body = findItem(page, QStringLiteral("detailBody"));
            QQuickItem *related = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                related = findItem(body, QStringLiteral("relatedRow"));
                return related && related->property("count").toInt() > 8;
            }));
            auto *content = body->property("contentItem").value<QQuickItem *>();
            body->setProperty("contentY", related->mapToItem(content, QPointF(0, 0)).y() - size.height() / 3.0);
            QMetaObject::invokeMethod(related, "positionViewAtIndex",
                                      Q_ARG(int, related->property("count").toInt() / 2), Q_ARG(int, 1 /* Center */));
            // The pointer away from the row: its hover arrows would cover its ends.
            QTest::mouseMove(&window->view, QPoint(size.width() / 2, 2));
            QTest::qWait(200);
            const QRect row = related->mapRectToScene(QRectF(0, 0, related->width(), related->height())).toRect();
            ASSERT_GT(row.left(), 12);
            ASSERT_LT(row.right() + 12, size.width());
            ASSERT_LT(row.bottom(), size.height());
            const auto dark = [](QRgb pixel) { return qRed(pixel) < 24 && qGreen(pixel) < 24 && qBlue(pixel) < 24; };
            // The row's pictures are drawn, up to both its ends, before anything is judged.
            QImage shot;
            ASSERT_TRUE(waitUntil([&] {
                shot = window->view.grabWindow();
                int lit = 0;
                for (int y = row.top() + 10; y < row.bottom() - 10; y += 4)
                    lit += !dark(shot.pixel(row.left() + 8, y)) + !dark(shot.pixel(row.right() - 8, y));
                return lit > 20;
            }, 10000));
            keep(shot, QStringLiteral("related-%1-%2.png").arg(QLatin1String(language)).arg(size.width()));
            int drawnBeside = 0;
            for (int y = row.top() + 10; y < row.bottom() - 10; y += 4)
                for (int x : {row.left() - 12, row.left() - 6, row.left() - 2, row.right() + 3, row.right() + 7,
                              row.right() + 12})
                    drawnBeside += !dark(shot.pixel(x, y));
            EXPECT_EQ(drawnBeside, 0);
            Navigator::instance().pop();
            QTest::qWait(100);
        }
    }
}
