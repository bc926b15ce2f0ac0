import QtQuick

// Watches a scrolled list for its end coming into sight, whatever brought it there: the viewer's
// scroll, a page coming in that does not fill the window, the window growing. It looks only once
// the frame's layout is done (a list that is still being laid out looks shorter than it is) and
// never while `active` is false (a scroll animation, a first page still on its way).
//
// A change of the list alone asks again only when the list's end moved since the last ask: a
// page that failed takes its placeholder away and leaves the end where it was, which must not
// ask for the same page over and over. A scroll, or the viewer turning the wheel at the end
// (`viewerMoved()`), always asks.
//
//   ListEndWatch { flickable: grid; onEndInSight: pageState.endReached() }
Item {
    id: watch

    property Flickable flickable: null
    // Where the list ends, in the flickable's content: its footer and trailing room are not
    // needed in sight.
    property real listEnd: flickable ? flickable.originY + flickable.contentHeight : 0
    property bool active: true
    // A further page is on its way: nothing is asked, and its placeholder is no end of the list.
    property bool loading: false
    signal endInSight()

    // The viewer scrolled (wheel, keys, a drag at the end) even if the list could not move.
    function viewerMoved() {
        byViewer = true
        look()
    }
    function look() {
        pending = true
        if (Window.window) Window.window.update()
    }

    property bool pending: false
    property bool byViewer: false
    property real askedAt: -1

    visible: false
    width: 0
    height: 0

    onListEndChanged: look()
    onActiveChanged: if (active) look()
    onLoadingChanged: if (!loading) look()
    onFlickableChanged: look()
    Component.onCompleted: look()

    Connections {
        target: watch.flickable
        // The list scrolled: a new look at its end asks even where it asked before (a page
        // that failed is asked for again once the viewer scrolls).
        function onContentYChanged() { watch.viewerMoved() }
        function onHeightChanged() {
            // More room may show an end that was out of sight when it was last asked at.
            watch.askedAt = -1
            watch.look()
        }
        function onVisibleChanged() { watch.look() }
    }

    Connections {
        target: watch.Window.window
        enabled: watch.pending
        function onAfterAnimating() {
            watch.pending = false
            const viewer = watch.byViewer
            watch.byViewer = false
            const f = watch.flickable
            if (!watch.active || watch.loading || !f || !f.visible || f.height <= 0) return
            if (f.contentY + f.height < watch.listEnd - 1) return
            if (!viewer && Math.abs(watch.askedAt - watch.listEnd) < 0.5) return
            watch.askedAt = watch.listEnd
            watch.endInSight()
        }
    }
}
