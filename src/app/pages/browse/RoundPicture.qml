import QtQuick
import Velmora

// A catalogue or person picture with rounded corners (a circle with half its width as radius).
// The corners are cut by a mask where the scene graph has shaders, and painted over in the
// backdrop colour where it has none (the software renderer).
Item {
    id: root

    property string url
    property string fit: "cover"
    property real radius: 0
    property color backdrop: "black"
    property bool person: false

    readonly property bool shaders: GraphicsInfo.api !== GraphicsInfo.Software

    DetailRoundedClip {
        anchors.fill: parent
        radius: root.shaders ? root.radius : 0
        Loader {
            anchors.fill: parent
            sourceComponent: root.person ? personPicture : cataloguePicture
        }
    }
    CornerMask {
        anchors.fill: parent
        visible: !root.shaders && r > 0
        radius: root.radius
        color: root.backdrop
    }

    Component {
        id: cataloguePicture
        MyNetworkImage { url: root.url; fit: root.fit }
    }
    Component {
        id: personPicture
        MyUserNetworkImage { url: root.url; fit: root.fit }
    }
}
