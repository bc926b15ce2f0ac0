import QtQuick
import Velmora

// The title bar of a section placeholder: the title at the left, the view-all arrow's square at
// the right end, inset 20 at both ends.
Item {
    width: Responsive.windowWidth
    height: 18

    ShimmerWidget {
        x: 20
        width: Math.min(100, parent.width / 2)
        height: 18
        radius: 5
        color: ShimmerUtils.line
    }
    ShimmerWidget {
        anchors.right: parent.right
        anchors.rightMargin: 20
        width: 18
        height: 18
        radius: 5
        color: ShimmerUtils.line
    }
}
