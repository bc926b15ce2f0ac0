import QtQuick
import Velmora

// All items of one home section in the browser layout: titles, or genres, languages or
// channels, page by page inside the page frame.
WebComman {
    id: page

    property int sectionId: 0
    property int videoType: 0
    property string title: ""
    property string screenLayout: ""

    pageType: "sections"
    reqData: String(sectionId)
    pager: listState

    WebSectionViewAllState {
        id: listState
        objectName: "webSectionViewAllState"
        sectionId: page.sectionId
        videoType: page.videoType
        screenLayout: page.screenLayout
        Component.onCompleted: FirstFrame.after(page, () => {
            listState.start()
            if (page.title === "") listState.askForTitle()
        })
    }
    readonly property var geo: listState.webGrid

    Column {
        width: parent.width
        Item { width: 1; height: 75 }
        // The heading, 5 above and 10 below, 35 in from each side.
        Item {
            width: parent.width
            height: heading.height + 15
            visible: listState.listView === "grid"
            MyText {
                id: heading
                objectName: "listTitle"
                x: 35
                y: 5
                width: parent.width - 70
                text: page.title !== "" ? page.title : listState.heldTitle
                color: Theme.accent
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
            sourceComponent: page.geo.shimmerGrid === 1 ? posterShimmer : boxShimmer
        }
        NoData {
            objectName: "listNoData"
            width: parent.width
            height: visible ? 400 : 0
            visible: listState.listView === "empty"
            titleKey: page.geo.emptyTitle
            subtitleKey: page.geo.emptySubtitle
        }
        WebPosterGrid {
            id: grid
            objectName: "listGrid"
            width: parent.width
            visible: listState.listView === "grid"
            model: visible ? SectionViewAllProvider.sectionDetailsList : null
            minWidth: page.geo.minWidth
            minPerRow: page.geo.minPerRow
            maxPerRow: page.geo.maxPerRow
            spacing: page.geo.spacing
            tileHeight: page.geo.tileHeight
            delegate: Item {
                id: cell
                required property int index
                required property var record
                width: grid.tileWidth
                height: grid.tileHeight
                RoundPicture {
                    id: tile
                    objectName: "listTile"
                    x: page.geo.round ? (cell.width - width) / 2 : (page.geo.round ? 0 : 2)
                    y: page.geo.round ? 0 : 2
                    width: page.geo.round ? Math.min(cell.width, cell.height) : cell.width - 4
                    height: page.geo.round ? width : cell.height - 4
                    radius: page.geo.round ? width / 2 : 4
                    url: cell.record[page.geo.picture] || ""
                    fit: page.geo.fit
                }
                WebTileHover {
                    radius: tile.radius
                    anchors.fill: tile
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

    Component {
        id: posterShimmer
        ShimmerResponsiveGrid { count: page.geo.shimmerCount; leastPerRow: 2; cellHeight: 175; leastCellWidth: 125 }
    }
    Component {
        id: boxShimmer
        ShimmerResponsiveGrid2 { count: page.geo.shimmerCount; cellHeight: page.geo.shimmerHeight; leastCellWidth: page.geo.shimmerWidth }
    }
}
