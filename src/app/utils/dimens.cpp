/*
 * Picks sizes by window width: fixed steps for the empty-state block and enlarged tiles for
 * channel lists. The get functions pass the current window's size to the formulas that QML calls
 * directly.
 */
#include "utils/dimens.h"

#include "utils/responsive.h"

qreal Dimens::noDataWidth(qreal windowWidth) {
    // The limits are exclusive: a width of 1080 gives 540, and a width of 720 keeps all 720.
    if (windowWidth > 1080) return windowWidth * 0.35;
    if (windowWidth > 720) return windowWidth * 0.5;
    return windowWidth;
}

QVariantMap Dimens::channelTiles(const QVariantMap &layout, qreal windowWidth) {
    // The row height is multiplied by 120 / 45, so 45 becomes 120 and 90 becomes 240.
    constexpr qreal phoneHeight = 45, wideHeight = 120, wideWidth = 213;
    if (windowWidth <= 800) return layout;
    QVariantMap out = layout;
    // Only keys already present are written, so a row layout and a grid can share this code
    // without gaining each other's keys.
    const auto scaled = [&out](const char *key, qreal value) {
        if (out.contains(QLatin1String(key))) out[QLatin1String(key)] = value;
    };
    // A home row's box keeps its share of tile heights (one line, or the room of two).
    scaled("height", layout.value(QStringLiteral("height")).toReal() * wideHeight / phoneHeight);
    scaled("tileWidth", wideWidth);
    scaled("tileHeight", wideHeight);
    scaled("minWidth", wideWidth);
    scaled("shimmerWidth", wideWidth);
    scaled("shimmerHeight", wideHeight);
    return out;
}

qreal Dimens::getResponsiveHeight(qreal x) {
    return responsiveHeight(Responsive::instance().windowWidth(), x);
}

qreal Dimens::getBannerHeight() { return bannerHeight(Responsive::instance().windowHeight()); }

qreal Dimens::getResponsivePortHeight() {
    return responsivePortHeight(Responsive::instance().windowWidth());
}
