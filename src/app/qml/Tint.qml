import QtQuick

// Paints its source's opaque shape in `color`, or from `color` at the top to `endColor` at the
// bottom. A half-transparent colour is mixed over the source's own colours. The source is an
// item shown through `sourceItem` (drawn at its own size, hidden or not), an item that gives its
// own texture (an Image) set as `source`, or, as a `layer.effect`, the layer.
ShaderEffect {
    id: root

    property color color: "transparent"
    property color endColor: color
    property Item sourceItem
    property var source: sourceCopy

    fragmentShader: "qrc:/qt/qml/Velmora/shaders/tint.frag.qsb"

    ShaderEffectSource {
        id: sourceCopy
        sourceItem: root.sourceItem
        smooth: !root.sourceItem || root.sourceItem.smooth
        visible: false
    }
}
