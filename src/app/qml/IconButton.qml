import QtQuick
import Velmora

// A packaged icon that can be pressed with the mouse or, once it has the keyboard focus, with
// Enter or Space. A round highlight with a dark edge shows the focus.
FocusScope {
    id: root

    property string icon
    property real iconSize: 17
    property real padding: 8
    property color iconColor: "white"
    property color focusColor: Qt.rgba(1, 1, 1, 0.5)
    property bool shadow: false
    // Flips the icon left to right (arrows in a right-to-left layout).
    property bool mirrorIcon: false

    signal clicked()

    implicitWidth: iconSize + 2 * padding
    implicitHeight: iconSize + 2 * padding
    activeFocusOnTab: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.activeFocus ? root.focusColor
             : mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
        // The light fill is lost over a light picture: a dark edge keeps the focus seen there.
        border.width: root.activeFocus ? 1.5 : 0
        border.color: Qt.rgba(0, 0, 0, 0.75)
    }
    MyImage {
        id: image
        anchors.centerIn: parent
        width: root.iconSize
        height: root.iconSize
        name: root.icon
        mirrored: root.mirrorIcon
        color: root.iconColor
        fit: "contain"
        layer.enabled: root.shadow
        layer.effect: SoftShadow {
            horizontalOffset: 2
            verticalOffset: 2
            radius: 1
            samples: 3
            color: Qt.rgba(0xF4 / 255, 0x95 / 255, 0x10 / 255, 0.5)
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.forceActiveFocus()
            root.clicked()
        }
    }
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Keys.onSpacePressed: root.clicked()
}
