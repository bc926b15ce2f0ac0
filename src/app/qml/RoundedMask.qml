import QtQuick

// Cuts its source to a box with rounded corners, or to the ring of such a box when
// `borderWidth` is set. Meant as an item's `layer.effect`; the corners are drawn by a Rectangle,
// so they look exactly like a Rectangle's.
ShaderEffect {
    id: root

    property real radius: 0
    // 0 keeps the whole box; more keeps a ring that wide along its edge.
    property real borderWidth: 0

    // Set by the layer.
    property var source
    readonly property var maskSource: maskTexture

    fragmentShader: "qrc:/qt/qml/Velmora/shaders/mask.frag.qsb"

    Rectangle {
        id: shape
        width: root.width
        height: root.height
        radius: root.radius
        color: root.borderWidth > 0 ? "transparent" : "black"
        border.width: root.borderWidth
        border.color: "black"
        visible: false
    }
    ShaderEffectSource {
        id: maskTexture
        sourceItem: shape
        visible: false
    }
}
