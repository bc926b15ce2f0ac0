import QtQuick
import Velmora

// The banner carousel's placeholder: a picture area with its shades, the title lines, the watch
// and watchlist buttons and the page dots, the window's width and 380 high.
Item {
    id: root

    readonly property real w: Responsive.windowWidth

    width: w
    height: 380
    clip: true

    ShimmerWidget {
        objectName: "bannerPicture"
        width: root.w
        height: root.height - 75
        color: ShimmerUtils.tile
    }

    // A gradient box needs an opaque colour to be drawn at all; the gradient covers it.
    Rectangle {
        width: root.w
        height: root.height / 2
        color: "black"
        gradient: Gradient {
            GradientStop { position: 0 / 6; color: Qt.rgba(0, 0, 0, 0.9) }
            GradientStop { position: 1 / 6; color: Qt.rgba(0, 0, 0, 0.5) }
            GradientStop { position: 2 / 6; color: Qt.rgba(0, 0, 0, 0.1) }
            GradientStop { position: 3 / 6; color: "transparent" }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    Rectangle {
        y: root.height / 2
        width: root.w
        height: root.height / 2
        color: "black"
        gradient: Gradient {
            GradientStop { position: 0 / 11; color: "transparent" }
            GradientStop { position: 1 / 11; color: Qt.rgba(0, 0, 0, 0.2) }
            GradientStop { position: 2 / 11; color: Qt.rgba(0, 0, 0, 0.3) }
            GradientStop { position: 3 / 11; color: Qt.rgba(0, 0, 0, 0.5) }
            GradientStop { position: 4 / 11; color: Qt.rgba(0, 0, 0, 0.7) }
            GradientStop { position: 5 / 11; color: Qt.rgba(0, 0, 0, 0.8) }
            GradientStop { position: 6 / 11; color: Qt.rgba(0, 0, 0, 0.9) }
            GradientStop { position: 7 / 11; color: "black" }
            GradientStop { position: 1; color: "black" }
        }
    }

    // The title lines rest on the area's bottom less 55, and end 38 above it.
    Column {
        objectName: "bannerTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 55 + 38
        spacing: 0

        ShimmerWidget {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(0, root.w - 60)
            height: 20
            radius: 5
            color: ShimmerUtils.line
        }
        Item { width: 1; height: 8 }
        ShimmerWidget {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.w * 0.4
            height: 14
            radius: 5
            color: ShimmerUtils.line
        }
        Item { width: 1; height: 5 }
        ShimmerWidget {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.w * 0.6
            height: 14
            radius: 5
            color: ShimmerUtils.line
        }
    }

    // The watch and watchlist buttons, and under them the page dots, 5 above the bottom edge.
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        spacing: 15

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            ShimmerWidget {
                objectName: "bannerWatch"
                width: root.w * 0.45
                height: 45
                radius: 5
                color: ShimmerUtils.line
            }
            ShimmerWidget {
                width: 45
                height: 45
                radius: 5
                color: ShimmerUtils.line
            }
        }
        Row {
            id: dots
            objectName: "bannerDots"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            height: 6 * 1.2
            Repeater {
                model: 5
                Rectangle {
                    required property int index
                    readonly property bool marked: index === 2
                    // A delegate loses its parent before it goes: centre it on the row by id.
                    y: (dots.height - height) / 2
                    width: 6
                    height: 6
                    radius: 4
                    scale: marked ? 1.2 : 1
                    color: marked ? "#FFFAA134" : "#FF676767"
                }
            }
        }
    }
}
