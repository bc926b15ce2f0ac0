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
        id: appBar
        home: homeState
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        z: 1
    }

    // Once the banner has gone up behind the bar, rows pass under it. Delayed: while the banner
    // comes in, the list's top moves up before the list is put back at its top, and the bar must
    // not start its fade for that moment.
    Binding {
        target: appBar
        property: "overRows"
        delayed: true
        value: scroller.visible && scroller.headerItem !== null
               && scroller.contentY + appBar.height > scroller.headerItem.y + scroller.headerItem.rowsTop
    }

    // The rows are a list: only the rows in sight and a screen's worth either side exist, made
    // ahead while the page is idle and handed on to the rows that come near as others leave. The
    // banner block stands in the list's header, so the page's top is the list's `originY`.
    ListView {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        // The type bar floats in a strip of its own below the rows, never over a tile or its
        // caption.
        // The bar's own condition, not its `visible`, which also falls while a page covers the
        // home: the list would be laid out again taller for nobody.
        anchors.bottomMargin: homeState.pageView === "page" ? typeBar.height + 2 * typeBar.anchors.bottomMargin : 0
        clip: true
        visible: homeState.pageView === "page"
        boundsBehavior: Flickable.DragOverBounds
        focus: true
        // The page scrolls by its own keys (below); the tiles move the focus among themselves.
        keyNavigationEnabled: false
        currentIndex: -1
        highlightFollowsCurrentItem: false
        cacheBuffer: Math.max(0, height)
        reuseItems: true
        model: homeState.sectionShimmer ? null : SectionDataProvider.sectionList

        readonly property real topY: originY
        readonly property real bottomY: Math.max(originY, originY + contentHeight - height)

        property real lastY: 0
        onContentYChanged: {
            const delta = contentY - lastY
            lastY = contentY
            keepTop = contentY <= originY + 0.5
            if (contentY >= originY && delta !== 0 && (dragging || flicking || moving))
                homeState.pageScrolled(delta > 0)
        }
        // The header grows upwards from the first row as the banner comes in (a home made with
        // its rows held gets them before its banner): a page at its top stays at its top.
        property bool keepTop: true
        onOriginYChanged: if (keepTop && !moving) contentY = originY
        // The wheel over the page scrolls it, as a turn over a row or the banner does. Under the
        // content, so the rows and the banner keep sideways turns for themselves; a handler on
        // the list itself would keep every turn from it.
        MouseArea {
            objectName: "homeWheel"
            // A list keeps the items declared in it out of its content.
            parent: scroller.contentItem
            z: -1
            y: scroller.originY
            width: scroller.width
            height: Math.max(scroller.contentHeight, scroller.height)
            acceptedButtons: Qt.NoButton
            onWheel: wheel => scroller.scrollBy(-wheel.angleDelta.y)
        }

        function scrollBy(dy) {
            contentY = Math.max(topY, Math.min(bottomY, contentY + dy))
            if (dy !== 0) homeState.pageScrolled(dy > 0)
            if (dy > 0) endWatch.viewerMoved()
        }

        // Brings a part of the page (a focused tile) fully into view.
        function reveal(item) {
            const top = item.mapToItem(contentItem, 0, 0).y
            const bottom = top + item.height
            if (top - 60 < contentY) contentY = Math.max(topY, top - 60)
            else if (bottom + 20 > contentY + height)
                contentY = Math.min(bottomY, bottom + 20 - height)
        }

        // The row of section `index`, made if it is not: the keyboard goes to rows out of reach.
        function rowAt(index) {
            if (index < 0 || index >= count) return null
            let item = itemAtIndex(index)
            if (!item) {
                positionViewAtIndex(index, ListView.Contain)
                item = itemAtIndex(index)
            }
            return item
        }

        // Tab follows the order of the items under the list, which is the order the list made
        // them in: rows made on the way up, or handed on from one section to another, would come
        // out of turn. Each row takes its place after the row before it.
        function putInOrder(row) {
            const items = contentItem.children
            let before = headerItem
            let beforeIndex = -1
            for (let i = 0; i < items.length; ++i) {
                const other = items[i]
                if (other === row || typeof other.focusTile !== "function" || !other.visible) continue
                if (other.index < row.index && other.index > beforeIndex) {
                    before = other
                    beforeIndex = other.index
                }
            }
            if (before) TabOrder.placeAfter(row, before)
            if (footerItem) {
                const all = contentItem.children
                const last = all[all.length - 1]
                if (last !== footerItem) TabOrder.placeAfter(footerItem, last)
            }
        }
        onHeaderItemChanged: if (headerItem && contentItem.children.length > 0) TabOrder.placeBefore(headerItem, contentItem.children[0])

        // Where the viewer left each section's row, so a row made again shows its tiles there.
        property var alongs: ({})
        function alongOf(key) { return alongs[key] || 0 }
        function keepAlong(key, along) { alongs[key] = along }

        // The keyboard scrolls the page as on any desktop list.
        Keys.onPressed: event => {
            const step = event.key === Qt.Key_Down ? 60 : event.key === Qt.Key_Up ? -60
                       : event.key === Qt.Key_PageDown ? height * 0.9 : event.key === Qt.Key_PageUp ? -height * 0.9
                       : event.key === Qt.Key_End ? bottomY - contentY : event.key === Qt.Key_Home ? topY - contentY : 0
            if (step === 0) return
            scrollBy(step)
            event.accepted = true
        }

        NumberAnimation {
            id: scrollUp
            target: scroller
            property: "contentY"
            to: scroller.topY
            duration: 100
            easing.type: Easing.Linear
            // Rows above made on the way may move the top a little: the page ends at its top.
            onFinished: scroller.positionViewAtBeginning()
        }

        header: Column {
            id: headerBlock
            width: scroller.width
            // A whole number of pixels: the list puts its first row and the page's top on whole
            // pixels, and a fraction would leave the top a part of a pixel off.
            height: Math.ceil(implicitHeight)
            // Where the rows begin, below the banner and its room.
            readonly property real rowsTop: rowsStart.y

            Loader {
                objectName: "bannerShimmer"
                active: homeState.bannerView === "shimmer"
                visible: active
                sourceComponent: ShimmerBannerMobile {}
            }
            HomeBanner {
                home: homeState
                pageScroller: scroller
                pageTop: headerBlock.y + y
                width: headerBlock.width
                visible: homeState.bannerView === "carousel" && homeState.bannerCount > 0
            }
            Item {
                width: headerBlock.width
                height: 60
                visible: homeState.bannerView === "blank"
            }
            ShowBannerAd {}

            Item {
                id: rowsStart
                width: headerBlock.width
                height: 15
            }

            Loader {
                objectName: "sectionShimmer"
                active: homeState.sectionShimmer
                visible: active
                sourceComponent: SectionShimmer {}
            }
        }

        delegate: HomeSectionRow {
            home: homeState
            pageScroller: scroller
            width: scroller.width
        }

        footer: Column {
            width: scroller.width
            // Where the rows end: the placeholder of a page on its way and the room below do not
            // count for paging.
            readonly property real rowsEnd: rowsEndMark.y

            NoData {
                objectName: "pageNoData"
                width: parent.width
                visible: homeState.showEmptyPage || homeState.lonelyEmptySection
                titleKey: "no_data"
                subtitleKey: "no_video_show"
            }
            Item {
                id: rowsEndMark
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
                width: parent.width
                height: 20
            }
        }
    }

    // The next page of rows while their end is in sight, however it came into sight.
    ListEndWatch {
        id: endWatch
        flickable: scroller
        listEnd: scroller.footerItem ? scroller.footerItem.y + scroller.footerItem.rowsEnd
                                     : scroller.originY + scroller.contentHeight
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
