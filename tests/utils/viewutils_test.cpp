/*
 * Pins the numbers and texts of the pure helpers behind tiles, tags, buttons and window sizes,
 * with no window opened. The cases sit on both sides of the limits, so a shifted limit or a
 * changed factor fails here. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "utils/dimens.h"
#include "utils/responsive.h"
#include "utils/viewutils.h"

namespace {

// Keeps just the "text" entry of each tag map, in the order given, so the expectations below also
// fix that order.
QStringList tagTexts(int premium, int rent, int price) {
    QStringList texts;
    for (const QVariant &tag : ViewUtils::rentPremiumTags(premium, rent, price, QStringLiteral("$")))
        texts << tag.toMap().value(QStringLiteral("text")).toString();
    return texts;
}

TEST(ViewUtils, PosterTagsCountAFlagOnlyWhenItIsOne) {
    EXPECT_EQ(tagTexts(1, 0, 99), QStringList{"Premium"});
    EXPECT_EQ(tagTexts(0, 1, 99), QStringList{"Rent : $99"});
    // A premium flag of 2 gives no tag: being non-zero is not enough.
    EXPECT_EQ(tagTexts(2, 1, 5), QStringList{"Rent : $5"});
    EXPECT_EQ(tagTexts(0, 0, 5), QStringList{});
    // A price of 0 still gets its rent tag, after the premium one.
    EXPECT_EQ(tagTexts(1, 1, 0), (QStringList{"Premium", "Rent : $0"}));
}

TEST(ViewUtils, GroupedTilesAreBigAtPositionsZeroAndSevenOfEachTwelve) {
    using Span = ViewUtils::TileSpan;
    const Span big{4, 6}, small{2, 3};
    EXPECT_TRUE(ViewUtils::groupedTileSpans(0).isEmpty());
    EXPECT_EQ(ViewUtils::groupedTileSpans(9),
              (QList<Span>{big, small, small, small, small, small, small, big, small}));
    const auto thirteen = ViewUtils::groupedTileSpans(13);
    // Index 12 starts the second round of twelve, so it is big like index 0.
    EXPECT_EQ(thirteen[12], big);
    EXPECT_EQ(thirteen[11], small);
}

TEST(ViewUtils, VisibleItemsOfARowAreClampedToTheRow) {
    EXPECT_EQ(ViewUtils::getVisibleIndexes(0, 400, 20, 125, 5), (QList<int>{0, 1, 2, 3, 4}));
    // The window reaches from 2300 to 2700, past the row's end, so the list stops at 19, the last
    // of 20 items.
    EXPECT_EQ(ViewUtils::getVisibleIndexes(2300, 400, 20, 125, 5), (QList<int>{17, 18, 19}));
    EXPECT_TRUE(ViewUtils::getVisibleIndexes(0, 400, 0, 125, 5).isEmpty());
}

TEST(ViewUtils, SubscribeButtonLooksFollowTheSubscription) {
    const auto subscribed = ViewUtils::subscribeGradBorderBG(true);
    const auto other = ViewUtils::subscribeGradBorderBG(false);
    EXPECT_TRUE(subscribed.contains(QStringLiteral("gradient")));
    // Exact comparison holds: QColor keeps alpha in 16 bits, and 0.4 of 65535 is exactly 26214.
    EXPECT_EQ(other.value(QStringLiteral("fill")).value<QColor>().alphaF(), 0.4f);
    EXPECT_EQ(other.value(QStringLiteral("borderGradient")).toMap()
                  .value(QStringLiteral("colors")).toList().size(), 4);
    EXPECT_EQ(subscribed.value(QStringLiteral("radius")).toDouble(), 40);
}

TEST(Dimens, SizesFollowTheWindow) {
    EXPECT_NEAR(Dimens::responsiveHeight(1280, 24), 657.59, 0.01);
    EXPECT_DOUBLE_EQ(Dimens::bannerHeight(720), 518.4);
    EXPECT_DOUBLE_EQ(Dimens::responsivePortHeight(1280), 1537.5);
    // The share of the width steps down as the window grows: all of 720, half of 1080, 35 % of
    // 1081.
    EXPECT_NEAR(Dimens::noDataWidth(1081), 378.35, 1e-9);
    EXPECT_DOUBLE_EQ(Dimens::noDataWidth(1080), 540);
    EXPECT_DOUBLE_EQ(Dimens::noDataWidth(720), 720);
}

TEST(Responsive, NamedRangesOfTheWindowWidth) {
    // Each upper limit belongs to the lower range: 450 is still MOBILE, 451 is TABLET.
    const std::pair<qreal, const char *> cases[] = {{0, "MOBILE"},    {450, "MOBILE"},
                                                    {451, "TABLET"},  {800, "TABLET"},
                                                    {801, "DESKTOP"}, {1920, "DESKTOP"},
                                                    {1921, "4K"}};
    for (const auto &[width, name] : cases)
        EXPECT_EQ(Responsive::breakpointFor(width), QLatin1String(name)) << width;
}

}  // namespace
