import QtQuick

// A strip that scrolls sideways when its one item is wider than it. The item starts at the
// reading start: the left edge, or right to left the right edge, where it is also first shown
// from its start when it does not fit.
Flickable {
    id: strip

    // The strip's item (declare it as the strip's child and name it here).
    property Item item
    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property real itemWidth: item ? item.width : 0

    contentWidth: Math.max(itemWidth, width)
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: itemWidth > width
    clip: true

    function showStart() { contentX = mirrored ? Math.max(0, contentWidth - width) : 0 }
    onContentWidthChanged: if (mirrored) showStart()
    onWidthChanged: if (mirrored) showStart()
    onMirroredChanged: showStart()

    Binding {
        target: strip.item
        property: "x"
        value: strip.mirrored ? strip.contentWidth - strip.itemWidth : 0
    }
}
