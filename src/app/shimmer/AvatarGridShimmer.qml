import QtQuick
import Velmora

// The avatars while they load: fifty circles in four columns 8 apart, inset 20 at the sides,
// 10 at the top and 20 at the bottom. Each cell is 77 high and at most `cellWidth` wide; its
// circle is 77 across, or the cell's width when that is smaller.
Item {
    id: root

    property real cellWidth: Responsive.windowWidth

    readonly property real columnWidth: ShimmerUtils.cellWidth(4, 8, width - 40)
    readonly property real cell: Math.min(cellWidth, columnWidth)

    width: parent ? parent.width : Responsive.windowWidth
    height: 10 + 13 * 77 + 12 * 8 + 20

    Grid {
        x: 20
        y: 10
        columns: 4
        spacing: 8
        Repeater {
            model: 50
            Item {
                width: root.columnWidth
                height: 77
                ShimmerWidget {
                    anchors.centerIn: parent
                    width: Math.min(77, root.cell)
                    height: width
                    circle: true
                    color: ShimmerUtils.line
                }
            }
        }
    }
}
