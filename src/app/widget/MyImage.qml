import QtQuick
import QtQuick.Window
import Velmora

// A picture packaged under "assets/images/", by file name. A picture that cannot be loaded
// gives way to the portrait fallback picture, at the same size and fit "cover", untinted.
Item {
    id: root

    property string name
    // Tints the picture's opaque shape; transparent for none.
    property color color: "transparent"
    // "cover", "fill", "contain", "fitWidth", "fitHeight" or "" (shrinks to fit, never grows).
    property string fit: ""
    // Fills the picture's opaque shape with the orange gradient.
    property bool gradient: false
    // Shows the picture flipped left to right (arrows in a right-to-left layout).
    property bool mirrored: false
    transform: Scale { origin.x: root.width / 2; xScale: root.mirrored ? -1 : 1 }

    // True once the named picture failed to load (or no name was given).
    readonly property bool failed: loadFailed || name === ""
    property bool loadFailed: false
    onNameChanged: loadFailed = false
    readonly property alias image: picture

    // The picture's own size: the layout follows it, whatever size the picture is decoded at.
    readonly property size naturalSize: PictureSize.ofFile(picture.source)
    implicitWidth: naturalSize.width
    implicitHeight: naturalSize.height
    clip: fit === "fitWidth" || fit === "fitHeight"

    function fillMode(fit) {
        switch (fit) {
        case "cover": return Image.PreserveAspectCrop
        case "fill": return Image.Stretch
        case "contain": return Image.PreserveAspectFit
        case "fitWidth": return Image.Stretch
        case "fitHeight": return Image.Stretch
        default: return Image.PreserveAspectFit
        }
    }

    Image {
        id: picture
        objectName: "assetImage"
        readonly property string shownFit: root.failed ? "cover" : root.fit
        readonly property real aspect: root.implicitWidth > 0 ? root.implicitHeight / root.implicitWidth : 1

        anchors.centerIn: parent
        width: shownFit === "fitHeight" ? parent.height / aspect
             : shownFit === "" ? Math.min(parent.width, root.implicitWidth) : parent.width
        height: shownFit === "fitWidth" ? parent.width * aspect
              : shownFit === "" ? Math.min(parent.height, root.implicitHeight) : parent.height
        source: root.failed ? Assets.noImagePortrait() : Assets.image(root.name)
        fillMode: root.fillMode(shownFit)
        asynchronous: false
        smooth: true
        // Drawn smaller than it is, the picture is decoded at the size drawn instead of being
        // mipmapped.
        sourceSize: PictureSize.toDecode(width, height, root.naturalSize, Screen.devicePixelRatio,
                                         fillMode === Image.Stretch)
        // A tinted picture is drawn by its tint alone, which reads this picture's texture: no copy
        // of it is rendered first.
        visible: !root.tinted
        onStatusChanged: if (status === Image.Error && !root.failed) root.loadFailed = true
    }

    readonly property bool tinted: !failed && (color.a > 0 || gradient)

    // The tint is made only for the pictures that have one. It covers what the picture paints:
    // centred on the box at the painted size, cut to the box where the picture is cropped.
    Loader {
        anchors.fill: picture
        active: root.tinted
        sourceComponent: tintFill
    }

    Component {
        id: tintFill
        Item {
            clip: picture.paintedWidth > width || picture.paintedHeight > height
            Tint {
                anchors.centerIn: parent
                width: picture.paintedWidth
                height: picture.paintedHeight
                source: picture
                color: root.gradient ? "#FFF49510" : root.color
                endColor: root.gradient ? "#FFFAA134" : root.color
            }
        }
    }
}
