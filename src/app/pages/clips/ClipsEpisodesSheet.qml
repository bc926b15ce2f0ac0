import QtQuick
import Velmora

// The sheet of all episodes of a short series: the season choice and a grid of the season's
// episodes; a tile jumps the feed to its episode.
FocusScope {
    id: sheet
    objectName: "clipsEpisodesSheet"

    // The episode feed (ClipsEpisodesState).
    required property QtObject feed
    // The episode of the page the sheet was opened from.
    property int ownIndex: -1

    implicitHeight: content.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 24
        color: Theme.sheetBackground
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        Item {
            width: parent.width
            height: 40
            MyText {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "episodes"
                multilanguage: true
                fontsize: 17
                maxline: 1
            }
            Item {
                objectName: "episodesSheetClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                MyImage {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    name: "ic_close.png"
                    color: "white"
                    fit: "contain"
                }
                TapHandler { onTapped: Navigator.popRouteOf(sheet) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        ListView {
            objectName: "episodesSheetSeasons"
            width: parent.width
            height: 50
            visible: count > 0
            orientation: ListView.Horizontal
            spacing: 10
            clip: true
            model: sheet.feed.seasons
            delegate: Item {
                id: seasonItem
                required property int index
                required property var modelData
                readonly property bool selected: index === sheet.feed.season
                objectName: "season_" + index
                width: Math.max(50, seasonName.implicitWidth + 8)
                height: 50
                MyText {
                    id: seasonName
                    anchors.centerIn: parent
                    text: seasonItem.modelData.name
                    color: seasonItem.selected ? "white" : "#FFA9AAAC"
                    fontsize: 15
                    fontweight: Font.DemiBold
                    maxline: 1
                }
                Rectangle {
                    visible: seasonItem.selected
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.max(50, seasonName.implicitWidth)
                    height: 2
                    color: Theme.accent
                }
                TapHandler { onTapped: sheet.feed.seasonChange(seasonItem.index, sheet) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.15)
        }

        GridView {
            id: grid
            objectName: "episodesSheetGrid"
            width: parent.width
            height: (sheet.Window.window ? sheet.Window.window.height : 720) * 0.55
            clip: true
            readonly property int columns: 4
            cellWidth: width / columns
            cellHeight: Math.min(cellWidth, 93 + 8)
            model: sheet.feed.episodes
            delegate: Item {
                id: tile
                required property int index
                required property var modelData
                readonly property bool locked: modelData.locked === true
                objectName: "episodeTile_" + index
                width: grid.cellWidth
                height: grid.cellHeight
                Rectangle {
                    id: box
                    anchors.centerIn: parent
                    width: Math.min(93, parent.width - 8)
                    height: Math.min(93, parent.height - 8)
                    radius: 8
                    color: "#FF222222"
                    clip: true
                    MyNetworkImage {
                        anchors.fill: parent
                        url: tile.modelData.thumbnail ?? ""
                        fit: "cover"
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: tile.index !== 0
                        color: Qt.rgba(0, 0, 0, 0.4)
                    }
                    Rectangle {
                        anchors.right: parent.right
                        anchors.top: parent.top
                        width: 20
                        height: 20
                        radius: 4
                        color: Theme.accent
                        MyText {
                            anchors.centerIn: parent
                            text: String(tile.index + 1)
                            fontsize: 11
                            fontweight: Font.DemiBold
                        }
                    }
                    MyImage {
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        visible: tile.locked || tile.index === sheet.ownIndex
                        name: tile.locked ? "ic_lock.png" : "ic_wave.png"
                        fit: "contain"
                    }
                }
                TapHandler {
                    onTapped: {
                        Navigator.popRouteOf(sheet)
                        sheet.feed.jumpTo(tile.index)
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
}
