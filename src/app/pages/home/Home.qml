import QtQuick
import Velmora

// The home screen: the first tab of the main frame. Its state lives in HomeState and in the
// app-wide holders, so the screen can be destroyed with its tab and made again.
Item {
    id: page
    objectName: "homePage"

    // Given by the main frame; not read.
    property string fromPage: ""

    HomeState {
        id: homeState
        Component.onCompleted: FirstFrame.after(page, () => homeState.start())
        onScrollToTop: scrollUp.restart()
    }

    Loader {
        objectName: "homeShimmer"
        anchors.fill: parent
        active: homeState.pageView === "shimmer"
        sourceComponent: HomeMobileShimmer {}
    }

    NoData {
        objectName: "homeNoData"
        anchors.centerIn: parent
        visible: homeState.pageView === "empty"
        titleKey: "no_data"
        subtitleKey: "no_video_show"
    }

    LoadFailed {
        objectName: "homeLoadFailed"
        anchors.fill: parent
        anchors.topMargin: Theme.appBarHeight
        visible: homeState.pageView === "failed"
        titleKey: "service_unreachable"
        onRetry: homeState.retry()
    }

    // Made before the page it floats over, so that Tab reaches its controls first.
    HomeAppBar {
        home: homeState
        // Once the banner has gone up behind it, rows pass under the bar.
        overRows: scroller.visible && scroller.contentY + height > rowsStart.y
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 1
    }

    Flickable {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        // The type bar floats in a strip of its own below the rows, never over a tile or its
        // caption.
        anchors.bottomMargin: typeBar.visible ? typeBar.height + 2 * typeBar.anchors.bottomMargin : 0
        clip: true
        visible: homeState.pageView === "page"
        contentWidth: width
        contentHeight: column.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        focus: true

        property real lastY: 0
        onContentYChanged: {
            const delta = contentY - lastY
            lastY = contentY
            if (contentY >= 0 && delta !== 0 && (dragging || flicking || moving))
                homeState.pageScrolled(delta > 0)
        }
        // The wheel over the page scrolls it, as a turn over a row or the banner does. Under the
        // content, so the rows and the banner keep sideways turns for themselves; a handler on
        // the Flickable itself would keep every turn from it.
        MouseArea {
            objectName: "homeWheel"
            z: -1
            width: column.width
            height: Math.max(column.height, scroller.height)
            acceptedButtons: Qt.NoButton
            onWheel: wheel => scroller.scrollBy(-wheel.angleDelta.y)
        }

        function scrollBy(dy) {
            const maxY = Math.max(0, contentHeight - height)
            contentY = Math.max(0, Math.min(maxY, contentY + dy))
            if (dy !== 0) homeState.pageScrolled(dy > 0)
            if (dy > 0) endWatch.viewerMoved()
        }
        // Rows that come near make their tiles one row a frame: a fast wheel brings several near
        // at once, and making all their tiles in one frame stalls the page being scrolled.
        property var rowsWaiting: []
        property int frameCount: 0  // frames the window began while the page was shown
        property int busyFrame: -1  // the frame that makes the tiles of the row let in last
        function admit(row) {
            if (rowsWaiting.indexOf(row) < 0) rowsWaiting.push(row)
            // Outside a frame, what is made now is drawn by the coming one.
            if (busyFrame < frameCount + 1) admitNext(frameCount + 1)
            else if (Window.window) Window.window.update()
        }
        function admitNext(frame) {
            while (rowsWaiting.length > 0) {
                const next = rowsWaiting.shift()
                // A row that went (or moved away again) while it waited is passed over.
                if (next && next.wantsTiles === true) {
                    busyFrame = frame
                    next.admitted = true
                    break
                }
            }
            if (rowsWaiting.length > 0 && Window.window) Window.window.update()
        }
        Connections {
            target: scroller.Window.window
            function onAfterAnimating() {
                scroller.frameCount += 1
                if (scroller.rowsWaiting.length === 0) return
                if (scroller.busyFrame < scroller.frameCount) scroller.admitNext(scroller.frameCount)
                else scroller.Window.window.update()
            }
        }

        // Brings a part of the page (a focused tile) fully into view.
        function reveal(item) {
            const top = item.mapToItem(column, 0, 0).y
            const bottom = top + item.height
            if (top - 60 < contentY) contentY = Math.max(0, top - 60)
            else if (bottom + 20 > contentY + height)
                contentY = Math.min(Math.max(0, contentHeight - height), bottom + 20 - height)
        }

        // The keyboard scrolls the page as on any desktop list.
        Keys.onPressed: event => {
            const step = event.key === Qt.Key_Down ? 60 : event.key === Qt.Key_Up ? -60
                       : event.key === Qt.Key_PageDown ? height * 0.9 : event.key === Qt.Key_PageUp ? -height * 0.9
                       : event.key === Qt.Key_End ? contentHeight : event.key === Qt.Key_Home ? -contentHeight : 0
            if (step === 0) return
            scrollBy(step)
            event.accepted = true
        }

        NumberAnimation {
            id: scrollUp
            target: scroller
            property: "contentY"
            to: 0
            duration: 100
            easing.type: Easing.Linear
        }

        Column {
            id: column
            width: scroller.width

            Loader {
                objectName: "bannerShimmer"
                active: homeState.bannerView === "shimmer"
                visible: active
                sourceComponent: ShimmerBannerMobile {}
            }
            HomeBanner {
                home: homeState
                pageScroller: scroller
                width: column.width
                visible: homeState.bannerView === "carousel" && homeState.bannerCount > 0
            }
            Item {
                width: column.width
                height: 60
                visible: homeState.bannerView === "blank"
            }
            ShowBannerAd {}

            Item {
                id: rowsStart
                width: column.width
                height: 15
            }

            Loader {
                objectName: "sectionShimmer"
                active: homeState.sectionShimmer
                visible: active
                sourceComponent: SectionShimmer {}
            }

            Repeater {
                objectName: "sectionRows"
                model: homeState.sectionShimmer ? null : SectionDataProvider.sectionList
                delegate: HomeSectionRow {
                    home: homeState
                    pageScroller: scroller
                    width: column.width
                }
            }

            NoData {
                objectName: "pageNoData"
                width: column.width
                visible: homeState.showEmptyPage || homeState.lonelyEmptySection
                titleKey: "no_data"
                subtitleKey: "no_video_show"
            }

            // Where the rows end: the placeholder of a page on its way and the room below do not
            // count for paging.
            Item {
                id: rowsEnd
                width: 1
                height: 1
            }

            Loader {
                objectName: "loadMoreShimmer"
                active: homeState.loadMore
                visible: active
                sourceComponent: ShimmerSectionPortraitListView {}
            }

            Item {
                width: column.width
                height: 20
            }
        }
    }

    // The next page of rows while their end is in sight, however it came into sight.
    ListEndWatch {
        id: endWatch
        flickable: scroller
        listEnd: rowsEnd.y
        active: homeState.pageView === "page" && !scrollUp.running
        loading: homeState.loadMore
        onEndInSight: homeState.endReached()
    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.topMargin: Theme.appBarHeight
        flickable: scroller
        visible: scroller.visible
        refreshing: homeState.refreshing
        onPulled: homeState.refresh()
    }

    // A reload that failed over the page it kept.
    LoadFailedBar {
        objectName: "homeReloadFailed"
        visible: homeState.reloadFailed
        anchors.top: parent.top
        anchors.topMargin: Theme.appBarHeight + 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 560)
        onRetry: homeState.retry()
    }

    HomeTypeBar {
        id: typeBar
        home: homeState
        visible: homeState.pageView === "page"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 15
    }
}
