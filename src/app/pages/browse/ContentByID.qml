import QtQuick
import Velmora

// The titles of one genre, language, channel or cast member; a cast member's photo and
// information above them.
Rectangle {
    id: page
    objectName: "contentByID"
    color: "black"

    property string title: ""
    property string layoutType: ""
    property int itemId: 0

    ContentByIDState {
        id: listState
        layoutType: page.layoutType
        itemId: page.itemId
        Component.onCompleted: FirstFrame.after(page, () => listState.start())
    }

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.title
        z: 1
    }

    Component {
        id: castHeader
        Column {
            objectName: "castHeader"
            width: grid.available
            visible: listState.castHeader
            height: visible ? implicitHeight + 15 : 0
            topPadding: 15
            spacing: 10

            RoundPicture {
                objectName: "castImage"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 90
                height: 90
                radius: 45
                person: true
                url: listState.castImage
            }
            ExpandableText {
                objectName: "castInfo"
                x: 15
                width: parent.width - 30
                text: listState.castInfo
            }
        }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: banner.top
        clip: true

        Flickable {
            objectName: "contentShimmer"
            anchors.fill: parent
            visible: listState.listView === "shimmer"
            contentHeight: shimmerColumn.height
            Column {
                id: shimmerColumn
                width: body.width
                Loader {
                    width: parent.width
                    active: listState.castHeader && listState.listView === "shimmer"
                    sourceComponent: castHeader
                }
                ShimmerResponsiveGrid2 {
                    width: body.width
                    count: 12
                }
            }
        }

        Column {
            anchors.fill: parent
            visible: listState.listView === "empty"
            Loader {
                width: parent.width
                active: listState.castHeader && listState.listView === "empty"
                sourceComponent: castHeader
            }
            NoData {
                objectName: "contentNoData"
                width: parent.width
                height: parent.height - y
                titleKey: listState.emptyTitle
                subtitleKey: listState.emptySubtitle
            }
        }

        LoadFailed {
            objectName: "contentLoadFailed"
            anchors.fill: parent
            visible: listState.listView === "failed"
            titleKey: "service_unreachable"
            onRetry: listState.retry()
        }

        BrowseGrid {
            id: grid
            objectName: "contentGrid"
            anchors.fill: parent
            anchors.rightMargin: -spacing
            visible: listState.listView === "grid"
            model: VideoByIDProvider.contentList
            onEndReached: listState.endReached()
            header: castHeader

            delegate: Item {
                id: cell
                required property int index
                required property var thumbnail
                width: grid.cellWidth
                height: grid.cellHeight

                MyNetworkImage {
                    objectName: "contentTile"
                    width: grid.tileWidth
                    height: grid.tileHeight
                    url: cell.thumbnail || ""
                }
                MouseArea {
                    width: grid.tileWidth
                    height: grid.tileHeight
                    cursorShape: Qt.PointingHandCursor
                    onClicked: listState.open(cell.index)
                }
            }

            footer: Item {
                width: grid.available
                height: listState.loadMore ? 175 + 6 : 0
                Row {
                    objectName: "contentLoadMore"
                    y: 3
                    spacing: 3
                    visible: listState.loadMore
                    Repeater {
                        model: 3
                        ShimmerWidget {
                            width: grid.tileWidth
                            height: 175
                            radius: 1
                            color: ShimmerUtils.tile
                        }
                    }
                }
            }
        }

        // A further page that failed, over the titles kept.
        LoadFailedBar {
            objectName: "contentReloadFailed"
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
