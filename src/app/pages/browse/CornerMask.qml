import QtQuick

// Paints `color` over the corners of its box that lie outside a rounded box of `radius`, so that
// what is below looks rounded on a backdrop of that colour. It needs no shader effect: the inner
// edge of a thick rounded border is the rounded box, and the border is cut to the box.
Item {
    id: mask

    property color color: "black"
    property real radius: 0
    readonly property real r: Math.max(0, Math.min(radius, width / 2, height / 2))
    // Wide enough that the border reaches each corner of the box.
    readonly property real band: r * 0.5 + 2

    visible: r > 0
    clip: true

    Rectangle {
        x: -mask.band
        y: -mask.band
        width: mask.width + 2 * mask.band
        height: mask.height + 2 * mask.band
        radius: mask.r + mask.band
        color: "transparent"
        border.width: mask.band
        border.color: mask.color
    }
}
