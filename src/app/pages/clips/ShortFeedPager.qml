import QtQuick
import Velmora

// The vertical pager of a short-video feed: one item fills the view and a swipe snaps to the
// next or previous one. The wheel, Up/Down and Page Up/Page Down move one item; the feed moves
// it too (at the end of an item, or a jump from the episode sheet). Space plays and pauses.
FocusScope {
    id: root

    // The feed state (ClipsState or ClipsEpisodesState).
    required property QtObject feed
    property alias model: pager.model
    property alias delegate: pager.delegate
    readonly property alias view: pager
    readonly property alias currentIndex: pager.currentIndex

    // Moves to `index` over `ms` milliseconds with an ease-in-out curve, or at once.
    function moveTo(index, ms) {
        if (index < 0 || index >= pager.count) return
        move.stop()
        if (ms <= 0 || pager.height <= 0) {
            pager.positionViewAtIndex(index, ListView.Beginning)
            pager.currentIndex = index
            return
        }
        move.toIndex = index
        move.from = pager.contentY
        move.to = pager.originY + index * pager.height
        move.duration = ms
        move.start()
    }
    function step(delta) {
        const from = move.running ? move.toIndex : pager.currentIndex
        moveTo(Math.max(0, Math.min(pager.count - 1, from + delta)), 300)
    }

    ListView {
        id: pager
        objectName: "feedPager"
        anchors.fill: parent
        orientation: ListView.Vertical
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: height
        highlightMoveDuration: 250
        boundsBehavior: Flickable.StopAtBounds
        // Only the item in view (and its neighbour during a swipe) exists: a neighbour that
        // merely touches the view's edge is not made.
        cacheBuffer: 0
        displayMarginBeginning: -1
        displayMarginEnd: -1
        clip: true
        focus: true
        keyNavigationEnabled: false
        // While the pager moves by itself a press is a tap on what it shows, not the start of a
        // swipe: a swipe's release would snap the view back under the finger and lose the tap.
        interactive: !move.running

        onCurrentIndexChanged: if (count > 0 && currentIndex >= 0) root.feed.pageChanged(currentIndex)

        // The item under the viewer's press holds a move the feed makes by itself until the
        // release: the button pressed stays under the pointer, so the tap acts on the item it was
        // made on instead of being lost when the button slides away before the release.
        function holdMove(held) {
            if (held && move.running) move.pause()
            else if (!held && move.paused) move.resume()
        }

        // Space plays or pauses the item in view, as a click on it does.
        Keys.onSpacePressed: if (currentItem && currentItem.feedItem) currentItem.feedItem.tapVideo()
        Keys.onUpPressed: root.step(-1)
        Keys.onDownPressed: root.step(1)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_PageUp) { root.step(-1); event.accepted = true }
            else if (event.key === Qt.Key_PageDown) { root.step(1); event.accepted = true }
        }
    }

    NumberAnimation {
        id: move
        property int toIndex: 0
        target: pager
        property: "contentY"
        easing.type: Easing.InOutCubic
        onFinished: pager.currentIndex = move.toIndex
    }

    Connections {
        target: root.feed
        function onMoveRequested(index, durationMs) { root.moveTo(index, durationMs) }
    }

    // One item per wheel notch; a touchpad's small steps add up to a notch.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        property real pending: 0
        onWheel: wheel => {
            pending += wheel.angleDelta.y
            if (Math.abs(pending) >= 120) {
                root.step(pending > 0 ? -1 : 1)
                pending = 0
            }
            wheel.accepted = true
        }
    }
}
