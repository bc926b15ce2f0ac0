import QtQuick
import Velmora

// The round close button of the detail pages' poster areas: closes the current page, or in the
// browser layout goes back in its history (home when there is none).
IconButton {
    objectName: "closeButton"
    icon: "ic_close.png"
    iconSize: 18
    padding: 5
    shadow: true
    focusColor: Qt.rgba(0x9E / 255, 0x9E / 255, 0x9E / 255, 0.5)
    // The page may hold work that must not be dropped: it is asked like any back gesture.
    onClicked: {
        if (Navigator.canPop() || WebRouter.canGoBack) Navigator.requestBack()
        else if (WebRouter.enabled) WebRouter.go("/")
    }
}
