import QtQuick
import Velmora

// The wide episode page while it loads: the video area and an information panel (lines, feature
// icons, description and eight episode tiles), side by side above a window width of 1200, one
// above the other otherwise.
Item {
    id: root

    readonly property real w: Responsive.windowWidth
    readonly property real h: Responsive.windowHeight
    readonly property bool wide: ShimmerUtils.episodePageWide(w)

    width: w
    height: h

    component PanelBar: ShimmerWidget {
        radius: 3
        color: ShimmerUtils.line
    }

    // Inline components see no ids of this file: they read the window's size themselves.
    component VideoArea: Item {
        id: area
        readonly property real boxWidth: ShimmerUtils.episodeVideoWidth(Responsive.windowWidth, 1080)
        readonly property real overlayWidth: ShimmerUtils.episodeVideoWidth(Responsive.windowWidth, 1100)
        readonly property real boxHeight: Responsive.windowHeight * 0.85

        ShimmerWidget {
            objectName: "episodePageVideo"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (area.height - (area.boxHeight + 75)) / 2 + 75
            width: area.boxWidth
            height: area.boxHeight
            radius: 4
            color: ShimmerUtils.tile
        }
        Item {
            objectName: "episodePageOverlay"
            anchors.centerIn: parent
            width: area.overlayWidth
            height: area.boxHeight
            clip: true

            Column {
                anchors.bottom: parent.bottom
                width: parent.width
                ShimmerWidget {
                    x: 5
                    width: Math.max(0, parent.width - 10)
                    height: 5
                    radius: 3
                    color: ShimmerUtils.black
                }
                Item { width: 1; height: 15 }
                Item {
                    x: 20
                    width: Math.max(0, parent.width - 40)
                    height: 25 + 20
                    Row {
                        y: 5
                        spacing: 10
                        ShimmerWidget { width: 50; height: 15; radius: 5; color: ShimmerUtils.black }
                        ShimmerWidget { width: 50; height: 15; radius: 5; color: ShimmerUtils.black }
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 15
                        Repeater {
                            model: 3
                            ShimmerWidget { width: 25; height: 25; radius: 15; color: ShimmerUtils.black }
                        }
                    }
                }
            }
        }
        Column {
            anchors.right: parent.right
            anchors.rightMargin: 15
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 15
            spacing: 20
            ShimmerWidget { width: 45; height: 45; radius: 25; color: ShimmerUtils.line }
            ShimmerWidget { width: 45; height: 45; radius: 25; color: ShimmerUtils.line }
        }
    }

    component Panel: Column {
        id: panel
        readonly property real bar: Math.min(Responsive.windowWidth * 0.7, width)

        PanelBar { width: panel.bar; height: 10 }
        Item { width: 1; height: 15 }
        PanelBar { width: panel.width; height: 15 }
        Item { width: 1; height: 5 }
        PanelBar { width: panel.width; height: 15 }
        Item { width: 1; height: 5 }
        PanelBar { width: panel.bar; height: 15 }

        Item { width: 1; height: 20 }
        Flickable {
            width: panel.width
            height: icons.height
            contentWidth: icons.width
            interactive: ShimmerUtils.episodePageWide(Responsive.windowWidth) && contentWidth > width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Row {
                id: icons
                Repeater { model: 4; ShimmerFeatureIconWEB {} }
            }
        }

        Item { width: 1; height: 20 }
        GradLine { width: panel.width; height: 0.5 }
        Item { width: 1; height: 20 }
        Column {
            spacing: 3
            Repeater { model: 4; PanelBar { width: panel.width; height: 10 } }
            PanelBar { width: panel.bar; height: 10 }
        }
        Item { width: 1; height: 20 }
        GradLine { width: panel.width; height: 0.5 }

        Item { width: 1; height: 25 }
        PanelBar { width: 120; height: 15 }
        Item { width: 1; height: 10 }
        Item {
            id: episodes
            objectName: "episodePageTiles"
            readonly property real gridWidth: Math.max(0, panel.width - 20)
            readonly property int columns: Math.max(4, ShimmerUtils.gridColumns(4, 125, 8, gridWidth, 8))
            readonly property real cellWidth: ShimmerUtils.cellWidth(columns, 8, gridWidth)
            readonly property int rows: ShimmerUtils.gridRows(8, columns)
            width: panel.width
            height: rows * 125 + (rows - 1) * 8 + 15
            Grid {
                x: 10
                columns: episodes.columns
                spacing: 8
                Repeater {
                    model: 8
                    Item {
                        width: episodes.cellWidth
                        height: 125
                        clip: true
                        ShimmerWidget {
                            anchors.centerIn: parent
                            width: 125
                            height: 125
                            radius: 3
                            color: ShimmerUtils.line
                        }
                        ShimmerWidget {
                            anchors.right: parent.right
                            width: 20
                            height: 20
                            radius: 0
                            topRightRadius: 8
                            bottomLeftRadius: 8
                            color: ShimmerUtils.badge
                        }
                    }
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.wide ? wideLayout : narrowLayout
    }

    Component {
        id: wideLayout
        Row {
            objectName: "episodePageWide"
            VideoArea {
                width: root.w - root.w * 0.3 - 31
                height: boxHeight + 75
            }
            Item {
                width: 31
                height: root.h
                Rectangle {
                    x: 15
                    width: 1
                    height: parent.height
                    radius: 2
                    antialiasing: false
                    color: ShimmerUtils.badge
                }
            }
            Flickable {
                width: root.w * 0.3
                height: root.h
                contentWidth: width
                contentHeight: widePanel.height + 75 + 20
                clip: true
                Panel {
                    id: widePanel
                    x: 10
                    y: 75
                    width: parent.width - 10 - 25
                }
            }
        }
    }

    Component {
        id: narrowLayout
        Flickable {
            objectName: "episodePageNarrow"
            contentWidth: width
            contentHeight: narrowColumn.height
            clip: true
            Column {
                id: narrowColumn
                width: root.w
                VideoArea {
                    width: root.w
                    // Read again whenever the window's width changes.
                    height: Dimens.responsivePortHeight(Responsive.windowWidth)
                }
                Rectangle {
                    x: 15
                    width: root.w - 30
                    height: 1
                    radius: 2
                    color: ShimmerUtils.badge
                }
                Item { width: 1; height: 20 }
                Panel {
                    x: 25
                    width: root.w - 50
                }
                Item { width: 1; height: 20 }
            }
        }
    }
}
