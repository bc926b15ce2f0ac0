import QtQuick
import Velmora

// The plans while they load: two heading lines, then a plan card with its name and price, a
// divider, seven benefit rows and the choose button.
Column {
    id: root

    readonly property real w: Responsive.windowWidth

    width: w

    Item { width: 1; height: 12 }
    ShimmerWidget {
        x: 20
        width: Math.max(0, root.w - 40)
        height: 20
        radius: 5
        color: ShimmerUtils.black
    }
    Item { width: 1; height: 2 }
    ShimmerWidget {
        x: 30
        width: Math.max(0, root.w - 60)
        height: 20
        radius: 5
        color: ShimmerUtils.black
    }
    Item { width: 1; height: 12 }

    Item {
        width: root.w
        height: card.height + 20

        Rectangle {
            id: card
            objectName: "planCard"
            x: 10
            y: 10
            width: root.w - 20
            height: cardColumn.height
            radius: 8
            color: ShimmerUtils.black

            Column {
                id: cardColumn
                width: parent.width

                Item {
                    width: parent.width
                    height: 55
                    ShimmerWidget {
                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        width: 120
                        height: 18
                        radius: 5
                        color: ShimmerUtils.line
                    }
                    ShimmerWidget {
                        anchors.right: parent.right
                        anchors.rightMargin: 18
                        anchors.verticalCenter: parent.verticalCenter
                        width: 80
                        height: 16
                        radius: 5
                        color: ShimmerUtils.line
                    }
                }
                ShimmerWidget { width: parent.width; height: 0.5; color: ShimmerUtils.line }
                Item { width: 1; height: 12 }
                Column {
                    id: benefits
                    x: 20
                    width: parent.width - 40
                    spacing: 8
                    Repeater {
                        model: 7
                        // A delegate loses its parent before it goes: size it from the column.
                        Item {
                            width: benefits.width
                            height: 30 + 10
                            ShimmerWidget {
                                y: (30 - height) / 2
                                width: parent.width - 20 - 30
                                height: 18
                                radius: 5
                                color: ShimmerUtils.line
                            }
                            ShimmerWidget {
                                anchors.right: parent.right
                                width: 30
                                height: 30
                                circle: true
                                color: ShimmerUtils.line
                            }
                        }
                    }
                }
                Item { width: 1; height: 20 }
                ShimmerWidget {
                    objectName: "chooseButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.w / 2
                    height: 52
                    radius: 5
                    color: ShimmerUtils.line
                }
                Item { width: 1; height: 20 }
            }
        }
    }
    Item { width: 1; height: 20 }
}
