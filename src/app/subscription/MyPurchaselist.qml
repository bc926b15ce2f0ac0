import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The titles the viewer has rented: a poster grid; each poster's information button opens a
// sheet with the rental's end, the details and sharing.
FocusScope {
    id: page
    objectName: "myPurchaselist"

    property string pageType: "purchase"

    MyPurchaselistState {
        id: listState
        objectName: "myPurchaselistState"
        Component.onCompleted: start()
    }

    Rectangle { anchors.fill: parent; color: "black" }

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "purchases"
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
            objectName: "purchaseShimmer"
            anchors.fill: parent
            anchors.margins: 8
            visible: listState.listView === "shimmer"
            contentHeight: shimmer.height
            ShimmerResponsiveGrid2 {
                id: shimmer
                width: parent.width
                count: parent.visible ? 12 : 0
                leastCellWidth: 125
                cellHeight: 175
            }
        }

        NoData {
            objectName: "purchaseEmpty"
            anchors.fill: parent
            visible: listState.listView === "empty"
            titleKey: "rent_and_buy_your_favorites"
            subtitleKey: "no_purchases_note"
        }

        LoadFailed {
            objectName: "purchaseLoadFailed"
            anchors.fill: parent
            visible: listState.listView === "failed"
            titleKey: "service_unreachable"
            onRetry: listState.retry()
        }

        BrowseGrid {
            id: grid
            objectName: "purchaseGrid"
            anchors.fill: parent
            anchors.margins: 8
            anchors.rightMargin: 8 - spacing
            visible: listState.listView === "grid"
            model: PurchaselistProvider.rentList
            minWidth: 125
            minPerRow: 3
            maxPerRow: 15
            spacing: 3
            tileHeight: 175
            onEndReached: listState.endReached()

            delegate: Item {
                id: cell
                required property int index
                required property var record
                width: grid.cellWidth
                height: grid.cellHeight

                Item {
                    objectName: "purchaseTile"
                    width: grid.tileWidth
                    height: grid.tileHeight
                    MyNetworkImage {
                        anchors.fill: parent
                        url: cell.record.thumbnail || ""
                        fit: "cover"
                    }
                    // Darkens the lower half towards the information button.
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0.5; color: "transparent" }
                            GradientStop { position: 0.667; color: Qt.rgba(0, 0, 0, 0.1) }
                            GradientStop { position: 0.75; color: Qt.rgba(0, 0, 0, 0.5) }
                            GradientStop { position: 0.833; color: Qt.rgba(0, 0, 0, 0.9) }
                            GradientStop { position: 1.0; color: "black" }
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: "white"
                        opacity: tap.pressed ? 0.15 : tap.containsMouse ? 0.06 : 0
                        visible: opacity > 0
                    }
                    MouseArea {
                        id: tap
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: listState.open(cell.index)
                    }
                    Item {
                        objectName: "purchaseInfo"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 3
                        width: 45
                        height: 45
                        MyImage {
                            anchors.centerIn: parent
                            width: 23
                            height: 23
                            name: "ic_info.png"
                            color: "white"
                            fit: "contain"
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: listState.openMore(cell.index)
                        }
                    }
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
            objectName: "purchaseReloadFailed"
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
