import QtQuick
import Velmora

// Moves a horizontal row by half the window's width, forward or back, over 800 milliseconds.
NumberAnimation {
    id: root

    property Flickable flickable

    property: "contentX"
    target: flickable
    duration: 800
    easing.type: Easing.InOutQuad

    function scroll(forward) {
        if (!flickable) return
        stop()
        // Never past either end of the row: it stops at the edge rather than bouncing back.
        const first = flickable.originX - flickable.leftMargin
        const last = Math.max(first, flickable.originX + flickable.contentWidth + flickable.rightMargin - flickable.width)
        from = flickable.contentX
        to = Math.max(first, Math.min(last, flickable.contentX + (forward ? 1 : -1) * Responsive.windowWidth / 2))
        if (to !== from) start()
    }

    onFinished: if (flickable) flickable.returnToBounds()
}
