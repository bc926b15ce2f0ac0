/*
 * Describes backgrounds, tags and tile layouts as plain maps and lists, and works out which items
 * of a scrolling row are near the view. The background functions share one set of map keys (fill,
 * border, borderWidth, radius, gradient, borderGradient) and set just those they need, so a key
 * may be absent from the result. The functions keep no state of their own.
 */
#include "utils/viewutils.h"

#include "utils/constant.h"
#include "utils/formatutils.h"

#include <QtMath>
#include <algorithm>

namespace {
// The list carries the colours in order and no stop positions; vertical is the only hint of
// direction.
QVariantMap gradient(bool vertical, std::initializer_list<QColor> colors) {
    QVariantList list;
    for (const QColor &c : colors) list.append(c);
    return {{QStringLiteral("vertical"), vertical}, {QStringLiteral("colors"), list}};
}

// Values are 0xAARRGGBB. fromRgba() keeps the alpha byte, whereas the QColor constructor that
// takes a QRgb ignores it.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(float(opacity));
    return color;
}
}  // namespace

QVariantMap ViewUtils::setBackground(const QColor &color, qreal radius) {
    return {{QStringLiteral("fill"), color}, {QStringLiteral("radius"), radius}};
}

QVariantMap ViewUtils::setBGWithBorder(const QColor &fill, const QColor &border, qreal radius,
                                       qreal borderWidth) {
    return {{QStringLiteral("fill"), fill},
            {QStringLiteral("border"), border},
            {QStringLiteral("borderWidth"), borderWidth},
            {QStringLiteral("radius"), radius}};
}

QVariantMap ViewUtils::setGradTTBBGWithCenter(const QColor &middle, const QColor &bottom) {
    return {{QStringLiteral("gradient"), gradient(true, {Qt::transparent, middle, bottom})},
            {QStringLiteral("radius"), 0}};
}

// The reverse of setGradTTBBGWithCenter(): the opaque end comes first in the list and the
// transparent one last.
QVariantMap ViewUtils::setGradTTBWithCenter(const QColor &middle) {
    return {{QStringLiteral("gradient"), gradient(true, {Qt::black, middle, Qt::transparent})},
            {QStringLiteral("radius"), 0}};
}

QVariantMap ViewUtils::setGradTTBBGWithBorder(const QColor &top, const QColor &bottom,
                                              qreal radius) {
    return {{QStringLiteral("gradient"), gradient(true, {top, bottom})},
            {QStringLiteral("border"), QColor(Qt::transparent)},
            {QStringLiteral("borderWidth"), 0},
            {QStringLiteral("radius"), radius}};
}

// The first colour is fixed; callers choose the two that follow it.
QVariantMap ViewUtils::setGradientBGWithCenter(const QColor &second, const QColor &third,
                                               qreal radius) {
    return {{QStringLiteral("gradient"), gradient(false, {argb(0xFFFAA134), second, third})},
            {QStringLiteral("radius"), radius}};
}

QVariantMap ViewUtils::setGradLTRBGWithBorder(qreal radius) {
    return {{QStringLiteral("gradient"), gradient(false, {argb(0xFFFAA134), argb(0xFFF49510)})},
            {QStringLiteral("border"), QColor(Qt::transparent)},
            {QStringLiteral("borderWidth"), 0},
            {QStringLiteral("radius"), radius}};
}

QVariantMap ViewUtils::setGradTTBBorderWithBG() {
    // Both ends of the border gradient are white, so the outline has one even colour although it
    // is given as a gradient.
    return {{QStringLiteral("fill"), QColor(Qt::transparent)},
            {QStringLiteral("borderGradient"), gradient(true, {Qt::white, Qt::white})},
            {QStringLiteral("borderWidth"), 1},
            {QStringLiteral("radius"), 20}};
}

