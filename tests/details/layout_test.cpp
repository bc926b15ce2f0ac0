// The detail pages as a desktop viewer sees them at a small and a large window: the first screen
// holds the title, the watch button and the action row; the watch button is as wide as its label
// asks, not as the window; the floating comments button leaves the episodes' download buttons and
// the related titles' captions uncovered wherever the page is scrolled.
#include <QQuickItem>

#include "common/viewerinput.h"
#include "core/task.h"
#include "provider/holders.h"
#include "provider/myspaceprovider.h"
#include "support.h"
#include "utils/navigator.h"
#include "utils/responsive.h"

using namespace detailstest;

namespace {

struct WindowSize {
    int width;
    int height;
};

class DetailLayout : public DetailsFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override {
        DetailsFixture::SetUp();
        // As the application's root does for its window.
        window->view.resize(GetParam().width, GetParam().height);
        Responsive::instance().setWindowWidth(GetParam().width);
        Responsive::instance().setWindowHeight(GetParam().height);
        settle(50);
    }
    void TearDown() override {
        DetailsFixture::TearDown();
        Responsive::instance().setWindowWidth(1280);
        Responsive::instance().setWindowHeight(720);
    }

    static QRectF sceneRect(QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    QQuickItem *page() const { return Navigator::instance().currentPage(); }
    QQuickItem *body() const { return findItem(page(), QStringLiteral("detailBody")); }
    QQuickItem *inBody(const char *name) const { return findItem(body(), QLatin1String(name)); }

    // Scrolls the page so that `item`'s middle stands at `sceneY`, as far as the page goes.
    void scrollItemTo(QQuickItem *item, qreal sceneY) {
        QQuickItem *flick = body();
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const qreal itemY = item->mapToItem(content, QPointF(0, item->height() / 2)).y();
        const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp(itemY - sceneY, 0.0, most));
        settle(30);
    }
};

TEST_P(DetailLayout, TheFirstScreenHoldsTheTitleTheWatchButtonAndTheActionRow) {
    const WindowSize size = GetParam();
    core::runTask(Holders::mySpace()->getProfile(nullptr));
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show ? "show" : "video");
        if (show) openShow(109, 2, false);
        else openVideo(9, 1, false);
        ASSERT_TRUE(waitLoaded());
        settle(150);
        QQuickItem *header = inBody("detailHeader");
        QQuickItem *title = inBody("detailTitle");
        QQuickItem *watch = inBody("watchNowButton");
        QQuickItem *actions = inBody("featureButtons");
        ASSERT_TRUE(header && title && watch && actions);
        EXPECT_LE(header->height(), size.height * 0.45 + 0.5);
        EXPECT_GT(header->height(), size.height * 0.2);
        for (QQuickItem *item : {header, title, watch, actions}) {
            const QRectF area = sceneRect(item);
            EXPECT_GT(area.height(), 0) << item->objectName().toStdString();
            EXPECT_LE(area.bottom(), size.height) << item->objectName().toStdString();
            EXPECT_GE(area.left(), 0) << item->objectName().toStdString();
            EXPECT_LE(area.right(), size.width) << item->objectName().toStdString();
        }
        // The watch button fits its label and stays a button, not a bar across the window.
        QQuickItem *label = findItem(watch, QStringLiteral("watchLabel"));
        ASSERT_TRUE(label);
        EXPECT_GE(watch->width(), label->width() + 40);
        EXPECT_LE(watch->width(), std::min(420.0, size.width / 2.0));
        // Under the centred title.
        EXPECT_NEAR(sceneRect(watch).center().x(), sceneRect(title).center().x(), 1.0);
        Navigator::instance().pop();
        settle(50);
    }
}

TEST_P(DetailLayout, TheCommentsButtonCoversNoDownloadButtonAndNoRelatedCaption) {
    openShow(101, 2, false);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return findItem(page(), QStringLiteral("episodeDownload4")) != nullptr; }));
    QQuickItem *related = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        related = inBody("relatedRow");
        return related && related->property("count").toInt() > 0;
    }));
    // The last related title in view: the row at its end.
    related->setProperty("contentX", std::max(0.0, related->property("contentWidth").toReal() - related->width()));
    settle(50);
    QQuickItem *fab = findItem(page(), QStringLiteral("commentsFab"));
    ASSERT_TRUE(fab && fab->isVisible());
    const qreal fabMiddle = sceneRect(fab).center().y();

    QList<QQuickItem *> covered = testsupport::shownItems(body(), QStringLiteral("relatedName"));
    ASSERT_FALSE(covered.isEmpty());
    QQuickItem *lastCaption = covered.last();
    for (QQuickItem *caption : covered)
        if (sceneRect(caption).right() > sceneRect(lastCaption).right()) lastCaption = caption;
    QList<QQuickItem *> targets{lastCaption};
    for (int i = 0; i < 10; ++i)
        if (QQuickItem *download = findItem(page(), QStringLiteral("episodeDownload%1").arg(i)); download && download->isVisible())
            targets << download;
    ASSERT_GE(targets.size(), 2);
    for (QQuickItem *target : targets) {
        scrollItemTo(target, fabMiddle);
        EXPECT_FALSE(sceneRect(fab).intersects(sceneRect(target)))
            << target->objectName().toStdString() << " at " << sceneRect(target).x() << "," << sceneRect(target).y();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, DetailLayout, ::testing::Values(WindowSize{900, 700}, WindowSize{1920, 1080}),
                         [](const auto &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
