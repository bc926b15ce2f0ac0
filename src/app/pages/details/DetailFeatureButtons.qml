import QtQuick
import Velmora

// The action row of a detail page, left to right: rent, trailer or start over, download (video
// page), watchlist, like and more. It scrolls sideways when wider than the page.
StartStrip {
    id: root
    objectName: "featureButtons"

    required property DetailPageState pageState
    property bool isShow: false
    readonly property real minButtonWidth: isShow ? 75 : 70
    readonly property var download: pageState.downloadButton

    visible: !pageState.channelOriginal
    height: visible ? row.y + row.height : 0
    item: row

    Row {
        id: row
        y: 12
        spacing: 4

        DetailFeatureButton {
            objectName: "rentButton"
            visible: root.pageState.rentButton !== ""
            minWidth: root.minButtonWidth
            active: true
            icon: root.pageState.rentButton === "purchased" ? "ic_purchased.png" : "ic_store.png"
            label: root.pageState.rentButton === "purchased" ? "purchased"
                 : root.pageState.rentButton === "parent" ? "needs_parent_profile" : root.pageState.rentLabel
            labelIsKey: root.pageState.rentButton === "purchased" || root.pageState.rentButton === "parent"
            onTapped: root.pageState.tapRent()
        }
        DetailFeatureButton {
            objectName: root.pageState.startOverShown ? "startOverButton" : "trailerButton"
            minWidth: root.minButtonWidth
            icon: root.pageState.startOverShown ? "ic_restart.png" : "ic_borderplay.png"
            label: root.pageState.startOverShown ? "startover" : "trailer"
            onTapped: root.pageState.tapTrailerOrStartOver()
        }
        // The download button: a ring with the percent while this title downloads.
        FocusScope {
            id: downloadButton
            objectName: "downloadButton"
            readonly property string kind: root.download.kind || ""
            visible: !root.isShow && root.download.shown === true
            width: Math.max(75, downloadLabel.implicitWidth + 8)
            height: 68
            activeFocusOnTab: visible

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "white"
                opacity: downloadMouse.containsMouse || downloadButton.activeFocus ? 0.08 : 0
            }
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 4
                spacing: 6
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 22
                    height: 22
                    DetailProgressRing {
                        anchors.centerIn: parent
                        visible: downloadButton.kind === "progress" || downloadButton.kind === "waiting"
                        waiting: downloadButton.kind === "waiting"
                        radius: 10
                        fraction: (root.download.percent || 0) / 100
                    }
                    MyImage {
                        anchors.fill: parent
                        visible: downloadButton.kind !== "progress" && downloadButton.kind !== "waiting"
                        name: downloadButton.kind === "complete" ? "ic_download_done.png" : "ic_download.png"
                        color: "white"
                        fit: "contain"
                    }
                }
                MyText {
                    id: downloadLabel
                    objectName: "downloadLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: downloadButton.kind === "progress" ? (root.download.percent + "%")
                        : downloadButton.kind === "complete" ? "complete"
                        : downloadButton.kind === "waiting" ? "please_wait" : "download"
                    multilanguage: downloadButton.kind !== "progress"
                    textalign: Text.AlignHCenter
                    color: Theme.grey
                    fontsize: 12
                    maxline: 2
                }
            }
            MouseArea {
                id: downloadMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.pageState.tapDownload()
            }
            Keys.onReturnPressed: root.pageState.tapDownload()
            Keys.onSpacePressed: root.pageState.tapDownload()
        }
        DetailFeatureButton {
            objectName: "watchlistButton"
            minWidth: root.minButtonWidth
            active: root.pageState.bookmarked
            icon: root.pageState.bookmarked ? "watchlist_remove.png" : "ic_plus.png"
            label: "watchlist"
            onTapped: root.pageState.tapWatchlist()
        }
        DetailFeatureButton {
            objectName: "likeButton"
            visible: root.pageState.likeShown
            minWidth: root.minButtonWidth
            active: root.pageState.liked
            icon: root.pageState.liked ? "ic_heartfill.png" : "ic_heart.png"
            label: root.pageState.liked ? "rated" : "rate"
            onTapped: root.pageState.tapLike()
        }
        DetailFeatureButton {
            objectName: "moreButton"
            minWidth: root.minButtonWidth
            icon: "ic_more.png"
            label: "more"
            onTapped: root.pageState.tapMore()
        }
    }
}
