import QtQuick
import Velmora

// The round close button of the detail pages' poster areas: closes the current page when the
// navigator can close it.
IconButton {
    objectName: "closeButton"
    icon: "ic_close.png"
    iconSize: 18
    padding: 5
    shadow: true
    focusColor: Qt.rgba(0x9E / 255, 0x9E / 255, 0x9E / 255, 0.5)
    // The page may hold work that must not be dropped: it is asked like any back gesture.
    onClicked: if (Navigator.canPop()) Navigator.requestBack()
}
