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
    onClicked: if (Navigator.canPop()) Navigator.pop(undefined)
}
