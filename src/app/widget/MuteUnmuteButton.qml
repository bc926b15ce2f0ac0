import QtQuick
import Velmora

// The round mute toggle of the short-video feeds. It shows what `mutedMap` holds for `index`
// (a missing entry counts as not muted) and asks the feed to toggle; it never changes the map.
Item {
    id: root

    property int index: 0
    // Item index -> muted flag; replace the map (or use a property map) to notify a change.
    property var mutedMap: ({})

    readonly property bool muted: mutedMap !== null && mutedMap !== undefined
                                  && mutedMap[index] === true

    signal toggle(int index)

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 25
        color: Qt.rgba(0xA9 / 255, 0xAA / 255, 0xAC / 255, 0.75)
    }
    MyImage {
        objectName: "volumeIcon"
        anchors.centerIn: parent
        width: 25
        height: 25
        name: root.muted ? "ic_volume_off.png" : "ic_volume_up.png"
        color: "white"
        fit: "contain"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggle(root.index)
    }
}
