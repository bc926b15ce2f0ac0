import QtQuick
import Velmora

// The first page: the splash picture over black until the start-up decides where to go. The
// black is the window's own clear colour: a rectangle of it would only fill the window again on
// the first frame, when every millisecond shows.
Item {
    id: page
    objectName: "splashPage"

    MyImage {
        objectName: "splashImage"
        anchors.fill: parent
        name: "splash.png"
        fit: "cover"
    }

    SplashState {
        id: splashState
        page: page
        Component.onCompleted: start()
    }
}
