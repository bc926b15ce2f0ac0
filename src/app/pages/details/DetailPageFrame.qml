import QtQuick
import QtQuick.Controls.Basic
import Velmora

// What both detail pages draw: the placeholder while the details load, the empty state when
// they cannot be shown, and otherwise the page body from the trailer header down to the
// director. Pulling the body down past its top (or F5) reloads the page.
FocusScope {
    id: root

    required property DetailPageState pageState
    // "video" or "show".
    property string contentType: "video"
    readonly property bool isShow: contentType === "show"
    readonly property int viewState: pageState.viewState
    readonly property real sidePadding: 15
    // The comments button floats at the end edge over the lower part of the page: the sections
    // from the rent tag down keep out of its column, so it never covers an episode's download
    // button or a related title's caption. The top of the page stays centred on the window.
    readonly property real endPadding: Math.max(sidePadding, commentsFab.width + 2 * commentsFab.anchors.rightMargin)
    readonly property real bandX: LayoutMirroring.enabled ? endPadding : sidePadding
    readonly property real bandWidth: Math.max(0, width - sidePadding - endPadding)

    // Where the controls of the page go.
    readonly property alias watchAreaSlot: watchArea
    readonly property alias rentExpirySlot: rentExpiry
    readonly property alias featureButtonsSlot: featureButtons
    readonly property alias episodeListSlot: episodeList
    readonly property alias commentsFabSlot: commentsFab
    readonly property alias body: body

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Flickable {
        objectName: "detailPlaceholder"
        anchors.fill: parent
        visible: root.viewState === DetailPageState.Loading
        contentWidth: width
        contentHeight: shimmer.height
        boundsBehavior: Flickable.StopAtBounds
        DetailMobileShimmer {
            id: shimmer
            width: parent.width
            contentType: root.contentType
        }
    }

    NoData {
        objectName: "detailEmpty"
        anchors.fill: parent
        titleKey: root.pageState.emptyTitleKey
        visible: root.viewState === DetailPageState.Empty && !root.pageState.loadFailed
    }

    LoadFailed {
        objectName: "detailLoadFailed"
        anchors.fill: parent
        visible: root.viewState === DetailPageState.Empty && root.pageState.loadFailed
        titleKey: "service_unreachable"
        onRetry: root.pageState.retry()
    }

    // Without a header there is still a way back.
    CloseBtn {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 20
        visible: root.viewState !== DetailPageState.Page
        z: 2
    }

    Flickable {
        id: body
        objectName: "detailBody"
        anchors.fill: parent
        visible: root.viewState === DetailPageState.Page
        contentWidth: width
        // Always a little taller than the view, so that a short page can be pulled.
        contentHeight: Math.max(height + 1, column.height + 30)
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < originY - 80) root.pageState.refresh()

        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Column {
            id: column
            width: body.width
            spacing: 0

            Item { width: 1; height: 12 }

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
                x: root.sidePadding
                width: parent.width - 2 * root.sidePadding
                text: root.pageState.title
                textalign: Text.AlignHCenter
                fontweight: Font.Bold
                fontsize: 25
                maxline: 5
                overflow: Text.ElideRight
                withShaderMask: true
            }

            Item { width: 1; height: 5 }

            // Year and running time, a dot between them (none after the last).
            Flickable {
                id: infoLine
                objectName: "detailInfoLine"
                x: root.sidePadding
                width: parent.width - 2 * root.sidePadding
                height: infoRow.height
                contentWidth: infoRow.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                // The last part with a text: a dot separates the parts and none trails them.
                readonly property int lastShownPart: {
                    const parts = root.pageState.infoParts
                    for (let i = parts.length - 1; i >= 0; --i)
                        if (parts[i] !== "") return i
                    return -1
                }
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
                            visible: part.modelData !== ""
                            spacing: 6
                            MyText {
                                objectName: "infoPart"
                                text: part.modelData
                                color: Theme.grey
                                fontsize: 13
                                maxline: 1
                            }
                            Rectangle {
                                objectName: "infoDot"
                                visible: part.index < infoLine.lastShownPart
                                anchors.verticalCenter: parent.verticalCenter
                                width: 3
                                height: 3
                                radius: 1.5
                                color: Theme.grey
                            }
                        }
                    }
                }
            }

            // Titles of the channel originals show their release date.
            Row {
                objectName: "detailReleaseDate"
                visible: root.pageState.releaseDateText !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 8
                spacing: 5
                MyText { text: "release_date"; multilanguage: true; fontsize: 14; color: Theme.grey; maxline: 1 }
                MyText { text: ":"; fontsize: 14; color: Theme.grey }
                MyText {
                    objectName: "releaseDateValue"
                    text: root.pageState.releaseDateText
                    fontsize: 14
                    fontweight: Font.Bold
                    color: "red"
                    maxline: 2
                }
            }

            Item { width: 1; height: 18 }

            // The watch button, or the trailer button of a channel original.
            Item {
                id: watchArea
                objectName: root.pageState.channelOriginal ? "watchTrailerSlot" : "watchNowSlot"
                x: root.sidePadding
                width: parent.width - 2 * root.sidePadding
                height: childrenRect.height
            }

            Item { width: 1; height: 20 }

            Column {
                objectName: "premiumTag"
                visible: root.pageState.premiumTag
                x: root.bandX
                width: root.bandWidth
                spacing: 2
                MyText {
                    text: "primetag"
                    multilanguage: true
                    color: Theme.accent
                    fontweight: Font.Bold
                    fontsize: 15
                    maxline: 1
                }
                MyText {
                    text: "primetagdesc"
                    multilanguage: true
                    color: Theme.grey
                    fontsize: 13
                    maxline: 1
                }
                Item { width: 1; height: root.pageState.isRent ? 0 : 18 }
            }

            Item {
                id: rentExpiry
                objectName: "rentExpirySlot"
                visible: !root.pageState.channelOriginal
                x: root.bandX
                width: root.bandWidth
                height: childrenRect.height
            }

            Repeater {
                model: [
                    { name: "detailCategories", text: root.pageState.categoryLine },
                    { name: "detailLanguages", text: root.pageState.languageLine }
                ]
                // At the reading start, scrolling sideways when longer than the page.
                delegate: StartStrip {
                    id: line
                    required property var modelData
                    objectName: modelData.name
                    x: root.bandX
                    width: root.bandWidth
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

            Text {
                id: description
                objectName: "detailDescription"
                x: root.bandX
                width: root.bandWidth
                textFormat: Text.RichText
                // Set, so that right to left it is mirrored to the start edge like the lines above.
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                color: Theme.grey
                font.family: Theme.fontFamily
                font.pixelSize: 12
                text: "<style>a { color: #2196F3; text-decoration: underline; }</style>"
                      + root.pageState.descriptionHtml
                onLinkActivated: link => root.pageState.openLink(link)
                HoverHandler {
                    cursorShape: description.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }

            // Rent, trailer or start over, watchlist, like, share and more.
            Item {
                id: featureButtons
                objectName: "featureButtonsSlot"
                x: root.bandX
                width: root.bandWidth
                height: childrenRect.height
            }

            ShowBannerAd {}

            // Seasons and episodes of a show.
            Column {
                objectName: "episodesSection"
                visible: root.isShow && !root.pageState.channelOriginal && root.pageState.seasons.length > 0
                x: root.bandX
                width: root.bandWidth
                topPadding: 20
                spacing: 0
                MyText {
                    objectName: "episodesHeading"
                    width: parent.width  // the start edge, mirrored with the layout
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
                Loader {
                    id: seasonTabs
                    width: parent.width
                    active: root.isShow
                    sourceComponent: DetailSeasonTabs { pageState: root.pageState }
                }
                Item {
                    id: episodeList
                    objectName: "episodeListSlot"
                    width: parent.width
                    height: Math.max(50, childrenRect.height)
                }
            }

            RelatedVideoShow {
                x: root.bandX
                width: root.bandWidth
                pageState: root.pageState
                pageFlickable: body
            }

            CastCrew {
                x: root.bandX
                width: root.bandWidth
                pageState: root.pageState
            }

            DetailDirector {
                x: root.bandX
                width: root.bandWidth
                pageState: root.pageState
            }
        }
    }

    // The refresh mark while a pull waits.
    BusyIndicator {
        objectName: "detailRefreshMark"
        anchors.top: parent.top
        anchors.topMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: 36
        height: 36
        running: root.pageState.refreshing
        visible: running
        z: 3
    }

    // The comments button floats here.
    Item {
        id: commentsFab
        objectName: "commentsFabSlot"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: childrenRect.width
        height: childrenRect.height
        visible: root.viewState === DetailPageState.Page
        z: 2
    }

    // A reload that failed, over the title it kept.
    LoadFailedBar {
        objectName: "detailReloadFailed"
        visible: root.viewState === DetailPageState.Page && root.pageState.loadFailed
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 24, 560)
        z: 3
        onRetry: root.pageState.retry()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_F5) {
            root.pageState.refresh()
            event.accepted = true
        }
    }
}
