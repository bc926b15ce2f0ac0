/*
 * Works out the counts, sizes and positions by which loading placeholders are laid out. The
 * results depend on the arguments alone, with no state kept between calls; findTiles() turns what
 * placeGroupedTiles() returns into maps that QML can read.
 */
#include "shimmer/shimmerutils.h"

#include <QVariantMap>
#include <algorithm>
#include <climits>

#include "utils/viewutils.h"

int ShimmerUtils::gridColumns(int leastPerRow, qreal leastWidth, qreal spacing, qreal available,
                              int maxPerRow) {
    int n = std::clamp(leastPerRow, 1, std::max(1, maxPerRow));
    // The gaps count too: with at least 2 per row, width 100, spacing 10 and 450 available, 3 need
    // 320 and 4 need 430 but 5 need 540, so n ends at 4.
    while (n < maxPerRow && n * leastWidth + (n - 1) * spacing < available &&
           (n + 1) * leastWidth + n * spacing <= available)
        ++n;
    return n;
}

qreal ShimmerUtils::cellWidth(int columns, qreal spacing, qreal available) {
    if (columns < 1) return 0;
    return std::max<qreal>(0, (available - (columns - 1) * spacing) / columns);
}

int ShimmerUtils::gridRows(int count, int columns) {
    if (count <= 0 || columns < 1) return 0;
    // Rounds up: 7 cells in 3 columns give 9 / 3 = 3 rows.
    return (count + columns - 1) / columns;
}

QString ShimmerUtils::homeSectionLayout(int position) {
    switch (position) {
    case 1: return QStringLiteral("portrait");
    case 2: return QStringLiteral("square");
    case 3: return QStringLiteral("langGen");
    default: return QStringLiteral("landscape");
    }
}

QList<ShimmerUtils::Placed> ShimmerUtils::placeGroupedTiles(int itemCount, int gridColumns) {
    QList<Placed> placed;
    if (gridColumns < 1) return placed;
    // The first free row of each column.
    std::vector<int> height(size_t(gridColumns), 0);
    for (const ViewUtils::TileSpan &span : ViewUtils::groupedTileSpans(itemCount)) {
        const int columns = std::min(span.columns, gridColumns);
        const int rows = span.rows;
        int bestColumn = 0;
        int bestTop = INT_MAX;
        for (int c = 0; c + columns <= gridColumns; ++c) {
            // A tile must clear the tallest column under it: with heights 2, 2, 1, 1, 0, 0 a
            // three-wide tile has tops 2, 2, 1, 1, so it goes to column 2 at row 1.
            const int top = *std::max_element(height.begin() + c, height.begin() + c + columns);
            if (top < bestTop) {
                bestTop = top;
                bestColumn = c;
            }
        }
        std::fill(height.begin() + bestColumn, height.begin() + bestColumn + columns, bestTop + rows);
        placed.append({bestColumn, bestTop, columns, rows});
    }
    return placed;
}

QVariantList ShimmerUtils::findTiles(int itemCount) {
    QVariantList tiles;
    for (const Placed &p : placeGroupedTiles(itemCount))
        tiles.append(QVariantMap{{QStringLiteral("column"), p.column},
                                 {QStringLiteral("row"), p.row},
                                 {QStringLiteral("columns"), p.columns},
                                 {QStringLiteral("rows"), p.rows}});
    return tiles;
}

qreal ShimmerUtils::episodeVideoWidth(qreal windowWidth, qreal bound) {
    if (windowWidth > bound) return windowWidth * 0.3;
    if (windowWidth > 720) return windowWidth * 0.5;
    return windowWidth;
}
