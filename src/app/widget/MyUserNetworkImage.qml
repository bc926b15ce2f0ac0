import QtQuick
import Velmora

// The picture of a person (user, avatar, cast member) from the network, through the disk cache.
Item {
    id: root

    property string url
    property string fit: "cover"

    readonly property bool noImage: ImageFallback.isNoImage(url)
    readonly property bool loaded: !noImage && picture.status === Image.Ready

    CachedImage {
        id: cached
        url: root.noImage ? "" : root.url
    }

    Image {
        id: picture
        objectName: "networkImage"
        anchors.fill: parent
        source: root.noImage ? "" : cached.source
        fillMode: root.fit === "fill" ? Image.Stretch
                : root.fit === "contain" ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        // Decoded at the size drawn, off the interface thread.
        sourceSize.width: width
        sourceSize.height: height
        asynchronous: true
        visible: root.loaded
    }

    MyImage {
        objectName: "fallbackImage"
        anchors.fill: parent
        visible: !root.loaded
        name: root.noImage ? "no_image_land.png" : ImageFallback.userPicture(root.url)
        fit: "cover"
    }
}
