import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The browser layout of a short series: one episode at a time in a pager that moves only by the
// page's own jumps, beside (wider than 1200) or above the series' information.
Item {
    id: episodesPage
    objectName: "webClipsEpisodes"

    property string pageType: "episodes"
    property string prevPage: ""
    property int videoId: 0
    property int subVideoType: 0
    property int videoType: 0
    property int typeId: 0

    readonly property bool rowLayout: episodesState.rowLayout(width)

    WebClipsEpisodesState {
        id: episodesState
        page: episodesPage
        pageType: episodesPage.pageType
        prevPage: episodesPage.prevPage
        videoId: episodesPage.videoId
        subVideoType: episodesPage.subVideoType
        videoType: episodesPage.videoType
        typeId: episodesPage.typeId
        Component.onCompleted: start()
    }

    WebComman {
        id: shell
        anchors.fill: parent
        pageType: episodesPage.pageType
        prevPage: episodesPage.prevPage
        reqData: ""

        Item {
            width: episodesPage.width
            height: 75 + area.height

            Item {
                id: area
                objectName: "webEpisodeArea"
                y: 75
                width: episodesPage.width
                height: episodesPage.height * 0.9

                ClipsEpisodeWEBShimmer {
                    objectName: "webEpisodesPlaceholder"
                    visible: ClipsProvider.epiLoading
                }

                ListView {
                    id: pager
                    objectName: "webEpisodesPager"
                    anchors.fill: parent
                    visible: !ClipsProvider.epiLoading
                    model: episodesState.episodes
                    orientation: ListView.Vertical
                    interactive: false
                    snapMode: ListView.SnapOneItem
                    highlightRangeMode: ListView.StrictlyEnforceRange
                    preferredHighlightBegin: 0
                    preferredHighlightEnd: height
                    highlightMoveDuration: 0
                    cacheBuffer: 0
                    clip: true
                    onCurrentIndexChanged: if (count > 0 && currentIndex >= 0) episodesState.pageChanged(currentIndex)

                    delegate: Item {
                        id: pageItem
                        required property int index
                        required property var modelData
                        objectName: "webEpisodePage_" + index
                        width: pager.width
                        height: pager.height

                        property bool ready: episodesState.isReady(index)
                        // A player that would not start shows its failure and retry in the page.
                        property bool failed: episodesState.isFailed(index)
                        Connections {
                            target: episodesState
                            function onReadyChanged(i) {
                                if (i !== pageItem.index) return
                                pageItem.ready = episodesState.isReady(pageItem.index)
                                pageItem.failed = episodesState.isFailed(pageItem.index)
                            }
                        }

                        ClipsEpisodeWEBShimmer {
                            objectName: "webEpisodePagePlaceholder"
                            visible: !pageItem.ready && !pageItem.failed
                        }

                        Loader {
                            anchors.fill: parent
                            active: pageItem.ready || pageItem.failed
                            sourceComponent: episodesPage.rowLayout ? rowComponent : columnComponent
                        }

                        Component {
                            id: rowComponent
                            Row {
                                objectName: "webEpisodeRow"
                                Item {
                                    width: pageItem.width - rowInfo.width - 1
                                    height: pageItem.height
                                    WebEpisodePlayer {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: episodesPage.width * 0.3
                                        height: parent.height
                                        index: pageItem.index
                                        feed: episodesState
                                        episode: pageItem.modelData
                                        shellScroller: shell.scroller
                                        viewport: area
                                    }
                                    Column {
                                        objectName: "webPageButtons"
                                        anchors.right: parent.right
                                        anchors.bottom: parent.bottom
                                        anchors.margins: 20
                                        spacing: 12
                                        PageButton {
                                            objectName: "webEpisodeUp"
                                            icon: "ic_up.png"
                                            onClicked: episodesState.up()
                                        }
                                        PageButton {
                                            objectName: "webEpisodeDown"
                                            icon: "ic_down.png"
                                            onClicked: episodesState.down()
                                        }
                                    }
                                }
                                Rectangle {
                                    width: 1
                                    height: pageItem.height
                                    color: Theme.grey
                                    opacity: 0.4
                                }
                                Flickable {
                                    id: rowInfo
                                    width: episodesPage.width * 0.3
                                    height: pageItem.height
                                    contentHeight: rowInfoBlock.height
                                    boundsBehavior: Flickable.StopAtBounds
                                    clip: true
                                    ScrollBar.vertical: ScrollBar {}
                                    WebEpisodeInfo {
                                        id: rowInfoBlock
                                        width: rowInfo.width
                                        feed: episodesState
                                        pageIndex: pageItem.index
                                        episode: pageItem.modelData
                                    }
                                }
                            }
                        }

                        Component {
                            id: columnComponent
                            Flickable {
                                id: columnScroll
                                objectName: "webEpisodeColumn"
                                contentHeight: column.height
                                boundsBehavior: Flickable.StopAtBounds
                                clip: true
                                ScrollBar.vertical: ScrollBar {}
                                Column {
                                    id: column
                                    width: columnScroll.width
                                    WebEpisodePlayer {
                                        // The portrait box of a phone's width, but never taller than
                                        // the area it is seen in: on a wide window the whole video
                                        // is in sight, narrower and centred.
                                        readonly property real fullHeight: Math.max(0, (episodesPage.width - 50) / 0.8)
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        height: Math.min(fullHeight, area.height)
                                        width: fullHeight > 0 ? episodesPage.width * height / fullHeight : 0
                                        index: pageItem.index
                                        feed: episodesState
                                        episode: pageItem.modelData
                                        pageScroller: columnScroll
                                        shellScroller: shell.scroller
                                        viewport: area
                                    }
                                    Rectangle {
                                        width: parent.width
                                        height: 1
                                        color: Theme.grey
                                        opacity: 0.4
                                    }
                                    WebEpisodeInfo {
                                        width: parent.width
                                        feed: episodesState
                                        pageIndex: pageItem.index
                                        episode: pageItem.modelData
                                    }
                                }
                            }
                        }
                    }

                    Connections {
                        target: episodesState
                        // Every move is a jump: no animation, no swipe.
                        function onMoveRequested(index, durationMs) {
                            if (index < 0 || index >= pager.count) return
                            pager.currentIndex = index
                            pager.positionViewAtIndex(index, ListView.Beginning)
                        }
                    }
                }
            }
        }
    }

    component PageButton: Rectangle {
        id: button
        property string icon
        signal clicked()
        width: 44
        height: 44
        radius: 22
        color: hover.hovered ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(1, 1, 1, 0.12)
        MyImage {
            anchors.centerIn: parent
            width: 22
            height: 22
            name: button.icon
            color: "white"
            fit: "contain"
        }
        TapHandler { onTapped: button.clicked() }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    }
}
