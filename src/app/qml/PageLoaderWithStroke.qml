import QtQuick
import Velmora

// A centred, endlessly turning circular progress mark with a thin stroke in the accent colour.
Item {
    id: root
    implicitWidth: 36
    implicitHeight: 36

    Canvas {
        id: arc
        width: 36
        height: 36
        anchors.centerIn: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 2
            ctx.strokeStyle = Theme.accent
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - 2, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
