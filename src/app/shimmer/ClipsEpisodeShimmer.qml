import QtQuick
import Velmora

// The short-series episode feed while it loads: the full-window video area with its play button,
// the top bar (back arrow, title, two round buttons), three side buttons, the progress bar and
// the bottom row of the controls.
Item {
    id: root

    readonly property real w: Responsive.windowWidth
    readonly property real h: Responsive.windowHeight

    width: w
    height: h

    ShimmerWidget {
        objectName: "episodeFeedVideo"
        anchors.centerIn: parent
        width: root.w
        height: root.h
        radius: 4
        color: ShimmerUtils.tile
    }
    ShimmerWidget {
        anchors.centerIn: parent
        width: 50
        height: 50
        radius: 30
        color: ShimmerUtils.black
    }

    Item {
        width: root.w
        height: 56
        ShimmerBackArrow {
            x: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        // The title takes the room left between the arrow and the two buttons.
        Item {
            x: 4 + 40 + 10
            width: Math.max(0, root.w - x - 16 - 10 - 32 - 10 - 32 - 10)
            height: parent.height
            ShimmerWidget {
                objectName: "episodeFeedTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(root.w * 0.6, parent.width)
                height: 20
                radius: 3
                color: ShimmerUtils.black
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            ShimmerWidget { width: 32; height: 32; radius: 20; color: ShimmerUtils.black }
            ShimmerWidget { width: 32; height: 32; radius: 20; color: ShimmerUtils.black }
        }
    }

    Column {
        anchors.bottom: parent.bottom
        width: root.w

        Column {
            id: icons
            anchors.right: parent.right
            anchors.rightMargin: 20
            width: Math.max(45, implicitWidth)
            Repeater {
                model: 3
                // Placed through the column's id: a repeated item loses its parent first on teardown.
                ShimmerFeatureIcon { x: (icons.width - width) / 2 }
            }
        }
        Item { width: 1; height: 16 }
        ShimmerWidget {
            objectName: "episodeFeedProgress"
            x: 5
            width: root.w - 10
            height: 5
            radius: 3
            color: ShimmerUtils.black
        }
        Item { width: 1; height: 15 }
        Item {
            x: 20
            width: root.w - 40
            height: 25 + 20
            Row {
                spacing: 10
                y: (25 - 15) / 2
                ShimmerWidget { width: 50; height: 15; radius: 5; color: ShimmerUtils.black }
                ShimmerWidget { width: 50; height: 15; radius: 5; color: ShimmerUtils.black }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                ShimmerWidget { anchors.verticalCenter: parent.verticalCenter; width: 60; height: 15; radius: 5; color: ShimmerUtils.black }
                ShimmerWidget { width: 25; height: 25; radius: 15; color: ShimmerUtils.black }
            }
        }
    }
}
