import QtQuick
import Velmora

// A grid of the browser-layout lists that takes the height of its rows and leaves scrolling to
// the page: as many tiles a row as fit at their least width (between the row's least and most),
// sharing the row's width; inset 20 at the sides, 8 above and 20 below.
Item {
    id: grid

    property alias model: tiles.model
    property alias delegate: tiles.delegate
    property real minWidth: 125
    property int minPerRow: 2
    property int maxPerRow: 15
    property real spacing: 5
    property real tileHeight: 175
    readonly property real available: Math.max(0, width - 40)
    readonly property int columns: ShimmerUtils.gridColumns(minPerRow, minWidth, spacing, available, maxPerRow)
    readonly property real tileWidth: ShimmerUtils.cellWidth(columns, spacing, available)
    readonly property int count: tiles.count

    implicitHeight: 28 + Math.max(0, flow.height)
    height: implicitHeight

    Grid {
        id: flow
        x: 20
        y: 8
        columns: grid.columns
        rowSpacing: grid.spacing
        columnSpacing: grid.spacing
        Repeater { id: tiles }
    }
}
