import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The downloaded episodes of one show: a tab per downloaded season and that season's episodes.
FocusScope {
    id: page
    objectName: "myEpisodeDownloads"

    property int videoId
    property int videoType
    property int subVideoType
    property int typeId

    focus: true

    MyEpisodeDownloadsState {
        id: pageState
        objectName: "myEpisodeDownloadsState"
        videoId: page.videoId
        videoType: page.videoType
        subVideoType: page.subVideoType
        typeId: page.typeId
        Component.onCompleted: start()
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        z: 1
        title: "episodes"
        translate: true
    }

    ListView {
        id: seasons
        objectName: "seasonStrip"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        height: 45
        z: 1
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pageState.seasons

        delegate: FocusScope {
            id: tab
            required property string modelData
            required property int index
            readonly property bool selected: index === pageState.selectedSeason
            objectName: "seasonTab" + index
            width: Math.max(50, label.implicitWidth + 16)
            height: seasons.height
            activeFocusOnTab: true
            Keys.onReturnPressed: pageState.selectSeason(index)
            Keys.onEnterPressed: pageState.selectSeason(index)
            Keys.onSpacePressed: pageState.selectSeason(index)

            Rectangle {
                anchors.fill: parent
                radius: 4
                color: tab.activeFocus ? Qt.rgba(1, 1, 1, 0.12)
                     : tabMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
            }
            MyText {
                id: label
                objectName: "seasonName"
                anchors.centerIn: parent
                text: tab.modelData
                color: tab.selected ? Theme.white : Theme.greyText
                fontweight: Font.DemiBold
                fontsize: 14
                maxline: 1
            }
            Rectangle {
                objectName: "seasonBar"
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: 2
                color: Theme.accent
                visible: tab.selected
            }
            MouseArea {
                id: tabMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: pageState.selectSeason(tab.index)
            }
        }
    }

    Item {
        id: listArea
        anchors.top: seasons.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: banner.top

        Flickable {
            id: scroller
            objectName: "episodeList"
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, content.implicitHeight + 16)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Item {
                id: content
                width: scroller.width
                implicitHeight: pageState.downloading ? shimmer.height
                              : pageState.rows.length === 0 ? scroller.height : column.implicitHeight + 8

                DownloadShimmer {
                    id: shimmer
                    objectName: "episodeShimmer"
                    visible: pageState.downloading
                }
                NoData {
                    objectName: "episodesEmpty"
                    width: parent.width
                    height: scroller.height
                    visible: !pageState.downloading && pageState.rows.length === 0
                    titleKey: "no_downloads"
                }
                Column {
                    id: column
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 8
                    visible: !pageState.downloading && pageState.rows.length > 0

                    Repeater {
                        model: pageState.rows
                        DownloadRow {
                            required property var modelData
                            required property int index
                            objectName: "episodeRow" + index
                            width: column.width
                            entry: modelData
                            onActivated: pageState.openPlayer(index)
                            onPlayClicked: pageState.openPlayer(index)
                            onCornerClicked: pageState.openMore(index)
                            onActiveFocusChanged: if (activeFocus) scroller.contentY = Math.max(0,
                                Math.min(y + height + 8 - scroller.height, Math.max(scroller.contentY, 0), y))
                        }
                    }
                }
            }
        }
    }

    ShowBannerAd {
        id: banner
        anchors.bottom: parent.bottom
    }
}
