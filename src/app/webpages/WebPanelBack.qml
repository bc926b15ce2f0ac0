import QtQuick
import Velmora

// The back button of a browser-layout panel: the round back picture, a click cursor on hover.
Item {
    id: back
    signal clicked()
    width: 35
    height: 35
    activeFocusOnTab: true
    Keys.onReturnPressed: back.clicked()
    Keys.onSpacePressed: back.clicked()
    MyImage {
        anchors.fill: parent
        name: "backwith_bg.png"
        fit: "contain"
        mirrored: LayoutMirroring.enabled
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.color: "white"
        border.width: back.activeFocus ? 2 : 0
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: back.clicked()
    }
}
