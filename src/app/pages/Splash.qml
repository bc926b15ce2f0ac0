import QtQuick
import Velmora

// The first page: the splash picture over black until the start-up decides where to go.
Item {
    id: page
    objectName: "splashPage"

    Rectangle {
        anchors.fill: parent
        color: Theme.black
    }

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
