import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The full list behind a view-all entry: related titles as posters, or the viewer's continue
// watching as landscape tiles with their progress and a play row.
Rectangle {
    id: page
    objectName: "viewAll"
    color: "black"

    property string title: ""
    property int videoId: 0
    property int subVideoType: 0
    property int videoType: 0
    property int typeId: 0

    ViewAllState {
        id: listState
        title: page.title
        videoId: page.videoId
        subVideoType: page.subVideoType
        videoType: page.videoType
        typeId: page.typeId
        Component.onCompleted: FirstFrame.after(page, () => listState.start())
    }

    readonly property bool continueList: listState.listKind === "continue"
    readonly property real side: 16
    readonly property bool shaders: GraphicsInfo.api !== GraphicsInfo.Software

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.title
        translate: true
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
            objectName: "viewAllShimmer"
            anchors.fill: parent
            visible: listState.listView === "shimmer"
            contentHeight: shimmer.height
            ShimmerResponsiveGrid2 {
                id: shimmer
                width: body.width
                count: 12
            }
        }

        NoData {
            objectName: "viewAllNoData"
            anchors.fill: parent
            visible: listState.listView === "empty"
            titleKey: "no_data"
            subtitleKey: "no_video_show"
        }

        LoadFailed {
            objectName: "viewAllLoadFailed"
            anchors.fill: parent
            visible: listState.listView === "failed"
            titleKey: "service_unreachable"
            onRetry: listState.retry()
        }

        BrowseGrid {
            id: grid
            objectName: "viewAllGrid"
            anchors.fill: parent
            // In from the window's edges; each cell keeps its gap at its end edge.
            anchors.leftMargin: page.side
            anchors.rightMargin: page.side - spacing
            visible: listState.listView === "grid"
            model: page.continueList ? ViewAllProvider.continueWatchingList : ViewAllProvider.relatedList
            minWidth: page.continueList ? 195 : 125
            minPerRow: page.continueList ? 2 : 3
            tileHeight: page.continueList ? 195 / 1.91 : 175
            loadingMore: listState.loadMore
            onEndReached: listState.endReached()

            delegate: Item {
                id: cell
                required property int index
                required property var record
                width: grid.cellWidth
                height: grid.cellHeight

                DetailRoundedClip {
                    id: tileBox
                    objectName: "viewAllTile"
                    // The tile at the cell's start edge: the gap after it is on the reading side.
                    x: LayoutMirroring.enabled ? cell.width - width : 0
                    width: grid.tileWidth
                    height: grid.tileHeight
                    radius: page.continueList && page.shaders ? 6 : 0

                    MyNetworkImage {
                        anchors.fill: parent
                        url: (page.continueList ? cell.record.landscape : cell.record.thumbnail) || ""
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: listState.open(cell.index)
                    }

                    // Continue watching: a shade, the play row and how far the viewer got.
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: parent.height / 2
                        visible: page.continueList
                        color: "black"
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: "transparent" }
                            GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.1) }
                            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.5) }
                            GradientStop { position: 0.8; color: Qt.rgba(0, 0, 0, 0.9) }
                            GradientStop { position: 1.0; color: "black" }
                        }
                    }
                    Row {
                        id: playRow
                        objectName: "viewAllPlay"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: progress.top
                        anchors.margins: 8
                        spacing: 10
                        visible: page.continueList
                        MyImage {
                            width: 20
                            height: 20
                            name: "play.png"
                            fit: "contain"
                        }
                        MyText {
                            objectName: "viewAllPlayTitle"
                            width: playRow.width - 30
                            anchors.verticalCenter: parent.verticalCenter
                            visible: cell.record.isTitle !== 0
                            text: cell.record.name || ""
                            fontsize: 12
                            maxline: 1
                            overflow: Text.ElideRight
                            isShadowText: true
                        }
                    }
                    MouseArea {
                        anchors.fill: playRow
                        anchors.margins: -8
                        visible: page.continueList
                        cursorShape: Qt.PointingHandCursor
                        onClicked: listState.play(cell.index)
                    }
                    Rectangle {
                        id: progress
                        objectName: "viewAllProgress"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 4
                        visible: page.continueList
                        color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
                        Rectangle {
                            height: parent.height
                            anchors.left: parent.left  // the start edge: right to left it fills from the right
                            width: parent.width * (page.continueList ? listState.progressOf(cell.index) : 0)
                            color: Theme.accent
                        }
                    }
                }
                CornerMask {
                    anchors.fill: tileBox
                    visible: page.continueList && !page.shaders
                    radius: 6
                }
            }

            footer: Item {
                width: grid.available
                height: listState.loadMore ? 80 : 0
                BusyIndicator {
                    objectName: "viewAllLoadMore"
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

        // A load that failed, over the titles kept.
        LoadFailedBar {
            objectName: "viewAllReloadFailed"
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
