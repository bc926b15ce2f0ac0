import QtQuick
import Velmora

// Episode rows while a season's episodes load: `count` rows 15 apart, each a thumbnail, the
// title and detail lines and the download button's square.
Column {
    id: root

    property int count: 5
    readonly property real w: Responsive.windowWidth

    width: w
    spacing: 15

    Repeater {
        model: Math.max(0, root.count)
        Item {
            width: root.w
            height: Math.max(62, middle.height) + 4

            ShimmerWidget {
                objectName: "episodeThumbnail"
                x: 2
                y: 2 + (parent.height - 4 - 67) / 2 + 5
                width: 100
                height: 62
                radius: 6
                color: ShimmerUtils.tile
            }
            Column {
                id: middle
                x: 2 + 100 + 15
                y: 2
                width: root.w - 4 - 100 - 15 - 15 - 30
                ShimmerWidget { width: parent.width; height: 20; radius: 5; color: ShimmerUtils.tile }
                Item { width: 1; height: 8 }
                Row {
                    spacing: 5
                    ShimmerWidget { width: 50; height: 17; radius: 5; color: ShimmerUtils.tile }
                    ShimmerWidget { width: 80; height: 20; radius: 5; color: ShimmerUtils.tile }
                }
                Item { width: 1; height: 8 }
                ShimmerWidget { width: parent.width; height: 15; radius: 5; color: ShimmerUtils.tile }
            }
            ShimmerWidget {
                x: root.w - 2 - 30
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                color: ShimmerUtils.tile
            }
        }
    }
}
