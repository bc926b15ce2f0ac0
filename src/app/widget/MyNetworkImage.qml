import QtQuick
import QtQuick.Window
import Velmora

// A catalogue picture (poster, banner, thumbnail) from the network, through the disk cache.
// While it loads and when it fails, a packaged picture that suits the box's shape stands in; an
// address holding "no_img" is never fetched.
Item {
    id: root

    property string url
    // How the loaded picture fills the box: "cover", "fill" or "contain".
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
        // Decoded off the interface thread at the size drawn, never above the picture's own: a
        // copy scaled up looks no sharper on screen and a banner's would take ten times the memory.
        sourceSize: PictureSize.toDecode(width, height, cached.naturalSize, Screen.devicePixelRatio,
                                         root.fit === "fill")
        asynchronous: true
        visible: root.loaded
    }

    MyImage {
        objectName: "fallbackImage"
        anchors.fill: parent
        visible: !root.loaded
        name: root.noImage ? ImageFallback.noImgPicture(root.width, root.height)
                           : ImageFallback.loadingPicture(root.width, root.height)
        fit: root.noImage && ImageFallback.noImgFitsWidth(root.width, root.height) ? "fitWidth"
                                                                                  : "cover"
    }
}
