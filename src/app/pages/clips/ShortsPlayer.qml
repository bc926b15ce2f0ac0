import QtQuick
import QtQuick.Controls.Basic
import QtMultimedia
import Velmora

// One clip of the short-clips feed: the video over the whole page, the centre play/pause
// button, the heart of a like, the title and description, the side buttons and the progress bar.
// Until the feed's player of the clip is ready the page shows the loading placeholder.
Item {
    id: view
    objectName: "shortsPlayer_" + index

    required property int index
    required property var name
    required property var description
    required property var isLike
    required property var isComment
    required property var isUserLike
    required property var isBookmark
    required property var totalLike
    required property var totalComment

    property QtObject feed
    property bool tabMode: false
    // The page's state, for the pager's keys.
    readonly property alias feedItem: itemState
    readonly property color accent: "#FFFAA134"

    ShortsPlayerState {
        id: itemState
        feed: view.feed
        index: view.index
        videoSink: video.videoSink
        Component.onCompleted: start()
        onHeartBurst: heart.burst()
    }

    VideoOutput {
        id: video
        objectName: "clipVideo"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: itemState.ready
    }

    FeedItemFailure {
        anchors.fill: parent
        feedItem: itemState
    }

    TapHandler {
        onSingleTapped: itemState.tapVideo()
        onDoubleTapped: itemState.doubleTap()
    }

    ClipsShimmer {
        objectName: "clipPlaceholder"
        anchors.fill: parent
        visible: !itemState.ready && !itemState.failed
        hideBack: view.tabMode
    }

    Item {
        objectName: "clipCentre"
        anchors.centerIn: parent
        width: 70
        height: 70
        visible: itemState.ready
        CenterPlayButton {
            objectName: "clipCentreButton"
            anchors.centerIn: parent
            backgroundColor: Qt.rgba(0, 0, 0, 0.26)
            shown: itemState.showControls
            playing: itemState.playing
            finished: itemState.finished
            onPressed: itemState.centrePressed()
        }
        ToolTip.visible: centreHover.hovered && itemState.showControls
        ToolTip.text: Translations.texts["tip_play_pause"]
        ToolTip.delay: 600
        HoverHandler { id: centreHover }
    }

    MyImage {
        id: heart
        objectName: "clipHeart"
        anchors.centerIn: parent
        width: 120
        height: 120
        name: "ic_heartfill.png"
        color: itemState.heartColor
        fit: "contain"
        visible: burst.running
        scale: 0
        function burst() { burst.restart() }
        ParallelAnimation {
            id: burst
            SequentialAnimation {
                NumberAnimation { target: heart; property: "scale"; from: 0; to: 1.2; duration: 360; easing.type: Easing.OutBack }
                PauseAnimation { duration: 180 }
                NumberAnimation { target: heart; property: "scale"; from: 1.2; to: 0; duration: 360; easing.type: Easing.InQuad }
            }
            SequentialAnimation {
                PropertyAction { target: heart; property: "opacity"; value: 1 }
                PauseAnimation { duration: 540 }
                NumberAnimation { target: heart; property: "opacity"; from: 1; to: 0; duration: 360 }
            }
        }
    }

    Column {
        id: bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        anchors.bottomMargin: 12
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(details.height, buttons.height)

            Column {
                id: details
                anchors.left: parent.left
                anchors.right: buttons.left
                anchors.rightMargin: 15
                anchors.bottom: parent.bottom
                spacing: 8
                property bool expanded: false

                MyText {
                    objectName: "clipName"
                    width: parent.width
                    text: view.name ?? ""
                    fontsize: 16
                    fontweight: Font.DemiBold
                    maxline: 2
                    overflow: Text.ElideRight
                    isShadowText: true
                }
                MyText {
                    id: desc
                    objectName: "clipDescription"
                    width: parent.width
                    visible: text.length > 0
                    text: view.description ?? ""
                    label.textFormat: Text.StyledText
                    fontsize: 13
                    fontweight: Font.Medium
                    maxline: details.expanded ? 0 : 3
                    overflow: Text.ElideRight
                    isShadowText: true
                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: details.expanded = !details.expanded }
                }
                MyText {
                    objectName: "clipMoreLess"
                    visible: desc.visible && (details.expanded || desc.label.truncated)
                    text: details.expanded ? "less" : "more"
                    multilanguage: true
                    color: view.accent
                    fontsize: 13
                    fontweight: Font.DemiBold
                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: details.expanded = !details.expanded }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }
            }

            Column {
                id: buttons
                objectName: "clipButtons"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 18

                MuteUnmuteButton {
                    objectName: "clipMute"
                    anchors.horizontalCenter: parent.horizontalCenter
                    index: view.index
                    mutedMap: ({ [view.index]: itemState.muted })
                    onToggle: itemState.toggleMute()
                }
                FeedSideButton {
                    objectName: "clipLike"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: view.isLike === 1
                    icon: view.isUserLike === 1 ? "ic_heartfill" : "ic_heart"
                    tint: view.isUserLike === 1 ? view.accent : "white"
                    label: itemState.countText(view.totalLike)
                    onClicked: itemState.likePressed()
                }
                FeedSideButton {
                    objectName: "clipComment"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: view.isComment === 1
                    icon: "ic_comment"
                    label: itemState.countText(view.totalComment)
                    onClicked: itemState.commentPressed()
                }
                FeedSideButton {
                    objectName: "clipEpisodes"
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "ic_episodes"
                    label: "episodes"
                    translated: true
                    onClicked: itemState.episodesPressed()
                }
                FeedSideButton {
                    objectName: "clipShare"
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "ic_send"
                    label: "share"
                    translated: true
                    onClicked: itemState.sharePressed()
                }
                FeedSideButton {
                    objectName: "clipBookmark"
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: view.isBookmark === 1 ? "ic_bookmarkfill" : "ic_bookmark"
                    tint: view.isBookmark === 1 ? view.accent : "white"
                    onClicked: itemState.bookmarkPressed()
                }
            }
        }

        FeedProgressBar {
            objectName: "clipProgress"
            width: parent.width
            value: itemState.progress
            onSeek: fraction => itemState.seekToFraction(fraction)
        }
    }
}
