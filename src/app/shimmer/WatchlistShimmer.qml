import QtQuick
import Velmora

// The watchlist while it loads: ten rows 8 apart, each a band the window's width and 110 high
// with a thumbnail (play mark and progress bar) at the left and the text lines and the
// more-options mark at the right.
Column {
    id: root

    readonly property real w: Responsive.windowWidth

    width: w
    spacing: 8

    Repeater {
        model: 10
        ShimmerWidget {
            id: band
            width: root.w
            height: 110
            color: ShimmerUtils.line

            ShimmerWidget {
                id: thumbnail
                objectName: "watchlistThumbnail"
                width: root.w * 0.44
                height: 110
                color: ShimmerUtils.line

                ShimmerWidget {
                    x: 10
                    y: progress.y - 8 - height
                    width: 30
                    height: 30
                    circle: true
                    color: ShimmerUtils.black
                }
                ShimmerWidget {
                    id: progress
                    x: 3
                    y: parent.height - 3 - height
                    width: Math.min(209, parent.width - 6)
                    height: 4
                    radius: 2
                    color: ShimmerUtils.black
                }
            }

            Column {
                x: thumbnail.width + 8
                y: 8
                width: Math.min(root.w * 0.66, root.w - thumbnail.width) - 16
                ShimmerWidget { width: 100; height: 18; radius: 5; color: ShimmerUtils.black }
                Item { width: 1; height: 3 }
                Row {
                    spacing: 8
                    ShimmerWidget { width: 60; height: 15; radius: 5; color: ShimmerUtils.black }
                    ShimmerWidget { width: 80; height: 15; radius: 5; color: ShimmerUtils.black }
                }
                Item { width: 1; height: 6 }
                ShimmerWidget { width: 80; height: 13; radius: 5; color: ShimmerUtils.black }
                Item { width: 1; height: 3 }
                ShimmerWidget { width: 80; height: 13; radius: 5; color: ShimmerUtils.black }
            }

            Item {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 10
                width: 25
                height: 25
                ShimmerWidget {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    circle: true
                    color: ShimmerUtils.black
                }
            }
        }
    }
}
