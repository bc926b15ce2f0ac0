import QtQuick
import Velmora

// A picture stored on this machine (the thumbnail of a downloaded title). A path that cannot
// be read, an empty one too, shows the portrait fallback picture with fit "cover".
Item {
    id: root

    property string path
    property string fit: "fill"

    readonly property bool loaded: path !== "" && picture.status === Image.Ready

    Image {
        id: picture
        objectName: "fileImage"
        anchors.fill: parent
        source: root.path === "" ? "" : Assets.fileUrl(root.path)
        fillMode: root.fit === "fill" ? Image.Stretch
                : root.fit === "contain" ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        asynchronous: true
        clip: true
        visible: root.loaded
    }

    MyImage {
        objectName: "fallbackImage"
        anchors.fill: parent
        visible: !root.loaded
        name: "no_image_port.png"
        fit: "cover"
    }
}
