#pragma once
#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

// The layout rules of the loading placeholders: the four fills, the responsive grid's columns,
// the home pattern of section layouts, the grouped tiles of the search placeholder and the
// width rules of the wide episode page. The placeholders themselves are the Shimmer*.qml and
// *Shimmer.qml elements.
class ShimmerUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor tile READ tile CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor badge READ badge CONSTANT)

public:
    using QObject::QObject;

    static QColor tile() { return QColor::fromRgba(0xFF171A1B); }
    static QColor line() { return QColor::fromRgba(0xFF0C0C0D); }
    static QColor black() { return QColor::fromRgba(0xFF000000); }
    static QColor badge() { return QColor::fromRgba(0xFF1F2229); }

    static constexpr int kMaxColumns = 20;

    // Columns of a responsive grid `available` wide: at least `leastPerRow` (even when those come
    // out narrower than `leastWidth`), more while one more still fits at `leastWidth`, at most
    // `maxPerRow`.
    Q_INVOKABLE static int gridColumns(int leastPerRow, qreal leastWidth, qreal spacing,
                                       qreal available, int maxPerRow = kMaxColumns);
    // Width of each of `columns` cells sharing `available` with `spacing` between them.
    Q_INVOKABLE static qreal cellWidth(int columns, qreal spacing, qreal available);
    // Rows needed for `count` cells in `columns` columns.
    Q_INVOKABLE static int gridRows(int count, int columns);

    // The layout of the home placeholder's section at `position`: "portrait", "square",
    // "langGen" at 1, 2, 3, else "landscape".
    Q_INVOKABLE static QString homeSectionLayout(int position);

    // The search placeholder's tiles (the grouped spans of the search grid) in a six-column
    // staggered grid, each placed where the columns it spans are lowest, leftmost on a tie:
    // [{column, row, columns, rows}] in cell units.
    struct Placed {
        int column;
        int row;
        int columns;
        int rows;
        bool operator==(const Placed &) const = default;
    };
    static QList<Placed> placeGroupedTiles(int itemCount, int gridColumns = 6);
    Q_INVOKABLE static QVariantList findTiles(int itemCount);

    // Width of the wide episode page's video box (bound 1080) or overlay (bound 1100):
    // 0.3 of a window wider than the bound, half of one wider than 720, else all of it.
    Q_INVOKABLE static qreal episodeVideoWidth(qreal windowWidth, qreal bound);
    // The wide episode page lays its panel beside the video above 1200.
    Q_INVOKABLE static bool episodePageWide(qreal windowWidth) { return windowWidth > 1200; }
};
