import QtQuick
import Velmora

// The body of the browser-layout detail pages, under the page frame's bar: the placeholder while
// the details load, the empty state when they cannot be shown, and otherwise the title from its
// trailer or poster down to its director. The page frame scrolls it.
Column {
    id: root

    required property DetailPageState pageState
    property bool isShow: false
    // The page frame's scroll view (the related row hands it wheel turns it does not take).
    property Flickable pageFlickable
    readonly property real side: 12
    readonly property bool channelOriginal: pageState.channelOriginal
    // Where an item of `w` narrower than the column starts: at the reading start.
    function startX(w) { return LayoutMirroring.enabled ? width - side - w : side }

    topPadding: 80
    bottomPadding: 10

    DetailMobileShimmer {
        objectName: "detailPlaceholder"
        visible: root.pageState.viewState === DetailPageState.Loading
        width: root.width
        contentType: root.isShow ? "show" : "video"
    }

    // A title the service does not have (or not for a kids profile) says so in words.
    NoData {
        objectName: "detailEmpty"
        visible: root.pageState.viewState === DetailPageState.Empty && !root.pageState.loadFailed
        width: root.width
        height: Math.max(360, contentHeight)
        titleKey: root.pageState.emptyTitleKey
    }

    // A title that could not be read at all: why, and the way to read it again.
    Item {
        visible: root.pageState.viewState === DetailPageState.Empty && root.pageState.loadFailed
        width: root.width
        height: Math.max(360, failedBody.implicitHeight + 40)
        LoadFailedRetry {
            id: failedBody
            objectName: "detailLoadFailed"
            width: Math.min(parent.width - 40, 560)
            x: (parent.width - width) / 2
            y: 20
            titleKey: "service_unreachable"
            onRetry: root.pageState.retry()
        }
    }

    // A read again that failed, over the title it kept: on the window, not in the scrolled body.
    LoadFailedBar {
        objectName: "detailReloadFailed"
        parent: root.pageFlickable ? root.pageFlickable.parent : null
        visible: root.pageState.viewState === DetailPageState.Page && root.pageState.loadFailed
        width: Math.min(root.width - 24, 560)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 16 : 0
        z: 3
        onRetry: root.pageState.retry()
    }

    Column {
        id: column
        objectName: "detailBody"
        visible: root.pageState.viewState === DetailPageState.Page
        width: root.width

        DetailTrailerHeader {
            objectName: "detailHeader"
            x: (parent.width - width) / 2
            width: boxWidth
            height: implicitHeight
            pageState: root.pageState
            cropTrailer: root.isShow
        }

        Item { width: 1; height: 15 }

        MyText {
            objectName: "detailTitle"
            x: root.side
            width: parent.width - 2 * root.side
            text: root.pageState.title
            textalign: Text.AlignHCenter
            fontweight: Font.Bold
            fontsize: 25
            maxline: 5
            overflow: Text.ElideRight
        }

        Item { width: 1; height: 5 }

        // Year and running time, each followed by a dot.
        Flickable {
            id: infoLine
            objectName: "detailInfoLine"
            x: root.side
            width: parent.width - 2 * root.side
            height: infoRow.height
            contentWidth: infoRow.width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true
            Row {
                id: infoRow
                x: Math.max(0, (infoLine.width - width) / 2)
                spacing: 6
                Repeater {
                    model: root.pageState.infoParts
                    delegate: Row {
                        id: part
                        required property string modelData
                        required property int index
                        spacing: 6
                        MyText {
                            objectName: "infoPart"
                            text: part.modelData
                            // The year is white, the running time grey.
                            color: part.index === 0 && root.pageState.infoParts.length > 1 ? Theme.white : Theme.grey
                            fontsize: 13
                            maxline: 1
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 3
                            height: 3
                            radius: 1.5
                            color: Theme.white
                        }
                    }
                }
            }
        }

        // A channel original shows its release date.
        Row {
            objectName: "detailReleaseDate"
            visible: root.pageState.releaseDateText !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 8
            spacing: 5
            MyText { text: "release_date"; multilanguage: true; fontsize: 14; color: Theme.purple; maxline: 2 }
            MyText { text: ":"; fontsize: 14; color: Theme.purple }
            MyText {
                objectName: "releaseDateValue"
                text: root.pageState.releaseDateText
                fontsize: 14
                color: Theme.purple
                maxline: 2
            }
        }

        Item { width: 1; height: 18 }

        DetailWatchButton {
            objectName: root.channelOriginal ? "watchTrailerButton" : "watchNowButton"
            x: root.startX(width)
            width: Math.min(parent.width - 2 * root.side, 420)
            height: 50
            pageState: root.pageState
            trailerOnly: root.channelOriginal
            labelColor: Theme.accentDark
        }

        Item { width: 1; height: 20 }

        Column {
            objectName: "premiumTag"
            visible: root.pageState.premiumTag
            x: root.side
            width: parent.width - 2 * root.side
            spacing: 2
            MyText {
                width: parent.width
                text: "primetag"
                multilanguage: true
                color: Theme.accent
                fontweight: Font.Bold
                fontsize: 15
                maxline: 1
            }
            MyText {
                width: parent.width
                text: "primetagdesc"
                multilanguage: true
                color: Theme.grey
                fontsize: 13
                maxline: 1
            }
            Item { width: 1; height: root.pageState.isRent ? 0 : 20 }
        }

        DetailRentTag {
            objectName: "webRentTag"
            visible: !root.channelOriginal
            x: root.side
            width: parent.width - 2 * root.side
            pageState: root.pageState
        }

        Repeater {
            model: [
                { name: "detailCategories", text: root.pageState.categoryLine },
                { name: "detailLanguages", text: root.pageState.languageLine }
            ]
            delegate: StartStrip {
                id: line
                required property var modelData
                objectName: modelData.name
                x: root.side
                width: column.width - 2 * root.side
                height: lineText.implicitHeight + 4
                item: lineText
                MyText {
                    id: lineText
                    objectName: "detailLineText"
                    text: line.modelData.text
                    color: Theme.greyText
                    fontsize: 14
                    maxline: 1
                }
            }
        }

        Item { width: 1; height: 7 }

        // The description, three lines until the viewer asks for more.
        Column {
            x: root.side
            width: parent.width - 2 * root.side
            spacing: 4
            property bool expanded: false
            id: descriptionBlock

            Text {
                id: description
                objectName: "detailDescription"
                width: parent.width
                textFormat: Text.StyledText
                // Set, so that right to left it is mirrored to the right edge like the lines above.
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: descriptionBlock.expanded ? 100000 : 3
                elide: Text.ElideRight
                color: Theme.grey
                linkColor: "#FF2196F3"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                text: root.pageState.descriptionHtml
                onLinkActivated: link => root.pageState.openLink(link)
                HoverHandler {
                    cursorShape: description.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
            MyText {
                objectName: "descriptionToggle"
                x: LayoutMirroring.enabled ? parent.width - width : 0
                visible: description.truncated || descriptionBlock.expanded
                text: descriptionBlock.expanded ? "less" : "more"
                multilanguage: true
                color: Theme.accent
                fontsize: 13
                fontweight: Font.DemiBold
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: descriptionBlock.expanded = !descriptionBlock.expanded
                }
            }
        }

        Item { width: 1; height: root.channelOriginal ? 0 : 25 }

        WebDetailActions {
            visible: !root.channelOriginal
            x: root.side
            width: parent.width - 2 * root.side
            pageState: root.pageState
        }

        // Seasons and episodes of a show.
        Loader {
            objectName: "episodesSection"
            x: root.side
            width: parent.width - 2 * root.side
            active: root.isShow && !root.channelOriginal && root.pageState.seasons.length > 0
            sourceComponent: Column {
                topPadding: 20
                MyText {
                    objectName: "episodesHeading"
                    width: parent.width
                    text: "episodes"
                    multilanguage: true
                    fontsize: 17
                    fontweight: Font.DemiBold
                    maxline: 1
                }
                Item { width: 1; height: 6 }
                Rectangle {
                    width: parent.width
                    height: 0.5
                    color: Theme.grey
                    opacity: 0.6
                }
                DetailSeasonTabs {
                    width: parent.width
                    pageState: root.pageState
                }
                EpisodeBySeason {
                    width: parent.width
                    videoId: root.pageState.videoId
                    typeId: root.pageState.typeId
                    seasonPos: root.pageState.seasonPos
                    seasonList: root.pageState.seasons
                }
            }
        }

        RelatedVideoShow {
            x: root.side
            width: parent.width - 2 * root.side
            pageState: root.pageState
            pageFlickable: root.pageFlickable
        }

        CastCrew {
            x: root.side
            width: parent.width - 2 * root.side
            pageState: root.pageState
        }

        DetailDirector {
            x: root.side
            width: parent.width - 2 * root.side
            pageState: root.pageState
        }
    }
}
