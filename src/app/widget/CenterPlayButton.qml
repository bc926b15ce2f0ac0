import QtQuick
import Velmora

// The round play/pause button in the middle of the player's controls; the replay icon once the
// video has finished. It fades in and out over 300 milliseconds and takes taps while faded out.
Item {
    id: root

    property color backgroundColor: Qt.rgba(0, 0, 0, 0.54)
    property color iconColor: "white"
    property bool shown: true
    property bool playing: false
    property bool finished: false

    signal pressed()

    implicitWidth: 48
    implicitHeight: 48

    Rectangle {
        id: circle
        anchors.centerIn: parent
        width: 48
        height: 48
        radius: 24
        color: root.backgroundColor
        opacity: root.shown ? 1 : 0
        // Only a fade someone sees: an unseen one would still run the window's frames.
        Behavior on opacity { enabled: root.visible; NumberAnimation { duration: 300 } }

        MyImage {
            objectName: "replayIcon"
            anchors.centerIn: parent
            width: 32
            height: 32
            visible: root.finished
            name: "ic_replay.png"
            color: "white"
            fit: "contain"
        }
        AnimatedPlayPause {
            objectName: "playPause"
            anchors.centerIn: parent
            width: 32
            height: 32
            visible: !root.finished
            playing: root.playing
            color: "white"
        }
    }

    MouseArea {
        anchors.fill: circle
        cursorShape: Qt.PointingHandCursor
        onClicked: root.pressed()
    }
}
