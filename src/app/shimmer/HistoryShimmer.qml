import QtQuick
import Velmora

// The transaction history while it loads: ten rows 12 apart, inset 15 at the sides, each with
// the plan's lines at the left and the status badge at the right.
Column {
    id: root

    readonly property real w: Responsive.windowWidth

    width: w
    spacing: 12

    component Detail: Row {
        width: parent.width
        spacing: 5
        ShimmerWidget { width: 80; height: 15; radius: 5; color: ShimmerUtils.black; anchors.verticalCenter: parent.verticalCenter }
        ShimmerWidget { width: 3; height: 15; radius: 5; color: ShimmerUtils.black; anchors.verticalCenter: parent.verticalCenter }
        ShimmerWidget { width: Math.max(0, parent.width - 98); height: 18; radius: 5; color: ShimmerUtils.black }
    }

    Repeater {
        model: 10
        Rectangle {
            x: 15
            width: root.w - 30
            height: Math.max(70, lines.height + 24)
            radius: 5
            color: ShimmerUtils.tile

            Column {
                id: lines
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24 - 15 - badge.width
                spacing: 5
                ShimmerWidget { width: 120; height: 20; radius: 5; color: ShimmerUtils.black }
                Detail {}
                Detail {}
            }
            Item {
                id: badge
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 100 + 16
                height: 30
                ShimmerWidget {
                    objectName: "historyBadge"
                    anchors.centerIn: parent
                    width: 100
                    height: 20
                    radius: 15
                    color: ShimmerUtils.black
                }
            }
        }
    }
}
