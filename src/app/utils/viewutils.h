#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

// The shared view-building rules of the screens: box decorations, the rent and premium tags of
// posters, the grouped tiles of the search grid and the visible items of a horizontal row.
//
// A decoration is a map read by Decoration.qml: "fill" (colour) or "gradient" ({"vertical",
// "colors"}); "border" (colour) or "borderGradient" ({"vertical", "colors"}) with
// "borderWidth"; "radius".
class ViewUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QVariantMap setBackground(const QColor &color, qreal radius);
    Q_INVOKABLE static QVariantMap setBGWithBorder(const QColor &fill, const QColor &border,
                                                   qreal radius, qreal borderWidth);
    Q_INVOKABLE static QVariantMap setGradTTBBGWithCenter(const QColor &middle,
                                                          const QColor &bottom);
    Q_INVOKABLE static QVariantMap setGradTTBWithCenter(const QColor &middle);
    Q_INVOKABLE static QVariantMap setGradTTBBGWithBorder(const QColor &top, const QColor &bottom,
                                                          qreal radius);
    Q_INVOKABLE static QVariantMap setGradientBGWithCenter(const QColor &second,
                                                           const QColor &third, qreal radius);
    Q_INVOKABLE static QVariantMap setGradLTRBGWithBorder(qreal radius);
    Q_INVOKABLE static QVariantMap setGradTTBBorderWithBG();
    Q_INVOKABLE static QVariantMap subscribeGradBorderBG(bool subscribed);

    // The corner tags of a poster, top to bottom: [{text, color}]. A flag counts only when it
    // is exactly 1.
    Q_INVOKABLE static QVariantList rentPremiumTags(int isPremium, int isRent, int price,
                                                    const QString &currencySymbol);

    // Column and row spans of each tile of a six-column staggered grid, in repeating groups of
    // twelve: positions 0 and 7 of a group are 4 x 6, the others 2 x 3.
    struct TileSpan {
        int columns;
        int rows;
        bool operator==(const TileSpan &) const = default;
    };
    static QList<TileSpan> groupedTileSpans(int itemCount);
    Q_INVOKABLE static QVariantList buildGroupedTiles(int itemCount);

    // The text set apart from the writing direction around it (see Utils::isolated).
    Q_INVOKABLE static QString isolated(const QString &text);
    // The text's digits in the interface language's digits (see Utils::shownDigits).
    Q_INVOKABLE static QString shownDigits(const QString &text);

    // Positions of the items of a horizontal row that are at least partly in view.
    Q_INVOKABLE static QList<int> getVisibleIndexes(qreal offset, qreal viewportWidth,
                                                    int itemCount, qreal itemWidth,
                                                    qreal itemGap);
};
