import QtQuick
import Velmora

// "Customer also watch": the titles the backend relates to the open one, in a row with hover
// arrows and a view-all button. A tap on a title replaces the open detail page with its own.
Column {
    id: root
    objectName: "relatedVideoShow"

    required property DetailPageState pageState
    // The page's vertical scroll view: a plain wheel over the row scrolls the page.
    property Flickable pageFlickable

    readonly property var relatedList: pageState.related

    visible: relatedList.length > 0
    spacing: 0

    // Scrolls the page so that `item` (a title the keyboard reached) is wholly in view.
    function revealInPage(item) {
        const f = root.pageFlickable
        if (!f) return
        const top = item.mapToItem(f.contentItem, 0, 0).y
        const bottom = top + item.height
        const maxY = Math.max(f.originY, f.originY + f.contentHeight - f.height)
        if (top < f.contentY) f.contentY = Math.max(f.originY, top - 20)
        else if (bottom > f.contentY + f.height) f.contentY = Math.min(maxY, bottom + 20 - f.height)
    }

    Item { width: 1; height: 25 }

    Item {
        width: parent.width
        height: 30
        MyText {
            anchors.left: parent.left
            anchors.right: viewAll.left
            anchors.verticalCenter: parent.verticalCenter
            text: "customer_also_watch"
            multilanguage: true
            fontsize: 17
            fontweight: Font.DemiBold
            maxline: 1
            overflow: Text.ElideRight
        }
        IconButton {
            id: viewAll
            objectName: "relatedViewAll"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "ic_viewall.png"
            iconSize: 25
            padding: 2
            onClicked: root.pageState.openViewAll()
        }
    }

    Rectangle {
        width: parent.width
        height: 0.5
        color: Theme.grey
        opacity: 0.6
    }
    Item { width: 1; height: 8 }

    LeftRightScrollOnHover {
        width: parent.width
        height: 180
        arrowHeight: 180
        itemWidth: 125
        itemGap: 5
        itemCount: row.count
        scrollController: row
        // Tab stops on a title, not on the row around them.
        activeFocusOnTab: false

        ListView {
            id: row
            objectName: "relatedRow"
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 5
            boundsBehavior: Flickable.StopAtBounds
            // Titles scrolled past either end stay inside the row: beside it are the page's
            // margin and the comments button's column.
            clip: true
            model: root.relatedList
            reuseItems: true
            cacheBuffer: 250
            // The tile the keyboard last stood on: Tab stops there once, the arrows move along.
            property int keyTile: 0
            // The row moves the focus itself: the view's own keys would move a current item that
            // is not the focused title.
            keyNavigationEnabled: false

            function focusTile(index) {
                if (index < 0 || index >= count) return false
                positionViewAtIndex(index, ListView.Contain)
                const next = itemAtIndex(index)
                if (!next) return false
                next.forceActiveFocus(Qt.TabFocusReason)
                return true
            }

            delegate: Item {
                id: tile
                required property int index
                required property var modelData

                objectName: "relatedItem" + index
                width: 125
                height: 180

                activeFocusOnTab: tile.index === Math.min(row.keyTile, row.count - 1)
                onActiveFocusChanged: if (activeFocus) {
                    row.keyTile = tile.index
                    row.positionViewAtIndex(tile.index, ListView.Contain)
                    root.revealInPage(tile)
                }
                Keys.onReturnPressed: root.pageState.openRelated(tile.index)
                Keys.onEnterPressed: root.pageState.openRelated(tile.index)
                Keys.onSpacePressed: root.pageState.openRelated(tile.index)
                Keys.onLeftPressed: event => event.accepted = row.focusTile(tile.index + (LayoutMirroring.enabled ? 1 : -1))
                Keys.onRightPressed: event => event.accepted = row.focusTile(tile.index + (LayoutMirroring.enabled ? -1 : 1))

                DetailRoundedClip {
                    anchors.fill: parent
                    radius: 6

                    MyNetworkImage {
                        anchors.fill: parent
                        url: tile.modelData.thumbnail
                        fit: "cover"
                    }
                    Rectangle {
                        visible: tile.modelData.isTitle
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 60
                        color: "black"
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: "transparent" }
                            GradientStop { position: 0.1; color: Qt.rgba(0, 0, 0, 0.1) }
                            GradientStop { position: 1.0; color: "black" }
                        }
                    }
                    MyText {
                        objectName: "relatedName"
                        visible: tile.modelData.isTitle
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 6
                        text: tile.modelData.name
                        fontsize: 13
                        maxline: 1
                        overflow: Text.ElideRight
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "white"
                        opacity: tap.containsMouse ? 0.08 : 0
                    }
                }
                MouseArea {
                    id: tap
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.pageState.openRelated(tile.index)
                }
                // Inside the tile: the row clips what lies beyond it.
                FocusMark {
                    outset: 0
                    radius: 6
                }
            }
        }

        // Shift and the wheel move the row; the wheel alone moves the page.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: wheel => {
                const delta = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x
                if (wheel.modifiers & Qt.ShiftModifier || wheel.angleDelta.y === 0) {
                    const last = Math.max(0, row.contentWidth - row.width)
                    row.contentX = Math.max(row.originX, Math.min(row.originX + last, row.contentX - delta))
                } else if (root.pageFlickable) {
                    const f = root.pageFlickable
                    const last = Math.max(0, f.contentHeight - f.height)
                    f.contentY = Math.max(f.originY, Math.min(f.originY + last, f.contentY - delta))
                }
                wheel.accepted = true
            }
        }
    }
}
