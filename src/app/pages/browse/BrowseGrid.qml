import QtQuick
import Velmora

// The scrolling grid of the browse lists: as many equal tiles a row as fit at `minWidth` with
// `spacing` between them, from `minPerRow` to `maxPerRow`, the row's width shared equally. It
// reports `endReached` while its end is in sight, whatever brought it there (the viewer's scroll,
// a short page, a larger window). Place it with its right edge `spacing` beyond the area it
// fills: each cell carries the gap after its tile.
GridView {
    id: grid

    property real minWidth: 125
    property int minPerRow: 3
    property int maxPerRow: 8
    property real spacing: 3
    property real tileHeight: 175
    // False while the grid must not ask for more (a scroll animation running).
    property bool pagingActive: true
    // A further page is on its way.
    property bool loadingMore: false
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

    ListEndWatch {
        id: endWatch
        flickable: grid
        // The footer (a page on its way) is no part of the list.
        listEnd: grid.originY + grid.contentHeight - (grid.footerItem ? grid.footerItem.height : 0)
        active: grid.pagingActive
        loading: grid.loadingMore
        onEndInSight: grid.endReached()
    }

    // Scrolls by `dy` within the grid's bounds, as the viewer's own step.
    function scrollBy(dy) {
        const top = originY
        const bottom = Math.max(originY, originY + contentHeight - height)
        contentY = Math.max(top, Math.min(bottom, contentY + dy))
        if (dy > 0) endWatch.viewerMoved()
    }

    // The keyboard scrolls the page as on any desktop list.
    Keys.onPressed: event => {
        const step = event.key === Qt.Key_Down ? 60 : event.key === Qt.Key_Up ? -60
                   : event.key === Qt.Key_PageDown ? height * 0.9 : event.key === Qt.Key_PageUp ? -height * 0.9
                   : event.key === Qt.Key_End ? contentHeight : event.key === Qt.Key_Home ? -contentHeight : 0
        if (step === 0) return
        scrollBy(step)
        event.accepted = true
    }
}
