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
        from = flickable.contentX
        to = flickable.contentX + (forward ? 1 : -1) * Responsive.windowWidth / 2
        start()
    }

    onFinished: if (flickable) flickable.returnToBounds()
}
