import QtQuick
import Velmora

// The play symbol morphing into the pause symbol: progress 0 shows play, 1 shows pause. A new
// `playing` value runs the morph over 400 milliseconds; the first value shows without it.
Item {
    id: root

    property bool playing: false
    property color color: "white"
    property real progress: playing ? 1 : 0

    implicitWidth: 32
    implicitHeight: 32

    Behavior on progress {
        id: morph
        enabled: false
        NumberAnimation { duration: 400; easing.type: Easing.InOutCubic }
    }
    // Unseen, a new value shows without the morph, which would still run the window's frames.
    Component.onCompleted: morph.enabled = Qt.binding(() => root.visible)

    onProgressChanged: canvas.requestPaint()
    onColorChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        objectName: "playPauseIcon"
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const w = width, h = height, p = root.progress
            ctx.fillStyle = root.color
            // Left half: triangle half (play) -> bar (pause); right half likewise. Both halves are
            // one path filled once: two fills would leave a grey seam where they meet.
            const lerp = (a, b) => a + (b - a) * p
            const top = h * 0.2, bottom = h * 0.8, mid = h / 2
            ctx.beginPath()
            ctx.moveTo(lerp(w * 0.3, w * 0.25), top)
            ctx.lineTo(lerp(w * 0.55, w * 0.42), lerp(top + (mid - top) * 0.45, top))
            ctx.lineTo(lerp(w * 0.55, w * 0.42), lerp(bottom - (bottom - mid) * 0.45, bottom))
            ctx.lineTo(lerp(w * 0.3, w * 0.25), bottom)
            ctx.closePath()
            ctx.moveTo(lerp(w * 0.55, w * 0.58), lerp(top + (mid - top) * 0.45, top))
            ctx.lineTo(lerp(w * 0.8, w * 0.75), lerp(mid, top))
            ctx.lineTo(lerp(w * 0.8, w * 0.75), lerp(mid, bottom))
            ctx.lineTo(lerp(w * 0.55, w * 0.58), lerp(bottom - (bottom - mid) * 0.45, bottom))
            ctx.closePath()
            ctx.fill()
        }
    }
}
