import QtQuick
import Velmora

// A small ring filled clockwise from the top to `fraction` (0 to 1): a download on its way. Only
// one is on screen at a time, so a canvas costs little.
Item {
    id: root
    objectName: "downloadRing"

    property real fraction: 0
    property real radius: 9
    property real lineWidth: 2.5
    // A download that waits for its first bytes: a quarter of the ring turns.
    property bool waiting: false

    implicitWidth: 2 * radius
    implicitHeight: 2 * radius

    onFractionChanged: ring.requestPaint()
    onWaitingChanged: ring.requestPaint()
    RotationAnimator on rotation {
        running: root.waiting && root.visible
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        onRunningChanged: if (!running) root.rotation = 0
    }
    onVisibleChanged: if (visible) ring.requestPaint()

    Canvas {
        id: ring
        anchors.fill: parent
        visible: root.visible
        onPaint: {
            const ctx = getContext("2d");
            const r = root.radius - root.lineWidth / 2;
            const f = root.waiting ? 0.25 : Math.max(0, Math.min(1, root.fraction));
            ctx.reset();
            ctx.lineWidth = root.lineWidth;
            ctx.strokeStyle = "#66FFFFFF";
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI);
            ctx.stroke();
            if (f > 0) {
                ctx.strokeStyle = Theme.accent;
                ctx.lineCap = "round";
                ctx.beginPath();
                ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * f);
                ctx.stroke();
            }
        }
    }
}
