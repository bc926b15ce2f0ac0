import QtQuick
import Velmora

// The back arrow of the feed placeholders: closes the screen when there is one to return to.
Item {
    id: root
    objectName: "shimmerBack"

    width: 40
    height: 40

    MyImage {
        anchors.fill: parent
        anchors.margins: 12
        name: "back.png"
        color: "white"
        fit: "contain"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (Navigator.canPop()) Navigator.popRouteOf(root)
    }
}
