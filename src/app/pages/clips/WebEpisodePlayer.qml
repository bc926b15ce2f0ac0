import QtQuick
import QtQuick.Controls.Basic
import QtMultimedia
import Velmora

// One episode of the browser-layout short-series page over the page's player of it: the video
// (or, for a locked episode, the offer of the plans over its picture), the centre button, the
// mute and controls buttons, the progress bar, play/pause with the times, and the speed. The
// video plays while more than 80 % of it is in sight.
Item {
    id: view
    objectName: "webEpisodePlayer_" + index

    required property int index
    required property QtObject feed
    required property var episode
    // The scroll areas that can move the video out of sight, and the area it can be seen in.
    property Flickable pageScroller: null
    property Flickable shellScroller: null
    property Item viewport: null
    readonly property alias feedItem: itemState

    EpisodePlayerState {
        id: itemState
        feed: view.feed
        index: view.index
        followsRoutes: true
        videoSink: video.videoSink
        Component.onCompleted: start()
    }

    // How much of the video is in sight, 0 to 1. A video taller than the area it is seen in
    // counts against the part that fits: in the column layout it is taller than the window and
    // would otherwise never play.
    function visibleFraction() {
        const area = view.viewport ?? (view.Window.window ? view.Window.window.contentItem : null)
        if (!area || !view.visible || view.height <= 0 || area.height <= 0) return 0
        const top = view.mapToItem(area, 0, 0).y
        const shown = Math.min(top + view.height, area.height) - Math.max(top, 0)
        return Math.max(0, Math.min(1, shown / Math.min(view.height, area.height)))
    }
    // Like a visibility watcher, it speaks only when the part in sight changed: a scroll that
    // leaves it as it was must not restart a video the viewer paused.
    property real reportedFraction: -1
    function reportSight() {
        if (itemState.locked || !itemState.ready) return
        const fraction = view.visibleFraction()
        if (fraction === reportedFraction) return
        reportedFraction = fraction
        itemState.visibleFraction(fraction)
    }
    // Sight is measured once the layout has settled, by a timer that goes with this view: a
    // deferred call would still come after the page is gone.
    Timer {
        id: sightLater
        interval: 0
        onTriggered: view.reportSight()
    }
    Component.onCompleted: sightLater.restart()
    onHeightChanged: sightLater.restart()
    Connections {
        target: view.pageScroller
        function onContentYChanged() { view.reportSight() }
    }
    Connections {
        target: view.shellScroller
        function onContentYChanged() { view.reportSight() }
    }
    // Sight is reported when it changes, never on a tap: a paused video stays paused.
    readonly property bool ready: itemState.ready
    // A player made again after a breakdown hears what is in sight afresh.
    onReadyChanged: if (ready) {
        reportedFraction = -1
        sightLater.restart()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    VideoOutput {
        id: video
        objectName: "webEpisodeVideo"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: !itemState.locked
    }

    Item {
        objectName: "webEpisodeOffer"
        anchors.fill: parent
        visible: itemState.locked
        MyNetworkImage {
            anchors.fill: parent
            url: view.episode.thumbnail ?? ""
            fit: "fill"
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.6)
        }
    }

    // The tap area: a tap plays or pauses and shows or hides the centre button.
    MouseArea {
        objectName: "webEpisodeTapArea"
        anchors.fill: parent
        onClicked: if (!itemState.locked) itemState.tapVideo()
    }

    FeedItemFailure {
        anchors.fill: parent
        feedItem: itemState
    }

    Item {
        anchors.centerIn: parent
        width: 70
        height: 70
        CenterPlayButton {
            objectName: "webEpisodeCentre"
            anchors.centerIn: parent
            backgroundColor: Qt.rgba(0, 0, 0, 66 / 255)
            shown: itemState.showControls
            playing: itemState.playing
            finished: itemState.finished
            onPressed: if (!itemState.locked) itemState.centrePressed()
        }
    }

    Column {
        objectName: "webEpisodeSubscribeColumn"
        anchors.centerIn: parent
        visible: itemState.locked
        spacing: 20
        MyImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 30
            height: 30
            name: "ic_lock.png"
            fit: "contain"
        }
        Rectangle {
            objectName: "webEpisodeSubscribe"
            anchors.horizontalCenter: parent.horizontalCenter
            width: subscribeText.implicitWidth + 30
            height: 40
            radius: 30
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
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: itemState.subscribe()
            }
        }
    }

    // Top bar: mute and the controls button.
    Row {
        objectName: "webEpisodeTopBar"
        visible: itemState.freeOrBuy
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 15
        anchors.rightMargin: 15
        spacing: 15
        MuteUnmuteButton {
            objectName: "webEpisodeMute"
            visible: itemState.controlsVisible
            index: view.index
            mutedMap: ({ [view.index]: itemState.muted })
            onToggle: itemState.toggleMute()
        }
        Rectangle {
            objectName: "webEpisodeControls"
            width: 40
            height: 40
            radius: 25
            color: Qt.rgba(0x80 / 255, 0x80 / 255, 0x80 / 255, 0.75)
            MyImage {
                objectName: "webEpisodeControlsIcon"
                anchors.fill: parent
                anchors.margins: 3 + 6
                name: itemState.controlsVisible ? "ic_screen_default.png" : "ic_screen_full.png"
                color: "white"
                fit: "contain"
            }
            MouseArea {
                id: controlsArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: itemState.toggleFullScreen()
            }
            ToolTip.visible: controlsArea.containsMouse
            ToolTip.text: Translations.texts["tip_fullscreen_halfscreen"]
            ToolTip.delay: 600
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: itemState.freeOrBuy

        FeedProgressBar {
            objectName: "webEpisodeProgress"
            x: 8
            width: parent.width - 16
            visible: itemState.controlsVisible
            value: itemState.progress
            onSeek: fraction => itemState.seekToFraction(fraction)
        }

        Item {
            objectName: "webEpisodeBottomBar"
            width: parent.width
            height: 47 + 16
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                visible: itemState.controlsVisible
                spacing: 6
                Item {
                    objectName: "webEpisodePlayPause"
                    width: 40
                    height: 40
                    AnimatedPlayPause {
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        playing: itemState.playing
                        color: "white"
                    }
                    MouseArea {
                        id: playPauseArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: itemState.playPausePressed()
                    }
                    ToolTip.visible: playPauseArea.containsMouse
                    ToolTip.text: Translations.texts["tip_play_pause"]
                    ToolTip.delay: 600
                }
                MyText {
                    objectName: "webEpisodeTime"
                    anchors.verticalCenter: parent.verticalCenter
                    text: itemState.positionText + " / " + itemState.durationText
                    fontsize: 13
                    isShadowText: true
                }
            }
            Rectangle {
                objectName: "webEpisodeSpeed"
                visible: itemState.controlsVisible
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: speedRow.implicitWidth + 14
                height: 47
                radius: 8
                color: speedArea.containsMouse ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
                Row {
                    id: speedRow
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    MyText {
                        objectName: "webEpisodeSpeedText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: itemState.speedText
                        fontsize: 13
                        fontweight: Font.DemiBold
                    }
                    MyImage {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 25
                        height: 25
                        name: "ic_wave.png"
                        color: "white"
                        fit: "contain"
                    }
                }
                MouseArea {
                    id: speedArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: itemState.changeSpeed()
                }
                ToolTip.visible: speedArea.containsMouse
                ToolTip.text: Translations.texts["tip_playback_speed"]
                ToolTip.delay: 600
            }
        }
    }
}
