import QtQuick
import Velmora

// The search results while they load: the poster grid of the results, `side` in from the sides
// and `gridTop` down, under the search bar, as many rows as fill `viewHeight`.
Item {
    id: root

    property real side: 16
    property real gridTop: 105
    property real spacing: 8
    property real leastWidth: 140
    property real ratio: 1.44
    property real viewHeight: Responsive.windowHeight

    readonly property real available: Math.max(0, width - 2 * side)
    readonly property int columns: ShimmerUtils.gridColumns(2, leastWidth, spacing, available, 40)
    readonly property real tileWidth: ShimmerUtils.cellWidth(columns, spacing, available)
    readonly property real tileHeight: Math.round(tileWidth * ratio)
    readonly property int rows: Math.max(1, Math.ceil((viewHeight - gridTop) / (tileHeight + spacing)))

    width: parent ? parent.width : Responsive.windowWidth
    height: gridTop + rows * (tileHeight + spacing)

    Grid {
        x: root.side
        y: root.gridTop
        width: root.available
        columns: root.columns
        spacing: root.spacing
        Repeater {
            model: root.columns * root.rows
            FindShimmerItem {
                required property int index
                position: index
                width: root.tileWidth
                height: root.tileHeight
            }
        }
    }
}
