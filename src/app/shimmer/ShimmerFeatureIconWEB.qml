import QtQuick
import Velmora

// A feature icon of the wide episode page: a round icon, its label beside it, then a gap of 20.
Row {
    ShimmerWidget {
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 20
        color: ShimmerUtils.line
    }
    Item { width: 8; height: 1 }
    ShimmerWidget {
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 15
        radius: 5
        color: ShimmerUtils.line
    }
    Item { width: 20; height: 1 }
}
