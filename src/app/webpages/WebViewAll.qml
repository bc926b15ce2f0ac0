import QtQuick
import Velmora

// The titles related to one title, or the viewer's continue-watching list, in the browser
// layout: a heading and a poster grid, page by page inside the page frame.
WebComman {
    id: page

    // A localisation key: "customer_also_watch" or "continuewatching" choose the list.
    property string title: ""
    property int itemId: 0
    property int subVideoType: 0
    property int videoType: 0
    property int typeId: 0

    reqData: ({ itemid: itemId, videotype: videoType, subvideotype: subVideoType, typeid: typeId })
    pager: listState

    WebViewAllState {
        id: listState
        objectName: "webViewAllState"
        title: page.title
        videoId: page.itemId
        subVideoType: page.subVideoType
        videoType: page.videoType
        typeId: page.typeId
        Component.onCompleted: FirstFrame.after(page, () => listState.startWeb())
    }
    readonly property bool continueList: page.title === "continuewatching"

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
                text: page.title
                multilanguage: true
                fontsize: 20
                fontweight: Font.Bold
                textalign: Text.AlignHCenter
                maxline: 1
                overflow: Text.ElideRight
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
        NoData {
            objectName: "listNoData"
            width: parent.width
            height: visible ? 400 : 0
            visible: listState.listView === "empty"
            titleKey: page.continueList ? "no_video_show" : "no_data"
            subtitleKey: page.continueList ? "no_data" : "no_video_show"
        }
        WebPosterGrid {
            id: grid
            objectName: "listGrid"
            width: parent.width
            visible: listState.listView === "grid"
            model: !visible ? null : page.continueList ? ViewAllProvider.continueWatchingList : ViewAllProvider.relatedList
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
                    radius: 4
                    url: cell.record.thumbnail || ""
                    fit: "cover"
                }
                WebTileHover {
                    radius: tile.radius
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: listState.openItem(cell.index)
                }
            }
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
