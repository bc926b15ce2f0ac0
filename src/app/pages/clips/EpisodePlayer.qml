import QtQuick
import QtQuick.Controls.Basic
import QtMultimedia
import Velmora

// One episode of the short-series feed: the video (or, for a locked episode, the offer of the
// plans over its picture), the centre button, the views, episodes and share buttons, the
// progress bar with the time and the speed, and the app bar with back, title, mute and the
// full-screen switch.
Item {
    id: view
    objectName: "episodePlayer_" + index

    required property int index
    required property var modelData
    property QtObject feed
    property int episodeCount: 0
    // The page's state, for the pager's keys.
    readonly property alias feedItem: itemState
    readonly property color accent: "#FFFAA134"

    EpisodePlayerState {
        id: itemState
        feed: view.feed
        index: view.index
        videoSink: video.videoSink
        Component.onCompleted: start()
    }

    VideoOutput {
        id: video
        objectName: "episodeVideo"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: itemState.ready && !itemState.locked
        TapHandler { onTapped: itemState.tapVideo() }
    }

    FeedItemFailure {
        anchors.fill: parent
        feedItem: itemState
    }

    ClipsEpisodeShimmer {
        objectName: "episodePlaceholder"
        anchors.fill: parent
        visible: !itemState.ready && !itemState.failed
    }

    Item {
        id: offer
        objectName: "episodeOffer"
        anchors.fill: parent
        visible: itemState.ready && itemState.locked
        MyNetworkImage {
            anchors.fill: parent
            url: view.modelData.thumbnail ?? ""
            fit: "fill"
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.6)
        }
        Column {
            anchors.centerIn: parent
            spacing: 20
            MyImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 30
                height: 30
                name: "ic_lock.png"
                fit: "contain"
            }
            Rectangle {
                objectName: "episodeSubscribe"
                anchors.horizontalCenter: parent.horizontalCenter
                width: subscribeText.implicitWidth + 40
                height: 40
                radius: 20
                gradient: Gradient {
                    GradientStop { position: 0; color: "#FFF49510" }
                    GradientStop { position: 1; color: "#FFFAA134" }
                }
                MyText {
                    id: subscribeText
                    anchors.centerIn: parent
                    text: "subscribe_now"
                    multilanguage: true
                    fontsize: 14
                    maxline: 1
                }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: itemState.subscribe() }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }

    Item {
        objectName: "episodeCentre"
        anchors.centerIn: parent
        width: 70
        height: 70
        visible: itemState.ready && itemState.freeOrBuy
        CenterPlayButton {
            objectName: "episodeCentreButton"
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

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        anchors.bottomMargin: 10
        spacing: 8

        Column {
            objectName: "episodeButtons"
            visible: itemState.controlsVisible
            anchors.right: parent.right
            spacing: 15
            FeedSideButton {
                objectName: "episodeViews"
                anchors.horizontalCenter: parent.horizontalCenter
                iconArea: 35
                icon: "ic_eye"
                label: itemState.countText(view.modelData.totalView ?? 0)
            }
            FeedSideButton {
                objectName: "episodeAll"
                anchors.horizontalCenter: parent.horizontalCenter
                iconArea: 35
                icon: "ic_episodes"
                label: "episodes"
                translated: true
                onClicked: itemState.openEpisodes()
            }
            FeedSideButton {
                objectName: "episodeShare"
                anchors.horizontalCenter: parent.horizontalCenter
                iconArea: 35
                icon: "ic_send"
                label: "share"
                translated: true
                onClicked: itemState.share()
            }
        }

        FeedProgressBar {
            objectName: "episodeProgress"
            width: parent.width
            visible: itemState.controlsVisible && itemState.freeOrBuy
            value: itemState.progress
            onSeek: fraction => itemState.seekToFraction(fraction)
        }

        Item {
            objectName: "episodeBottomBar"
            width: parent.width
            height: 30
            visible: itemState.controlsVisible && itemState.freeOrBuy
            MyText {
                objectName: "episodeTime"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: itemState.positionText + " / " + itemState.durationText
                fontsize: 13
                isShadowText: true
            }
            Rectangle {
                objectName: "episodeSpeed"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: speedText.implicitWidth + 16
                height: 26
                radius: 13
                color: speedHover.hovered ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(1, 1, 1, 0.1)
                MyText {
                    id: speedText
                    anchors.centerIn: parent
                    text: itemState.speedText
                    fontsize: 13
                    fontweight: Font.DemiBold
                }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: itemState.changeSpeed() }
                HoverHandler { id: speedHover; cursorShape: Qt.PointingHandCursor }
                ToolTip.visible: speedHover.hovered
                ToolTip.text: Translations.texts["tip_playback_speed"]
                ToolTip.delay: 600
            }
        }
    }

    Item {
        id: appBar
        objectName: "episodeAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 12
        height: 56

        Item {
            id: back
            objectName: "episodeBack"
            visible: itemState.controlsVisible
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            MyImage {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: "back.png"
                mirrored: LayoutMirroring.enabled
                color: "white"
                fit: "contain"
            }
            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: itemState.back() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
        MyText {
            objectName: "episodeName"
            visible: itemState.controlsVisible
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: rightButtons.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: view.modelData.name ?? ""
            fontsize: 16
            fontweight: Font.DemiBold
            maxline: 1
            overflow: Text.ElideRight
            isShadowText: true
        }
        Row {
            id: rightButtons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            MuteUnmuteButton {
                objectName: "episodeMute"
                visible: itemState.controlsVisible
                index: view.index
                mutedMap: ({ [view.index]: itemState.muted })
                onToggle: itemState.toggleMute()
            }
            Rectangle {
                objectName: "episodeFullScreen"
                width: 40
                height: 40
                radius: 8
                color: Qt.rgba(0xA9 / 255, 0xAA / 255, 0xAC / 255, 0.6)
                MyImage {
                    anchors.centerIn: parent
                    width: itemState.controlsVisible ? 25 : 20
                    height: width
                    name: itemState.controlsVisible ? "ic_screen_default.png" : "ic_screen_full.png"
                    color: "white"
                    fit: "contain"
                }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: itemState.toggleFullScreen() }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
}
