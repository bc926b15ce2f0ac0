import QtQuick
import Velmora

// The search results while they load: nine tiles in the grouped pattern of the results, on a
// six-column grid 4 apart, inset 8 at the sides and below and 100 at the top, under the search bar.
Item {
    id: root

    readonly property var tiles: ShimmerUtils.findTiles(9)
    // A cell unit of a grid `gridWidth` wide: a tile spanning c units is c·unit − 4 across.
    readonly property real gridWidth: Math.max(0, width - 16)
    readonly property real unit: (gridWidth + 4) / 6
    readonly property int unitsHigh: {
        let most = 0
        for (const t of tiles) most = Math.max(most, t.row + t.rows)
        return most
    }

    width: parent ? parent.width : Responsive.windowWidth
    height: 100 + unitsHigh * unit - 4 + 8

    Repeater {
        model: root.tiles
        FindShimmerItem {
            required property var modelData
            required property int index
            position: index
            x: 8 + modelData.column * root.unit
            y: 100 + modelData.row * root.unit
            width: modelData.columns * root.unit - 4
            height: modelData.rows * root.unit - 4
        }
    }
}
