import QtQuick
import Velmora

// A placeholder row: ten tiles 5 apart, inset 20 at both ends, across the window's width; it
// scrolls sideways and comes to rest a page at a time.
ListView {
    id: root

    property real tileWidth: 195
    property real tileHeight: 120
    property real tileRadius: 6
    // Genre and language tiles carry a black bar across their bottom edge.
    property bool bottomBar: false

    width: Responsive.windowWidth
    height: tileHeight
    orientation: ListView.Horizontal
    spacing: 5
    leftMargin: 20
    rightMargin: 20
    boundsBehavior: Flickable.StopAtBounds
    // No tiles made ahead of the edge: those are made over the next frames, and a row that goes
    // meanwhile with a page or section a view made (whose contexts go at once, its items a moment
    // later) leaves the engine making them in a context gone, which it reports as errors. Its
    // tiles cost nothing to make when scrolled to.
    cacheBuffer: 0
    model: 10
    delegate: ShimmerWidget {
        width: root.tileWidth
        height: root.tileHeight
        radius: root.tileRadius
        color: ShimmerUtils.tile

        ShimmerWidget {
            visible: root.bottomBar
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 3 }
            height: 10
            radius: 2
            color: ShimmerUtils.black
        }
    }

    NumberAnimation {
        id: settle
        target: root
        property: "contentX"
        duration: 250
        easing.type: Easing.OutCubic
    }
    onMovementEnded: {
        const start = originX - leftMargin
        const end = Math.max(start, originX + contentWidth + rightMargin - width)
        const page = Math.round((contentX - start) / width)
        settle.to = Math.min(end, start + page * width)
        settle.restart()
    }
}
