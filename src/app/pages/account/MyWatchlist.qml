import QtQuick
import Velmora

// The watchlist page: the viewer's watchlist page by page. What each row shows and every tap's
// rule live in MyWatchlistState.
Item {
    id: page
    objectName: "myWatchlistPage"

    MyWatchlistState {
        id: watchState
        page: page
        Component.onCompleted: FirstFrame.after(page, () => watchState.start())
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.black
    }

    MyAppBarWithBack {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "watchlist"
        translate: true
    }

    Item {
        id: area
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: banner.top }

        Loader {
            objectName: "watchlistShimmer"
            anchors.fill: parent
            active: watchState.listView === "shimmer"
            sourceComponent: WatchlistShimmer {}
        }

        NoData {
            objectName: "watchlistEmpty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            visible: watchState.listView === "empty"
            titleKey: "browse_now_watch_later"
            subtitleKey: "watchlist_note"
        }

        LoadFailedRetry {
            objectName: "watchlistFailed"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            visible: watchState.listView === "failed"
            onRetry: watchState.retry()
        }

        ListView {
            id: list
            objectName: "watchlistList"
            anchors.fill: parent
            anchors.margins: 12
            visible: watchState.listView === "list"
            model: watchState.items
            spacing: 8
            cacheBuffer: 400
            reuseItems: true
            boundsBehavior: Flickable.DragOverBounds
            focus: true
            Keys.onPressed: event => {
                if (event.key === Qt.Key_F5) { watchState.refresh(); event.accepted = true }
            }
            onContentYChanged: if (contentHeight > height && atYEnd) watchState.endReached()
            onCountChanged: if (count > 0 && contentHeight <= height) watchState.endReached()
            delegate: WatchlistRow {
                width: list.width
                listState: watchState
            }
            footer: Item {
                width: list.width
                height: watchState.loadMore ? 56 : 0
                PageLoaderWithStroke {
                    objectName: "watchlistMore"
                    anchors.centerIn: parent
                    visible: watchState.loadMore
                }
            }
        }

        PullToRefresh {
            anchors.top: parent.top
            flickable: list
            visible: list.visible
            refreshing: watchState.refreshing
            onPulled: watchState.refresh()
        }

        // A load that failed, over the titles kept.
        LoadFailedBar {
            objectName: "watchlistReloadFailed"
            visible: watchState.loadFailed && watchState.listView === "list"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 24, 560)
            onRetry: watchState.retry()
        }
    }

    ShowBannerAd {
        id: banner
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    }
}
