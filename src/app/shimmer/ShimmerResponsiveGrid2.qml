import QtQuick
import Velmora

// A placeholder grid without outer inset: `count` tiles `cellHeight` high, 3 apart, at least 3
// and at most 20 a row, more while each stays `leastCellWidth` wide. It takes the height of its
// rows and leaves scrolling to the page.
Item {
    id: root

    property int count: 0
    property real cellHeight: 175
    property real leastCellWidth: 125

    readonly property int columns: ShimmerUtils.gridColumns(3, leastCellWidth, 3, width)
    readonly property real cellWidth: ShimmerUtils.cellWidth(columns, 3, width)
    readonly property int rows: ShimmerUtils.gridRows(count, columns)

    width: parent ? parent.width : Responsive.windowWidth
    height: rows > 0 ? rows * cellHeight + (rows - 1) * 3 : 0

    Grid {
        columns: root.columns
        spacing: 3
        Repeater {
            model: root.count
            ShimmerWidget {
                width: root.cellWidth
                height: root.cellHeight
                radius: 1
                color: ShimmerUtils.tile
            }
        }
    }
}
