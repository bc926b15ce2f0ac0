import QtQuick
import Velmora

// A placeholder grid inset 20 at the sides and 8 above and below: `count` tiles `cellHeight`
// high, at least `leastPerRow` and at most 20 a row, more while each stays `leastCellWidth`
// wide. It takes the height of its rows and leaves scrolling to the page.
Item {
    id: root

    property int leastPerRow: 2
    property int count: 0
    property real cellHeight: 175
    property real leastCellWidth: 125

    readonly property int columns: ShimmerUtils.gridColumns(leastPerRow, leastCellWidth, 8,
                                                             width - 40)
    readonly property real cellWidth: ShimmerUtils.cellWidth(columns, 8, width - 40)
    readonly property int rows: ShimmerUtils.gridRows(count, columns)

    width: parent ? parent.width : Responsive.windowWidth
    height: 16 + (rows > 0 ? rows * cellHeight + (rows - 1) * 8 : 0)

    Grid {
        x: 20
        y: 8
        // As wide as its rows may be, so that right to left a short last row starts at the right.
        width: root.width - 40
        columns: root.columns
        spacing: 8
        Repeater {
            model: root.count
            ShimmerWidget {
                objectName: "shimmerTile"
                width: root.cellWidth
                height: root.cellHeight
                radius: 4
                color: ShimmerUtils.tile
            }
        }
    }
}
