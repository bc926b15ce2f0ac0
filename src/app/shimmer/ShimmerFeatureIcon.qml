import QtQuick
import Velmora

// A feature icon of the feed placeholders: a round icon with its label under it, then a gap of 15.
Column {
    ShimmerWidget {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 32
        height: 32
        radius: 20
        color: ShimmerUtils.black
    }
    Item { width: 1; height: 5 }
    ShimmerWidget {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 32
        height: 15
        radius: 5
        color: ShimmerUtils.black
    }
    Item { width: 1; height: 15 }
}
