import QtQuick
import Qt5Compat.GraphicalEffects
import Velmora

// Draws a box decoration made by ViewUtils: a fill or a gradient, a plain or a gradient border,
// and rounded corners.
Item {
    id: root

    property var spec: ({})

    readonly property real radius: spec.radius !== undefined ? spec.radius : 0
    readonly property real borderWidth: spec.borderWidth !== undefined ? spec.borderWidth : 0
    readonly property bool gradientBorder: spec.borderGradient !== undefined && borderWidth > 0

    function makeGradient(g) {
        if (!g) return null
        const stops = []
        const n = g.colors.length
        for (let i = 0; i < n; ++i) {
            stops.push(stopComponent.createObject(root, {
                position: n > 1 ? i / (n - 1) : 0, color: g.colors[i] }))
        }
        return gradientComponent.createObject(root, {
            orientation: g.vertical ? Gradient.Vertical : Gradient.Horizontal, stops: stops })
    }

    Component { id: stopComponent; GradientStop {} }
    Component { id: gradientComponent; Gradient {} }

    Rectangle {
        objectName: "decorationFill"
        anchors.fill: parent
        radius: root.radius
        color: root.spec.fill !== undefined ? root.spec.fill : "transparent"
        gradient: root.makeGradient(root.spec.gradient)
        border.width: root.gradientBorder ? 0 : root.borderWidth
        border.color: root.spec.border !== undefined ? root.spec.border : "transparent"
    }

    // A gradient border: the gradient seen through a ring.
    Rectangle {
        id: borderGradient
        anchors.fill: parent
        visible: false
        gradient: root.makeGradient(root.spec.borderGradient)
    }
    Rectangle {
        id: ring
        anchors.fill: parent
        visible: false
        color: "transparent"
        radius: root.radius
        border.width: root.borderWidth
        border.color: "black"
    }
    OpacityMask {
        anchors.fill: parent
        visible: root.gradientBorder
        source: borderGradient
        maskSource: ring
    }
}
