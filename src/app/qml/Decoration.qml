import QtQuick
import Velmora

// Draws a box decoration made by ViewUtils: a fill or a gradient, a plain or a gradient border,
// and rounded corners. Gradients spread up to four colours evenly.
Item {
    id: root

    property var box: ({})

    readonly property real radius: box.radius !== undefined ? box.radius : 0
    readonly property real borderWidth: box.borderWidth !== undefined ? box.borderWidth : 0
    readonly property bool gradientBorder: box.borderGradient !== undefined && borderWidth > 0

    component EvenGradient: Gradient {
        id: g
        property var colors: []
        readonly property int count: colors ? Math.min(colors.length, 4) : 0
        function colorAt(i) { return count === 0 ? "transparent" : colors[Math.min(i, count - 1)] }
        function positionAt(i) { return count <= 1 ? 0 : Math.min(i, count - 1) / (count - 1) }
        GradientStop { position: g.positionAt(0); color: g.colorAt(0) }
        GradientStop { position: g.positionAt(1); color: g.colorAt(1) }
        GradientStop { position: g.positionAt(2); color: g.colorAt(2) }
        GradientStop { position: g.positionAt(3); color: g.colorAt(3) }
    }

    property Gradient fillGradient: EvenGradient {
        colors: root.box.gradient ? root.box.gradient.colors : []
        orientation: root.box.gradient && !root.box.gradient.vertical ? Gradient.Horizontal : Gradient.Vertical
    }
    property Gradient borderGradient: EvenGradient {
        colors: root.box.borderGradient ? root.box.borderGradient.colors : []
        orientation: root.box.borderGradient && !root.box.borderGradient.vertical ? Gradient.Horizontal
                                                                                 : Gradient.Vertical
    }

    Rectangle {
        objectName: "decorationFill"
        anchors.fill: parent
        radius: root.radius
        // Qt Quick skips a rectangle whose colour is fully transparent (and whose border is not
        // shown) even when it has a gradient: under a gradient the colour is opaque and unseen.
        color: root.box.gradient ? "black" : root.box.fill !== undefined ? root.box.fill : "transparent"
        gradient: root.box.gradient ? root.fillGradient : null
        border.width: root.gradientBorder ? 0 : root.borderWidth
        border.color: root.box.border !== undefined ? root.box.border : "transparent"
    }

    // A gradient border: the gradient seen through a ring.
    Rectangle {
        anchors.fill: parent
        visible: root.gradientBorder
        gradient: root.borderGradient
        layer.enabled: visible
        layer.effect: RoundedMask { radius: root.radius; borderWidth: root.borderWidth }
    }
}
