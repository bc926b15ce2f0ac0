import QtQuick
import Velmora

// One list of the personal space: a heading with the view-all picture at its right and, under it,
// a row of tiles that scrolls sideways (arrows on hover, Shift+wheel); a plain wheel scrolls the
// page around it.
Column {
    id: row

    property string titleKey
    property alias model: tiles.model
    property alias delegate: tiles.delegate
    property real tileWidth: 125
    property real tileHeight: 180
    // The page's Flickable, scrolled by a plain wheel over the row.
    property Flickable pageScroller
    signal viewAll()

    spacing: 10

    Item {
        width: row.width
        height: 28
        MyText {
            anchors { left: parent.left; leftMargin: 15; verticalCenter: parent.verticalCenter }
            text: row.titleKey
            multilanguage: true
            fontsize: 16
            fontweight: Font.DemiBold
        }
        MyImage {
            objectName: "viewAll"
            anchors { right: parent.right; rightMargin: 15; verticalCenter: parent.verticalCenter }
            width: 22
            height: 22
            name: "ic_viewall.png"
            mirrored: LayoutMirroring.enabled
            fit: "contain"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: row.viewAll()
            }
        }
    }

    LeftRightScrollOnHover {
        width: row.width
        height: row.tileHeight
        arrowHeight: row.tileHeight
        itemWidth: row.tileWidth
        itemGap: 5
        itemCount: tiles.count
        scrollController: tiles

        ListView {
            id: tiles
            objectName: "rowTiles"
            anchors.fill: parent
            orientation: ListView.Horizontal
            boundsBehavior: Flickable.StopAtBounds
            spacing: 5
            leftMargin: 15
            rightMargin: 15
            cacheBuffer: 200
            reuseItems: true
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel => {
                const sideways = (wheel.modifiers & Qt.ShiftModifier) || wheel.angleDelta.x !== 0
                if (sideways) {
                    const delta = wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y
                    const minX = tiles.originX - tiles.leftMargin
                    const maxX = Math.max(minX, tiles.originX + tiles.contentWidth + tiles.rightMargin - tiles.width)
                    tiles.contentX = Math.max(minX, Math.min(maxX, tiles.contentX - delta))
                } else if (row.pageScroller) {
                    const maxY = Math.max(0, row.pageScroller.contentHeight - row.pageScroller.height)
                    row.pageScroller.contentY = Math.max(0, Math.min(maxY, row.pageScroller.contentY - wheel.angleDelta.y))
                }
            }
        }
    }
}
