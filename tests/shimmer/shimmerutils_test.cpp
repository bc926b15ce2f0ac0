#include <gtest/gtest.h>

#include "shimmer/shimmerticker.h"
#include "shimmer/shimmerutils.h"
#include "shimmer/shimmerwidget.h"

namespace {

struct ColumnsCase {
    int leastPerRow;
    qreal leastWidth;
    qreal spacing;
    qreal available;
    int columns;
};

TEST(ShimmerGrid, ColumnsGrowWhileACellStillFitsAndStayWithinTheirBounds) {
    const ColumnsCase cases[] = {
        {3, 110, 8, 260, 3},     // cells come out narrower than 110, never fewer than 3
        {3, 125, 3, 800, 6},     // 6·125 + 5·3 = 765 fits, 7·125 + 6·3 = 893 does not
        {3, 125, 3, 765, 6},     // exactly fitting counts
        {3, 125, 3, 764, 5},
        {2, 125, 8, 10000, 20},  // never more than 20
        {3, 102, 3, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.leastWidth << " in " << c.available);
        EXPECT_EQ(ShimmerUtils::gridColumns(c.leastPerRow, c.leastWidth, c.spacing, c.available), c.columns);
    }
    EXPECT_EQ(ShimmerUtils::gridColumns(4, 125, 8, 10000, 8), 8);
    EXPECT_NEAR(ShimmerUtils::cellWidth(3, 8, 260), (260 - 16) / 3.0, 1e-9);
    EXPECT_EQ(ShimmerUtils::gridRows(12, 6), 2);
    EXPECT_EQ(ShimmerUtils::gridRows(13, 6), 3);
    EXPECT_EQ(ShimmerUtils::gridRows(0, 6), 0);
}

TEST(ShimmerHome, SectionsFollowTheHomePattern) {
    const char *expected[] = {"landscape", "portrait", "square", "langGen", "landscape",
                              "landscape", "landscape", "landscape", "landscape", "landscape"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ShimmerUtils::homeSectionLayout(i), expected[i]) << i;
}

TEST(ShimmerFind, NineTilesEndWithTwoStackedSmallTilesBesideABigOne) {
    using P = ShimmerUtils::Placed;
    const QList<P> expected{
        {0, 0, 4, 6}, {4, 0, 2, 3}, {4, 3, 2, 3},   // big tile, two small ones at its right
        {0, 6, 2, 3}, {2, 6, 2, 3}, {4, 6, 2, 3},   // a row of three small tiles
        {0, 9, 2, 3}, {2, 9, 4, 6}, {0, 12, 2, 3},  // two small ones at the left of a big one
    };
    EXPECT_EQ(ShimmerUtils::placeGroupedTiles(9), expected);
    EXPECT_TRUE(ShimmerUtils::placeGroupedTiles(0).isEmpty());
}

TEST(ShimmerEpisodePage, VideoWidthsAndLayoutFollowTheWindowWidth) {
    struct Case {
        qreal width;
        qreal box;
        qreal overlay;
        bool wide;
    };
    const Case cases[] = {
        {700, 700, 700, false},  {720, 720, 720, false}, {1090, 327, 545, false},
        {1110, 333, 333, false}, {1200, 360, 360, false}, {1201, 360.3, 360.3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(ShimmerUtils::episodeVideoWidth(c.width, 1080), c.box, 1e-9);
        EXPECT_NEAR(ShimmerUtils::episodeVideoWidth(c.width, 1100), c.overlay, 1e-9);
        EXPECT_EQ(ShimmerUtils::episodePageWide(c.width), c.wide);
    }
}

TEST(ShimmerSweep, EverySweepTakes800MsAndIsFollowedBy800MsOfRest) {
    const std::pair<qint64, qreal> cases[] = {{0, 0.0},     {400, 0.5},  {799, 799 / 800.0},
                                              {800, -1.0},  {1599, -1.0}, {1600, 0.0},
                                              {2000, 0.5},  {-400, -1.0}};
    for (const auto &[ms, sweep] : cases) EXPECT_DOUBLE_EQ(ShimmerTicker::sweepAt(ms), sweep) << ms;
}

TEST(ShimmerSweep, TheHighlightCrossesTheBoxFromLeftToRightAndLeavesItFlatBetweenSweeps) {
    const QColor tile = ShimmerUtils::tile();
    const QSizeF box(195, 120);
    // Between sweeps, and before the band has entered, the box is its fill.
    EXPECT_EQ(ShimmerWidget::shadeAt(tile, box, {100, 60}, -1).rgb(), tile.rgb());
    EXPECT_EQ(ShimmerWidget::shadeAt(tile, box, {190, 60}, 0).rgb(), tile.rgb());

    // The brightest point of the middle line moves right as the sweep goes on.
    const auto brightest = [&](qreal sweep) {
        int best = 0;
        qreal bestLight = -1;
        for (int x = 0; x <= 195; ++x) {
            const qreal light = ShimmerWidget::shadeAt(tile, box, {qreal(x), 60}, sweep).redF();
            if (light > bestLight) {
                bestLight = light;
                best = x;
            }
        }
        return std::pair{best, bestLight};
    };
    const auto [early, earlyLight] = brightest(0.35);
    const auto [late, lateLight] = brightest(0.6);
    EXPECT_GT(late, early + 40);
    // At its peak the highlight is 0xFF454545 at 30 % over the fill.
    const qreal peak = tile.redF() * 0.7 + (0x45 / 255.0) * 0.3;
    EXPECT_NEAR(earlyLight, peak, 0.01);
    EXPECT_NEAR(lateLight, peak, 0.01);
}

}  // namespace
