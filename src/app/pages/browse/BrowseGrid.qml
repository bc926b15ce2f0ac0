import QtQuick
import Velmora

// The scrolling grid of the browse lists: as many equal tiles a row as fit at `minWidth` with
// `spacing` between them, from `minPerRow` to `maxPerRow`, the row's width shared equally. It
// reports `endReached` whenever the viewer scrolls at its end. Place it with its right edge
// `spacing` beyond the area it fills: each cell carries the gap after its tile.
GridView {
    id: grid

    property real minWidth: 125
    property int minPerRow: 3
    property int maxPerRow: 8
    property real spacing: 3
    property real tileHeight: 175
    signal endReached()

    readonly property real available: Math.max(0, width - spacing)
    readonly property int columns: ShimmerUtils.gridColumns(minPerRow, minWidth, spacing, available, maxPerRow)
    readonly property real tileWidth: ShimmerUtils.cellWidth(columns, spacing, available)

    cellWidth: columns > 0 ? Math.floor((width / columns) * 100) / 100 : width
    cellHeight: tileHeight + spacing
    boundsBehavior: Flickable.DragOverBounds
    reuseItems: true
    cacheBuffer: 400
    focus: true
    keyNavigationEnabled: false

    onContentYChanged: if (atYEnd && (moving || flicking || dragging || contentHeight <= height)) endReached()
    onMovementEnded: if (atYEnd) endReached()

    // The keyboard scrolls the page as on any desktop list.
    Keys.onPressed: event => {
        const step = event.key === Qt.Key_Down ? 60 : event.key === Qt.Key_Up ? -60
                   : event.key === Qt.Key_PageDown ? height * 0.9 : event.key === Qt.Key_PageUp ? -height * 0.9
                   : event.key === Qt.Key_End ? contentHeight : event.key === Qt.Key_Home ? -contentHeight : 0
        if (step === 0) return
        const top = originY
        const bottom = Math.max(originY, originY + contentHeight - height)
        contentY = Math.max(top, Math.min(bottom, contentY + step))
        if (atYEnd) endReached()
        event.accepted = true
    }
}
