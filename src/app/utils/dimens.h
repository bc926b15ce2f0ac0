#pragma once
#include <QObject>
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

    // The same against the current window, for C++ callers (a QML binding would not see a resize).
    static qreal getResponsiveHeight(qreal x);
    static qreal getBannerHeight();
    static qreal getResponsivePortHeight();
};
