import QtQuick

// The circular indicator shown while a downloaded title is being prepared: a ring of radius 35
// filled clockwise from the top by `fraction` (0 to 1). It shows no text of its own.
Item {
    id: root
    property real fraction: 0
    readonly property real radius: 35
    readonly property real lineWidth: 5

    // Centred in whatever space the caller gives it.
    implicitWidth: 2 * radius
    implicitHeight: 2 * radius

    Canvas {
        id: ring
        objectName: "progressRing"
        width: 2 * root.radius
        height: 2 * root.radius
        anchors.centerIn: parent
        onPaint: {
            const ctx = getContext("2d");
            const r = root.radius - root.lineWidth / 2;
            const f = Math.max(0, Math.min(1, root.fraction));
            ctx.reset();
            ctx.lineWidth = root.lineWidth;
            ctx.strokeStyle = "#B8C7CB";
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI);
            ctx.stroke();
            if (f > 0) {
                ctx.strokeStyle = "#F44336";
                ctx.beginPath();
                ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * f);
                ctx.stroke();
            }
        }
    }

    onFractionChanged: ring.requestPaint()
}
