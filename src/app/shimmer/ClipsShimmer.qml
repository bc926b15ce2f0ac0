import QtQuick
import Velmora

// The short-video feed while it loads: a full-window video area with its play button, the top
// bar (back arrow unless `hideBack`, title), the caption lines, the side buttons and the progress
// bar.
Item {
    id: root

    property bool hideBack: false
    readonly property real w: Responsive.windowWidth
    readonly property real h: Responsive.windowHeight

    width: w
    height: h

    ShimmerWidget {
        objectName: "clipsVideo"
        anchors.centerIn: parent
        width: root.w
        height: root.h
        radius: 4
        color: ShimmerUtils.tile
    }
    ShimmerWidget {
        objectName: "clipsPlay"
        anchors.centerIn: parent
        width: 50
        height: 50
        radius: 30
        color: ShimmerUtils.black
    }

    Item {
        objectName: "clipsTopBar"
        width: root.w
        height: 56
        Row {
            x: 4
            height: parent.height
            ShimmerBackArrow {
                visible: !root.hideBack
                anchors.verticalCenter: parent.verticalCenter
            }
            Item { width: 10; height: 1 }
            ShimmerWidget {
                objectName: "clipsTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(root.w * 0.6, root.w - 4 - 16 - 10 - (root.hideBack ? 0 : 40))
                height: 20
                radius: 3
                color: ShimmerUtils.black
            }
        }
    }

    // Caption, side buttons and progress bar, from the bottom up.
    Column {
        anchors.bottom: parent.bottom
        width: root.w

        Item {
            width: root.w
            height: Math.max(caption.height, buttons.height) + 20

            Column {
                id: caption
                objectName: "clipsCaption"
                x: 12
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                width: root.w - 12 - 20 - buttons.width - 20
                ShimmerWidget { width: root.w * 0.7; height: 18; radius: 5; color: ShimmerUtils.black }
                Item { width: 1; height: 15 }
                ShimmerWidget { width: parent.width; height: 12; radius: 5; color: ShimmerUtils.black }
                Item { width: 1; height: 5 }
                ShimmerWidget { width: parent.width; height: 12; radius: 5; color: ShimmerUtils.black }
                Item { width: 1; height: 5 }
                ShimmerWidget { width: root.w * 0.5; height: 12; radius: 5; color: ShimmerUtils.black }
            }
            Column {
                id: buttons
                objectName: "clipsButtons"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                width: Math.max(45, implicitWidth)
                ShimmerWidget { anchors.horizontalCenter: parent.horizontalCenter; width: 32; height: 32; radius: 20; color: ShimmerUtils.black }
                Item { width: 1; height: 15 }
                Repeater {
                    model: 4
                    // Placed through the column's id: a repeated item loses its parent first on teardown.
                    ShimmerFeatureIcon { x: (buttons.width - width) / 2 }
                }
                ShimmerWidget { anchors.horizontalCenter: parent.horizontalCenter; width: 32; height: 32; radius: 20; color: ShimmerUtils.black }
            }
        }
        Item { width: 1; height: 16 }
        ShimmerWidget {
            objectName: "clipsProgress"
            width: root.w
            height: 5
            radius: 3
            color: ShimmerUtils.tile
        }
    }
}
