import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The store of titles for rent: a poster grid per tab, the tab strip floating over its bottom.
Rectangle {
    id: page
    objectName: "rentStore"
    color: "black"

    // Opened by its address in the browser layout, on its own rather than as a tab of the main
    // frame: its bar then has the layout's menu and the way back.
    property bool addressPage: false

    RentStoreState {
        id: storeState
        objectName: "rentStoreState"
        Component.onCompleted: FirstFrame.after(page, () => storeState.start())
        onScrollToTop: scrollBack.restart()
    }

    NumberAnimation {
        id: scrollBack
        target: grid
        property: "contentY"
        to: grid.originY
        duration: 100
    }

    MyAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        titleKey: "stor"
        z: 1

        Loader {
            objectName: "rentStoreNav"
            active: page.addressPage
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: WebNavControls {
                navState: WebCommanState {
                    id: navState
                    pageType: "store"
                    Component.onCompleted: FirstFrame.after(page, () => navState.refresh())
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        // Placeholders and the empty block sit in a list of their own, so a pull still refreshes.
        Flickable {
            id: waiting
            objectName: "rentStoreWaiting"
            anchors.fill: parent
            anchors.margins: 8
            visible: storeState.listView !== "grid"
            contentWidth: width
            contentHeight: Math.max(height + 1, storeState.listView === "shimmer" ? shimmer.height + 65 : height)
            boundsBehavior: Flickable.DragOverBounds
            ShimmerResponsiveGrid2 {
                id: shimmer
                objectName: "rentStoreShimmer"
                width: waiting.width
                visible: storeState.listView === "shimmer"
                count: visible ? 12 : 0
                leastCellWidth: 125
                cellHeight: 175
            }
            NoData {
                objectName: "rentStoreEmpty"
                width: waiting.width
                height: waiting.height
                visible: storeState.listView === "empty"
            }
            LoadFailedRetry {
                objectName: "rentStoreLoadFailed"
                width: Math.min(waiting.width - 40, 560)
                x: (waiting.width - width) / 2
                y: Math.max(20, (waiting.height - implicitHeight) / 2)
                visible: storeState.listView === "failed"
                titleKey: "service_unreachable"
                onRetry: storeState.retry()
            }
        }

        BrowseGrid {
            id: grid
            objectName: "rentStoreGrid"
            anchors.fill: parent
            anchors.margins: 8
            anchors.rightMargin: 8 - spacing
            visible: storeState.listView === "grid"
            model: RentStoreProvider.rentDataList
            minWidth: 125
            minPerRow: 3
            maxPerRow: 8
            spacing: 3
            tileHeight: 175
            onEndReached: storeState.endReached()

            delegate: Item {
                id: cell
                required property int index
                required property var record
                width: grid.cellWidth
                height: grid.cellHeight

                Item {
                    objectName: "rentStoreTile"
                    width: grid.tileWidth
                    height: grid.tileHeight
                    MyNetworkImage {
                        anchors.fill: parent
                        url: cell.record.thumbnail || ""
                        fit: "cover"
                    }
                    RentPriceTag {
                        objectName: "rentStorePrice"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        text: storeState.priceTag(cell.record.price)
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
                        onClicked: storeState.open(cell.index)
                    }
                }
            }

            // The progress row while a further page loads, then room to scroll the last row
            // clear of the tab strip.
            footer: Item {
                width: grid.available
                height: (storeState.loadMore ? 80 : 0) + 65
                BusyIndicator {
                    objectName: "rentStoreLoadMore"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 20
                    width: 40
                    height: 40
                    visible: storeState.loadMore
                    running: visible
                    palette.dark: Theme.accent
                }
            }
        }

        PullToRefresh {
            anchors.top: parent.top
            flickable: grid.visible ? grid : waiting
            refreshing: storeState.refreshing
            onPulled: storeState.refresh()
        }

        // A load that failed, over the titles kept and clear of the tab strip.
        LoadFailedBar {
            objectName: "rentStoreReloadFailed"
            visible: storeState.loadFailed && storeState.listView === "grid"
            anchors.bottom: strip.top
            anchors.bottomMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, 560)
            z: 1
            onRetry: storeState.retry()
        }

        // The tab strip, floating over the bottom centre of the grid.
        Item {
            id: strip
            objectName: "rentStoreTabs"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: Math.min(parent.width, bar.width + 80)
            height: 65
            visible: storeState.tabs.length > 0

            Rectangle {
                id: bar
                anchors.centerIn: parent
                // Sized from the chips themselves: a list view's content width follows its own
                // width right to left, which made a binding loop and cut the last chip.
                width: Math.min(chipRow.implicitWidth + 20, page.width - 80)
                height: Math.max(45, 65 - 16)
                radius: 38
                color: "#FF2A2A2A"

                Flickable {
                    id: chips
                    objectName: "rentStoreChipList"
                    anchors.fill: parent
                    anchors.margins: 10
                    contentWidth: chipRow.implicitWidth
                    contentHeight: height
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    // Brings the chip at `i` wholly into view.
                    function reveal(i) {
                        const item = chipRepeater.itemAt(i)
                        if (!item) return
                        const left = item.x, right = item.x + item.width
                        if (left < contentX) contentX = left
                        else if (right > contentX + width) contentX = right - width
                    }
                    Connections {
                        target: storeState
                        function onChanged() { chips.reveal(storeState.selectedIndex) }
                    }

                    Row {
                        id: chipRow
                        height: chips.height
                        spacing: 15
                        // Right to left the first chip is at the right end, where the strip starts.
                        onImplicitWidthChanged: if (LayoutMirroring.enabled)
                            chips.contentX = Math.max(0, implicitWidth - chips.width)

                        Repeater {
                            id: chipRepeater
                            model: storeState.tabs
                            delegate: Row {
                                id: tabItem
                                required property var modelData
                                required property int index
                                height: chips.height
                                spacing: 15
                                Rectangle {
                                    visible: tabItem.index > 0
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 1.5
                                    height: chips.height * 0.6
                                    color: "#FF555555"
                                }
                                Rectangle {
                                    id: chip
                                    objectName: "rentStoreChip_" + tabItem.index
                                    readonly property bool selected: tabItem.index === storeState.selectedIndex
                                    height: chips.height
                                    width: Math.min(label.implicitWidth, 160) + 24
                                    radius: height / 2
                                    color: selected ? "white" : chipMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                                    MyText {
                                        id: label
                                        anchors.centerIn: parent
                                        width: Math.min(implicitWidth, 160)
                                        text: tabItem.modelData.name
                                        color: chip.selected ? "black" : "white"
                                        fontweight: Font.DemiBold
                                        fontsize: 14
                                        maxline: 1
                                        overflow: Text.ElideRight
                                        textalign: Text.AlignHCenter
                                    }
                                    MouseArea {
                                        id: chipMouse
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: storeState.chooseTab(tabItem.index)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
