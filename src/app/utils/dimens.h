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

    // Poster and trailer area of the detail pages: (window width - x) / 1.91.
    static qreal responsiveHeight(qreal windowWidth, qreal x) { return (windowWidth - x) / 1.91; }
    // Banner carousel and continue-watching rows: 72 % of the window height.
    static qreal bannerHeight(qreal windowHeight) { return windowHeight * 0.72; }
    // Tall episode tiles: (window width - 50) / 0.8.
    static qreal responsivePortHeight(qreal windowWidth) { return (windowWidth - 50) / 0.8; }
    // The empty-state block: 35 % of a window wider than 1080, half of one wider than 720,
    // else the whole width.
    Q_INVOKABLE static qreal noDataWidth(qreal windowWidth);

    // The same against the current window (Responsive).
    Q_INVOKABLE static qreal getResponsiveHeight(qreal x);
    Q_INVOKABLE static qreal getBannerHeight();
    Q_INVOKABLE static qreal getResponsivePortHeight();
};
