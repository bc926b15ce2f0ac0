import QtQuick
import Velmora

// What the browser-layout short-series page shows beside (or under) an episode: the series' and
// the episode's names, the like, comment, share and bookmark buttons, the description, the
// season strip and the grid of the season's episodes.
Column {
    id: info

    required property QtObject feed
    // The pager's page this block belongs to, and its episode.
    required property int pageIndex
    required property var episode

    spacing: 10
    padding: 15

    readonly property real inner: width - 2 * padding

    MyText {
        objectName: "webSeriesName"
        width: info.inner
        text: info.feed?.seriesName ?? ""
        fontsize: 20
        fontweight: Font.Bold
        maxline: 2
    }
    MyText {
        objectName: "webEpisodeName"
        width: info.inner
        text: info.episode.name ?? ""
        fontsize: 16
        fontweight: Font.DemiBold
        color: Theme.grey
        maxline: 2
    }

    Flickable {
        objectName: "webFeatureButtons"
        width: info.inner
        height: features.height
        contentWidth: features.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: features
            spacing: 22
            FeatureIcon {
                objectName: "webLike"
                visible: info.feed?.likeShown ?? false
                icon: info.feed?.liked ? "ic_heartfill.png" : "ic_heart.png"
                tint: info.feed?.liked ? Theme.accent : "white"
                caption: info.feed?.likeCount ?? ""
                onClicked: info.feed.like()
            }
            FeatureIcon {
                objectName: "webComment"
                visible: info.feed?.commentShown ?? false
                icon: "ic_comment.png"
                caption: info.feed?.commentCount ?? ""
                onClicked: info.feed.openComments()
            }
            FeatureIcon {
                objectName: "webShare"
                icon: "ic_send.png"
                caption: "share"
                translated: true
                onClicked: info.feed.share()
            }
            FeatureIcon {
                objectName: "webBookmark"
                icon: info.feed?.bookmarked ? "ic_bookmarkfill.png" : "ic_bookmark.png"
                onClicked: info.feed.bookmark()
            }
        }
    }

    GradLine { width: info.inner }
    ExpandableText {
        objectName: "webEpisodeDescription"
        width: info.inner
        text: info.episode.description ?? ""
        textFormat: Text.StyledText
        color: Theme.grey
        fontsize: 14
        maxLines: 3
    }
    GradLine { width: info.inner }

    MyText {
        width: info.inner
        text: "episodes"
        multilanguage: true
        fontsize: 16
        fontweight: Font.DemiBold
    }
    Flickable {
        objectName: "webSeasonStrip"
        width: info.inner
        height: seasons.height
        visible: (info.feed?.seasons.length ?? 0) > 0
        contentWidth: seasons.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: seasons
            spacing: 18
            Repeater {
                model: info.feed?.seasons ?? []
                Column {
                    id: seasonItem
                    required property int index
                    required property var modelData
                    objectName: "webSeason_" + index
                    readonly property bool selected: index === info.feed?.season
                    spacing: 4
                    MyText {
                        text: seasonItem.modelData.name
                        color: seasonItem.selected ? "white" : Theme.grey
                        fontsize: 15
                        fontweight: Font.DemiBold
                        maxline: 1
                    }
                    Rectangle {
                        width: parent.width
                        height: 3
                        radius: 1.5
                        color: seasonItem.selected ? Theme.accent : "transparent"
                    }
                    TapHandler { onTapped: info.feed.selectSeason(seasonItem.index) }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }
        }
    }
    Rectangle {
        width: info.inner
        height: 0.5
        color: Theme.grey
    }

    Grid {
        id: grid
        objectName: "webEpisodeGrid"
        width: info.inner
        columns: info.feed ? info.feed.tilesPerRow(width) : 4
        spacing: 8
        readonly property real tile: (width - (columns - 1) * spacing) / columns
        Repeater {
            model: info.feed?.episodes ?? []
            Item {
                id: tile
                required property int index
                required property var modelData
                objectName: "webEpisodeTile_" + index
                width: grid.tile
                height: grid.tile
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
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    width: Math.max(20, number.implicitWidth + 8)
                    height: 20
                    radius: 4
                    color: Qt.rgba(0, 0, 0, 0.6)
                    MyText {
                        id: number
                        anchors.centerIn: parent
                        text: String(tile.index + 1)
                        fontsize: 12
                        fontweight: Font.DemiBold
                    }
                }
                MyImage {
                    objectName: "webTileMark"
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: tile.modelData.locked || tile.index === info.pageIndex
                    name: tile.modelData.locked ? "ic_lock.png" : "ic_wave.png"
                    fit: "contain"
                }
                TapHandler { onTapped: info.feed.jumpTo(tile.index) }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }

    component FeatureIcon: Column {
        id: button
        property string icon
        property color tint: "white"
        property string caption
        property bool translated: false
        signal clicked()
        spacing: 4
        MyImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 26
            height: 26
            name: button.icon
            color: button.tint
            fit: "contain"
        }
        MyText {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: button.caption !== ""
            text: button.caption
            multilanguage: button.translated
            fontsize: 12
            maxline: 1
        }
        TapHandler { onTapped: button.clicked() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
