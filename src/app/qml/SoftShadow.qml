import QtQuick

// Draws its source over a soft shadow of the source's shape: a Gaussian blur of its opacity in
// `color`, moved by the offsets (a drop shadow) or left in place with a `spread` (a glow).
// Meant as an item's `layer.effect`; the shadow reaches `radius` pixels past the item's edges.
// Two passes of one blur shader compiled with the program; `samples` and `radius` mean what they
// mean for a Gaussian blur: taps on both sides and the softness.
Item {
    id: root

    // Set by the layer.
    property var source
    property int samples: 9
    property real radius: Math.floor(samples / 2)
    property color color: "black"
    property real horizontalOffset: 0
    property real verticalOffset: 0
    // 0 to 1: how much of the shadow near the edges is drawn at full strength.
    property real spread: 0

    readonly property real dpr: Screen.devicePixelRatio
    // Taps on each side, in device pixels; the shader takes at most 16.
    readonly property int taps: Math.min(16, Math.max(0, Math.floor(samples * dpr / 2)))
    readonly property real pad: taps / dpr
    readonly property real deviation: Math.max(0.00001, (radius * dpr + 1) / 3.3333)
    readonly property real thickness: Math.max(0, Math.min(0.98, 1 - spread * 0.98))
    readonly property string blurShader: "qrc:/qt/qml/Velmora/shaders/shadowblur.frag.qsb"

    // Across, into a texture: white, as opaque as the row's blurred opacity.
    ShaderEffect {
        id: across
        x: -root.pad
        y: -root.pad
        width: root.width + 2 * root.pad
        height: root.height + 2 * root.pad
        visible: false
        blending: false
        layer.enabled: true
        fragmentShader: root.blurShader

        property var source: root.source
        property color color: "white"
        property vector2d origin: Qt.vector2d(-root.pad / Math.max(1, root.width), -root.pad / Math.max(1, root.height))
        property vector2d span: Qt.vector2d(width / Math.max(1, root.width), height / Math.max(1, root.height))
        property vector2d dirstep: Qt.vector2d(1 / Math.max(1, root.width * root.dpr), 0)
        property real deviation: root.deviation
        property real radius: root.taps
        property real thickness: root.thickness
    }
    // Down, onto the screen, in the shadow's colour.
    ShaderEffect {
        x: across.x + Math.round(root.horizontalOffset)
        y: across.y + Math.round(root.verticalOffset)
        width: across.width
        height: across.height
        fragmentShader: root.blurShader

        property var source: across
        property color color: root.color
        property vector2d origin: Qt.vector2d(0, 0)
        property vector2d span: Qt.vector2d(1, 1)
        property vector2d dirstep: Qt.vector2d(0, 1 / Math.max(1, across.height * root.dpr))
        property real deviation: root.deviation
        property real radius: root.taps
        property real thickness: root.thickness
    }
    // The source itself, on top.
    ShaderEffect {
        anchors.fill: parent
        property var source: root.source
    }
}
