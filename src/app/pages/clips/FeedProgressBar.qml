import QtQuick
import Velmora

// The thin progress bar of the short-video feeds; a press or drag seeks.
Item {
    id: root

    property real value: 0
    property color activeColor: "#FFFAA134"

    signal seek(real fraction)

    implicitHeight: 12

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 2
        color: Qt.rgba(1, 1, 1, 0.3)
        Rectangle {
            objectName: "progressActive"
            width: track.width * Math.max(0, Math.min(1, root.value))
            height: parent.height
            color: root.activeColor
        }
    }
    Rectangle {
        x: track.width * Math.max(0, Math.min(1, root.value)) - width / 2
        anchors.verticalCenter: parent.verticalCenter
        width: 4
        height: 4
        radius: 2
        color: root.activeColor
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => root.seek(Math.max(0, Math.min(1, mouse.x / width)))
        onPositionChanged: mouse => { if (pressed) root.seek(Math.max(0, Math.min(1, mouse.x / width))) }
    }
}