QVariantMap ViewUtils::subscribeGradBorderBG(bool subscribed) {
    // Width and radius are common to both states. The interior then comes from either gradient or
    // fill, not both.
    QVariantMap box{{QStringLiteral("borderWidth"), 1}, {QStringLiteral("radius"), 40}};
    if (subscribed) {
        box.insert(QStringLiteral("gradient"),
                   gradient(false, {argb(0xFF792BEC), argb(0xFFEC2B4E)}));
        // Two equal colours make a plain border, while borderGradient stays present in both
        // states.
        box.insert(QStringLiteral("borderGradient"),
                   gradient(false, {argb(0xFFFAA134), argb(0xFFFAA134)}));
    } else {
        box.insert(QStringLiteral("fill"), withOpacity(Qt::black, 0.4));
        box.insert(QStringLiteral("borderGradient"),
                   gradient(false, {argb(0xFFFAA134), argb(0xFFF49510), argb(0xFFEC2B4E),
                                    argb(0xFF792BEC)}));
    }
    return box;
}

// A flag counts when it is exactly 1; 0 or 2 gives no tag. With both set there are two tags,
// Premium before Rent, and price matters for the second alone.
QVariantList ViewUtils::rentPremiumTags(int isPremium, int isRent, int price,
                                        const QString &currencySymbol) {
    QVariantList tags;
    if (isPremium == 1) {
        tags.append(QVariantMap{{QStringLiteral("text"), QStringLiteral("Premium")},
                                {QStringLiteral("color"), argb(0xFF792BEC)}});
    }
    if (isRent == 1) {
        // Constant::currency is optional, and an unset one is passed on as an empty string.
        tags.append(QVariantMap{
            {QStringLiteral("text"), QStringLiteral("Rent : ") +
                                         Utils::shownPrice(price, {currencySymbol, Constant::currency.value_or(QString())})},
            {QStringLiteral("color"), argb(0xFFEC2B4E)}});
    }
    return tags;
}

// The pattern repeats every 12 tiles, with large ones at positions 0 and 7. For 14 items, indexes
// 0, 7 and 12 get TileSpan{4, 6} and the other eleven TileSpan{2, 3}. A count of zero or less
// gives an empty list.
QList<ViewUtils::TileSpan> ViewUtils::groupedTileSpans(int itemCount) {
    QList<TileSpan> spans;
    for (int i = 0; i < itemCount; ++i) {
        const int inGroup = i % 12;
        spans.append(inGroup == 0 || inGroup == 7 ? TileSpan{4, 6} : TileSpan{2, 3});
    }
    return spans;
}

QVariantList ViewUtils::buildGroupedTiles(int itemCount) {
    QVariantList tiles;
    for (const TileSpan &span : groupedTileSpans(itemCount)) {
        tiles.append(QVariantMap{{QStringLiteral("columns"), span.columns},
                                 {QStringLiteral("rows"), span.rows}});
    }
    return tiles;
}

// With offset 250, viewportWidth 300, itemWidth 90, itemGap 10 and 10 items, step is 100, first is
// floor(2.5) = 2 and last is ceil(5.5) = 6. Item 6 starts at 600, past the right edge at 550, so
// the list can run one item beyond the view.
QList<int> ViewUtils::getVisibleIndexes(qreal offset, qreal viewportWidth, int itemCount,
                                        qreal itemWidth, qreal itemGap) {
    QList<int> visible;
    const qreal step = itemWidth + itemGap;
    // Has to come before the lines below: a zero step would divide by zero, and with no items
    // std::clamp would get an upper bound under its lower one, which is undefined.
    if (itemCount < 1 || step <= 0) return visible;
    // Clamping covers scrolling past either end: an offset of -50 starts at item 0, and one beyond
    // the row yields the last item.
    const int first = std::clamp(int(qFloor(offset / step)), 0, itemCount - 1);
    const int last = std::clamp(int(qCeil((offset + viewportWidth) / step)), 0, itemCount - 1);
    for (int i = first; i <= last; ++i) visible.append(i);
    return visible;
}

// The Utils:: prefix matters here and in shownDigits(): without it the name would find this member
// and call itself.
QString ViewUtils::isolated(const QString &text) { return Utils::isolated(text); }

QString ViewUtils::shownDigits(const QString &text) { return Utils::shownDigits(text); }
