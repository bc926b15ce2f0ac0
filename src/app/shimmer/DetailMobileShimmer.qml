import QtQuick
import Velmora

// A detail page while it loads: the trailer header, then over its lower part the poster row,
// the season selector ("show" only), the title lines, the watch button, the action buttons, the
// description, the tabs, the related titles and the cast. The page puts it in a vertical scroll view.
// Every box keeps to the start edge through anchors, so that right to left it mirrors whole.
Item {
    id: root

    property string contentType: "video"
    readonly property bool show: contentType === "show"
    readonly property real w: Responsive.windowWidth
    readonly property real inner: Math.max(0, w - 40)

    width: w
    height: header.height - 56 + body.height

    component LineBar: ShimmerWidget {
        radius: 5
        color: ShimmerUtils.line
    }

    Item {
        id: header
        objectName: "detailHeader"
        width: root.w
        height: 187

        ShimmerWidget {
            anchors.fill: parent
            color: ShimmerUtils.tile
        }
        Rectangle {
            y: parent.height / 2
            width: parent.width
            height: parent.height / 2
            color: "black"
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }
        ShimmerWidget {
            anchors.centerIn: parent
            width: 60
            height: 60
            circle: true
            color: ShimmerUtils.black
        }
    }

    Column {
        id: body
        y: header.height - 56
        width: root.w

        // Poster and its lines.
        Item {
            objectName: "detailPosterRow"
            x: 20
            width: root.inner
            height: Math.max(85, posterLines.height)
            ShimmerWidget {
                objectName: "detailPoster"
                anchors.left: parent.left
                width: 65
                height: 85
                color: ShimmerUtils.tile
            }
            Column {
                id: posterLines
                objectName: "detailPosterLines"
                anchors.left: parent.left
                anchors.leftMargin: 65 + 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - anchors.leftMargin
                LineBar { width: parent.width; height: 20 }
                Item { width: 1; height: 5 }
                Row {
                    anchors.left: parent.left
                    LineBar { width: 80; height: 15 }
                    Item { width: 10; height: 1 }
                    LineBar { width: 80; height: 15 }
                    Item { width: 10; height: 1 }
                }
                Item { width: 1; height: 5 }
                LineBar { anchors.left: parent.left; width: 80; height: 15 }
            }
        }
        Item { width: 1; height: 15 }

        Row {
            objectName: "detailSeasonSelector"
            visible: root.show
            anchors.left: parent.left
            anchors.leftMargin: 20
            height: 30
            spacing: 5
            LineBar { anchors.verticalCenter: parent.verticalCenter; width: 100; height: 18 }
            LineBar { anchors.verticalCenter: parent.verticalCenter; width: 12; height: 12; circle: true }
        }

        Item { width: 1; height: 11 }
        LineBar { objectName: "detailTitleLine"; anchors.left: parent.left; anchors.leftMargin: 20; width: 100; height: 18 }
        Item { width: 1; height: 2 }
        LineBar { anchors.left: parent.left; anchors.leftMargin: 20; width: 150; height: 13 }

        Item { width: 1; height: 8 }
        Row {
            objectName: "detailRating"
            anchors.left: parent.left
            anchors.leftMargin: 20
            LineBar { anchors.verticalCenter: parent.verticalCenter; width: 20; height: 20; circle: true }
            LineBar { anchors.verticalCenter: parent.verticalCenter; width: 100; height: 16 }
        }

        Item { width: 1; height: 18 }
        LineBar { objectName: "detailWatchButton"; x: 20; width: root.inner; height: 55 }

        Item { width: 1; height: 30 }
        Row {
            x: 20
            spacing: 5
            Repeater {
                model: 5
                Column {
                    width: (root.inner - 4 * 5) / 5
                    spacing: 5
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 50
                        height: 50
                        radius: 25
                        color: "transparent"
                        border.width: 1
                        border.color: ShimmerUtils.line
                        LineBar { anchors.fill: parent; circle: true }
                    }
                    LineBar { anchors.horizontalCenter: parent.horizontalCenter; width: 15; height: 15; circle: true }
                }
            }
        }

        // Description.
        Item { width: 1; height: 30 }
        Column {
            x: 20
            width: root.inner
            Repeater {
                model: 4
                // A delegate loses its parent before it goes: size it from the page, not the parent.
                Column {
                    width: root.inner
                    LineBar { width: root.inner; height: 16 }
                    Item { width: 1; height: 5 }
                }
            }
            Item { width: 1; height: 18 }
            Row {
                objectName: "detailTagRow"
                anchors.left: parent.left
                spacing: 5
                LineBar { width: 80; height: 25 }
                LineBar { anchors.verticalCenter: parent.verticalCenter; width: 80; height: 15 }
            }
            Item { width: 1; height: 5 }
            Repeater {
                model: 2
                Item {
                    id: pair
                    width: root.inner
                    height: 30
                    LineBar { anchors.left: pair.left; anchors.verticalCenter: pair.verticalCenter; width: 100; height: 16 }
                    LineBar {
                        anchors.left: pair.left
                        anchors.leftMargin: 105
                        anchors.verticalCenter: pair.verticalCenter
                        width: pair.width - 105
                        height: 15
                    }
                }
            }
        }
        Item { width: 1; height: 20 }

        // Tabs, the first one marked.
        Row {
            objectName: "detailTabs"
            width: root.w
            height: 50
            Repeater {
                model: 2
                Item {
                    id: tab
                    required property int index
                    width: root.w / 2
                    height: 50
                    LineBar {
                        anchors.centerIn: tab
                        width: Math.max(0, tab.width - 40)
                        height: 18
                    }
                    ShimmerWidget {
                        visible: tab.index === 0
                        anchors.bottom: tab.bottom
                        width: tab.width
                        height: 2
                        color: ShimmerUtils.line
                    }
                }
            }
        }
        ShimmerWidget { width: root.w; height: 0.5; color: ShimmerUtils.line }

        // Related titles.
        Item { width: 1; height: 25 }
        LineBar { objectName: "detailRelatedHeading"; anchors.left: parent.left; anchors.leftMargin: 20; width: 60; height: 18 }
        Item { width: 1; height: 12 }
        ShimmerLandscapeListView { objectName: "detailRelated" }
        Item { width: 1; height: 25 }

        // Cast.
        LineBar { objectName: "detailCastHeading"; anchors.left: parent.left; anchors.leftMargin: 20; width: 60; height: 18 }
        Item { width: 1; height: 2 }
        Row {
            objectName: "detailCastTabs"
            anchors.left: parent.left
            anchors.leftMargin: 20
            spacing: 10
            LineBar { anchors.verticalCenter: parent.verticalCenter; width: 100; height: 18 }
            Rectangle {
                width: 100
                height: 20
                radius: 4
                color: "transparent"
                border.width: 0.7
                border.color: ShimmerUtils.line
                LineBar { anchors { fill: parent; leftMargin: 5; rightMargin: 5; topMargin: 1; bottomMargin: 1 } }
            }
        }
        Item { width: 1; height: 12 }
        ShimmerResponsiveGrid {
            objectName: "detailCast"
            width: root.w
            leastPerRow: 3
            count: 6
            cellHeight: 165
            leastCellWidth: 110
        }
        Item { width: 1; height: 20 }
    }
}
