#pragma once
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqml.h>

// Sizes that follow the window's logical size.
class Dimens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // QML passes the window's size (Responsive.windowWidth, Responsive.windowHeight), so a
    // binding follows every resize.
    // Poster and trailer area of the detail pages: (window width - x) / 1.91.
    Q_INVOKABLE static qreal responsiveHeight(qreal windowWidth, qreal x) { return (windowWidth - x) / 1.91; }
    // Banner carousel and continue-watching rows: 72 % of the window height.
    Q_INVOKABLE static qreal bannerHeight(qreal windowHeight) { return windowHeight * 0.72; }
    // Tall episode tiles: (window width - 50) / 0.8.
    Q_INVOKABLE static qreal responsivePortHeight(qreal windowWidth) { return (windowWidth - 50) / 0.8; }
    // The empty-state block: 35 % of a window wider than 1080, half of one wider than 720,
    // else the whole width.
    Q_INVOKABLE static qreal noDataWidth(qreal windowWidth);
    // Channel logos carry the channel's name inside the picture. The phone's 84 by 45 tile
    // shrinks that name to a few pixels; a window wider than a tablet's gives the tile a landscape
    // poster's height (16:9, 213 by 120), so the name reads like the captions beside it. `row` is
    // a home row's layout ({height, tileWidth, tileHeight, spacing, rows, ...}) or a full list's
    // grid ({minWidth, tileHeight, shimmerWidth, shimmerHeight, ...}) of channels; other keys stay.
    Q_INVOKABLE static QVariantMap channelTiles(const QVariantMap &layout, qreal windowWidth);

    // The same against the current window, for C++ callers (a QML binding would not see a resize).
    static qreal getResponsiveHeight(qreal x);
    static qreal getBannerHeight();
    static qreal getResponsivePortHeight();
};
