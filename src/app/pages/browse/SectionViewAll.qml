import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The full list of one home section, in the grid its items call for.
Rectangle {
    id: page
    objectName: "sectionViewAll"
    color: "black"

    property int sectionId: 0
    property int videoType: 0
    property string title: ""
    property string screenLayout: ""

    SectionViewAllState {
        id: listState
        sectionId: page.sectionId
        videoType: page.videoType
        screenLayout: page.screenLayout
        Component.onCompleted: FirstFrame.after(page, () => listState.start())
    }

    readonly property var geo: listState.kind === "channels" ? Dimens.channelTiles(listState.grid, Responsive.windowWidth)
                                                              : listState.grid

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.title
        z: 1
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: banner.top
        clip: true

        Flickable {
            objectName: "sectionShimmer"
            anchors.fill: parent
            visible: listState.listView === "shimmer"
            contentHeight: shimmer.height
            ShimmerResponsiveGrid2 {
                id: shimmer
                width: body.width
                count: visible ? page.geo.shimmerCount : 0
                leastCellWidth: page.geo.shimmerWidth
                cellHeight: page.geo.shimmerHeight
            }
        }

        NoData {
            objectName: "sectionNoData"
            anchors.fill: parent
            visible: listState.listView === "empty"
            titleKey: page.geo.emptyTitle
            subtitleKey: page.geo.emptySubtitle
        }

        LoadFailed {
            objectName: "sectionLoadFailed"
            anchors.fill: parent
            visible: listState.listView === "failed"
            titleKey: "service_unreachable"
            onRetry: listState.retry()
        }

        BrowseGrid {
            id: grid
            objectName: "sectionGrid"
            anchors.fill: parent
            anchors.rightMargin: -spacing
            visible: listState.listView === "grid"
            model: SectionViewAllProvider.sectionDetailsList
            minWidth: page.geo.minWidth
            minPerRow: page.geo.minPerRow
            maxPerRow: page.geo.maxPerRow
            spacing: page.geo.spacing
            tileHeight: page.geo.tileHeight
            loadingMore: listState.loadMore
            onEndReached: listState.endReached()

            delegate: Item {
                id: cell
                required property int index
                required property var record
                width: grid.cellWidth
                height: grid.cellHeight

                // The tile at the cell's start edge: the gap after it is on the reading side.
                readonly property real start: LayoutMirroring.enabled ? width - grid.tileWidth : 0
                // Round pictures keep their circle in the middle of a wider cell.
                RoundPicture {
                    id: tile
                    objectName: "sectionTile"
                    x: cell.start + (page.geo.round ? (grid.tileWidth - width) / 2 : 0)
                    width: page.geo.round ? Math.min(grid.tileWidth, grid.tileHeight) : grid.tileWidth
                    height: grid.tileHeight
                    radius: page.geo.round ? width / 2 : page.geo.radius > 1 ? page.geo.radius : 0
                    url: cell.record[page.geo.picture] || ""
                    fit: page.geo.fit
                }
                MouseArea {
                    x: tile.x
                    width: tile.width
                    height: tile.height
                    cursorShape: Qt.PointingHandCursor
                    onClicked: listState.open(cell.index)
                }
            }

            footer: Item {
                width: grid.available
                height: listState.loadMore ? 80 : 0
                BusyIndicator {
                    objectName: "sectionLoadMore"
                    anchors.centerIn: parent
                    visible: listState.loadMore
                    running: visible
                    palette.dark: Theme.accent
                }
            }
        }

        PullToRefresh {
            anchors.top: parent.top
            flickable: grid
            visible: grid.visible
            refreshing: listState.refreshing
            onPulled: listState.refresh()
        }

        // A load that failed, over the items kept.
        LoadFailedBar {
            objectName: "sectionReloadFailed"
            visible: listState.loadFailed && listState.listView === "grid"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, 560)
            onRetry: listState.retry()
        }
    }

    ShowBannerAd {
        id: banner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
