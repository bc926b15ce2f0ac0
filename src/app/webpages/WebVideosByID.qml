import QtQuick
import Velmora

// The titles of one genre, language, channel or cast member in the browser layout: a heading,
// a cast member's photo and information, and a poster grid, page by page inside the page frame.
WebComman {
    id: page

    property string title: ""
    property string layoutType: ""
    property int itemId: 0

    reqData: ""
    pager: listState

    WebVideosByIDState {
        id: listState
        objectName: "webVideosByIDState"
        pageType: page.pageType
        layoutType: page.layoutType
        itemId: page.itemId
        Component.onCompleted: FirstFrame.after(page, () => {
            listState.start()
            if (page.title === "") listState.askForTitle()
        })
    }

    Column {
        width: parent.width
        Item { width: 1; height: 75 }
        // The heading, 5 above and 10 below, 35 in from each side.
        Item {
            width: parent.width
            height: heading.height + 15
            MyText {
                id: heading
                objectName: "listTitle"
                x: 35
                y: 5
                width: parent.width - 70
                text: page.title !== "" ? page.title : listState.heldTitle
                fontsize: 20
                fontweight: Font.Bold
                textalign: Text.AlignHCenter
                maxline: 1
                overflow: Text.ElideRight
            }
        }
        Column {
            objectName: "castHeader"
            x: 20
            width: parent.width - 40
            visible: listState.castHeader
            topPadding: 20
            bottomPadding: 20
            spacing: 10
            RoundPicture {
                objectName: "castImage"
                width: 90
                height: 90
                radius: 45
                person: true
                url: listState.castImage
            }
            ExpandableText {
                objectName: "castInfo"
                width: parent.width
                text: listState.castInfo
                color: Theme.grey
            }
        }
        Loader {
            objectName: "listShimmer"
            width: parent.width
            active: listState.listView === "shimmer"
            // An unloaded Loader keeps the height of what it held.
            visible: active
            sourceComponent: ShimmerResponsiveGrid { count: 20; leastPerRow: 2; cellHeight: 175; leastCellWidth: 125 }
        }
        WebPosterGrid {
            id: grid
            objectName: "listGrid"
            width: parent.width
            visible: listState.listView === "grid"
            model: visible ? VideoByIDProvider.contentList : null
            delegate: Item {
                id: cell
                required property int index
                required property var record
                width: grid.tileWidth
                height: grid.tileHeight
                RoundPicture {
                    id: tile
                    objectName: "listTile"
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: 4
                    url: cell.record.thumbnail || ""
                    fit: "cover"
                }
                WebTileHover {
                    radius: tile.radius
                    anchors.fill: tile
                    cursorShape: Qt.PointingHandCursor
                    onClicked: listState.openItem(cell.index)
                }
            }
        }
        NoData {
            objectName: "listNoData"
            width: parent.width
            height: visible ? 400 : 0
            visible: listState.listView === "empty"
            titleKey: listState.emptyTitle
            subtitleKey: listState.emptySubtitle
        }
        Loader {
            objectName: "listLoadMore"
            width: parent.width
            active: listState.loadMore
            visible: active
            sourceComponent: ShimmerResponsiveGrid { count: 10; leastPerRow: 2; cellHeight: 175; leastCellWidth: 125 }
        }
    }
}
