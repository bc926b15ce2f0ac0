import QtQuick
import Velmora

// The pointer side of a poster tile of the browser-layout lists: a light frame while the pointer
// is over it (what a touch screen would show on tap), a pointing hand, and the click.
MouseArea {
    id: area
    property real radius: 4

    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor

    Rectangle {
        objectName: "tileHover"
        anchors.fill: parent
        radius: area.radius
        visible: area.containsMouse
        color: Qt.rgba(1, 1, 1, 0.12)
        border.color: Theme.white
        border.width: 2
    }
}
