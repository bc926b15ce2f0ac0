import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import QtMultimedia
import Velmora

// The client's own full-screen player. `model` is the PlayerModel of the play.
// Mouse: moving it shows the controls; a click shows or hides them; a double click seeks back
// (left third) or forward (right third) and toggles full screen in the middle; a vertical drag
// or the wheel changes the brightness (left half) or the volume (right half); the Back button
// leaves. Keys: Escape leaves (full screen first), Space plays or pauses, Left and Right seek
// along the bar (mirrored right to left), Up and Down change the volume, M mutes, F toggles full
// screen, Tab walks the controls.
FocusScope {
    id: page
    objectName: "playerVideo"

    required property var model

    focus: true

    PlayerVideoState {
        id: pageState
        objectName: "playerVideoState"
        model: page.model
    }

    readonly property bool playerShown: pageState.contentStarted && pageState.initialized && !pageState.showLoadingView
    // Right to left the page reads from the right: back 10 s and the brightness lead at the right,
    // and the gestures' halves and thirds follow them.
    readonly property bool mirrored: LayoutMirroring.enabled
    function readingX(x, w) { return mirrored ? w - x : x }
    readonly property bool live: pageState.isLive

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    VideoSurface {
        id: video
        objectName: "playerVideoOutput"
        anchors.fill: parent
        visible: pageState.contentStarted && pageState.initialized
        fillMode: PlayerProvider.boxFit === PlayerProvider.Cover ? VideoOutput.PreserveAspectCrop
                : PlayerProvider.boxFit === PlayerProvider.Fill ? VideoOutput.Stretch
                : VideoOutput.PreserveAspectFit
    }
    // The brightness gesture darkens the picture: a window has no screen brightness of its own.
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: pageState.dimLevel
        visible: opacity > 0
    }

    // Gestures over the whole page.
    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.BackButton
        property real pressY: 0
        property real lastY: 0
        property bool dragging: false

        onEntered: pageState.pointerActivity()
        onExited: pageState.pointerLeft()
        onPressed: mouse => {
            pressY = mouse.y
            lastY = mouse.y
            dragging = false
        }
        onPositionChanged: mouse => {
            pageState.pointerActivity()
            if (!(pressedButtons & Qt.LeftButton)) return
            if (!dragging && Math.abs(mouse.y - pressY) > 8) {
                dragging = true
                lastY = mouse.y
            }
            if (dragging) {
                pageState.verticalDragUpdate(page.readingX(mouse.x, width), width, mouse.y - lastY)
                lastY = mouse.y
            }
        }
        onReleased: if (dragging) pageState.verticalDragEnd()
        onCanceled: if (dragging) { dragging = false; pageState.verticalDragEnd() }
        onClicked: mouse => {
            if (mouse.button === Qt.BackButton) page.back()
            else if (!dragging) pageState.toggleControls()
        }
        onDoubleClicked: mouse => {
            if (mouse.button !== Qt.LeftButton) return
            if (mouse.x < width / 3 || mouse.x > width * 2 / 3) {
                pageState.doubleTapAt(page.readingX(mouse.x, width), width)
            } else {
                page.toggleFullScreen()
                pageState.pointerActivity()
            }
        }
        onWheel: wheel => pageState.wheelAt(page.readingX(wheel.x, width), width, wheel.angleDelta.y)
    }

    // ---- The player view's layers ----
    // Made once the play has been asked for (see Component.onCompleted), so that the pipeline
    // loads its first frame while they are built.
    Loader {
        id: controlsLoader
        anchors.fill: parent
        active: false
        sourceComponent: controlsComponent
    }
    Component {
        id: controlsComponent
        Item {
            id: view
            objectName: "playerControlsSlot"
            anchors.fill: parent
            visible: page.playerShown

            // The bars alone, while a gesture changes their level and the controls are hidden.
            SideBar {
                objectName: "brightnessBarAlone"
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                visible: !pageState.showControls && !pageState.ended && PlayerProvider.showBrightnessBar
                brightness: true
                level: PlayerProvider.brightness
                onMuteToggled: pageState.updateMuteStatus(!PlayerProvider.isMuted)
            }
            SideBar {
                objectName: "volumeBarAlone"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                visible: !pageState.showControls && !pageState.ended && PlayerProvider.showVolumeBar
                level: PlayerProvider.volume
                onMuteToggled: pageState.updateMuteStatus(!PlayerProvider.isMuted)
            }

            Item {
                id: controls
                objectName: "playerControls"
                anchors.fill: parent
                opacity: pageState.showControls ? 1 : 0
                visible: opacity > 0
                // Only a fade someone sees: an animation runs the window's frames, and the ones
                // before the first picture would hold up the start.
                Behavior on opacity { enabled: view.visible; NumberAnimation { duration: 200 } }

                // Shades behind the bars, so white text reads over a bright picture.
                Rectangle {
                    anchors.top: parent.top
                    width: parent.width
                    height: 110
                    gradient: Gradient {
                        GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.6) }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0) }
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 140
                    gradient: Gradient {
                        GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.7) }
                    }
                }

                // Hit area: brightness, back 10 s, play/pause, forward 10 s, volume.
                SideBar {
                    objectName: "brightnessBar"
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !pageState.ended
                    brightness: true
                    level: PlayerProvider.brightness
                    onMuteToggled: pageState.updateMuteStatus(!PlayerProvider.isMuted)
                }
                Row {
                    anchors.centerIn: parent
                    spacing: Math.min(120, page.width / 8)
                    Item {
                        width: 45; height: 45
                        anchors.verticalCenter: parent.verticalCenter
                        ControlButton {
                            objectName: "seekBackward"
                            // Right to left the row puts it at the right; its picture stays as drawn
                            // (it carries the digits "10").
                            anchors.centerIn: parent
                            visible: !pageState.ended && !page.live
                            icon: "ic_seek_left.png"
                            iconSize: 45
                            padding: 4
                            onClicked: pageState.seekBackwardPressed()
                            tip: Translations.texts["tip_backward_10"]
                        }
                    }
                    CenterPlayButton {
                        objectName: "centerPlay"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 64; height: 64
                        shown: pageState.showControls
                        playing: pageState.isVideoStarted
                        finished: pageState.ended
                        onPressed: pageState.centrePlayPressed()
                        HoverHandler { id: centreHover }
                        ToolTip.visible: centreHover.hovered; ToolTip.text: Translations.texts["tip_play_pause"]; ToolTip.delay: 500
                    }
                    Item {
                        width: 45; height: 45
                        anchors.verticalCenter: parent.verticalCenter
                        ControlButton {
                            objectName: "seekForward"
                            anchors.centerIn: parent
                            visible: !pageState.ended && !page.live
                            icon: "ic_seek_right.png"
                            iconSize: 45
                            padding: 4
                            onClicked: pageState.seekForwardPressed()
                            tip: Translations.texts["tip_forward_10"]
                        }
                    }
                }
                SideBar {
                    objectName: "volumeBar"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !pageState.ended
                    level: PlayerProvider.volume
                    onMuteToggled: pageState.updateMuteStatus(!PlayerProvider.isMuted)
                }

                // Top bar.
                Item {
                    id: topBar
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    height: 41
                    ControlButton {
                        objectName: "playerBack"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "back.png"
                        iconSize: 20
                        onClicked: pageState.backRequested()
                        tip: Translations.texts["tip_exit_player"]
                    }
                    Row {
                        id: topRight
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        ControlButton {
                            objectName: "playerComments"
                            icon: "ic_comment.png"
                            iconSize: 22
                            onClicked: pageState.openComments()
                            tip: Translations.texts["comments"]
                        }
                        FocusScope {
                            id: subtitleSwitch
                            objectName: "subtitleSwitch"
                            visible: !page.live && pageState.hasSubtitles
                            width: 41; height: 41
                            activeFocusOnTab: true
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: subtitleSwitch.activeFocus ? Qt.rgba(1, 1, 1, 0.5)
                                     : subtitleMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                            }
                            SubtitleIcon { anchors.centerIn: parent; on: PlayerProvider.subtitleOn }
                            MouseArea {
                                id: subtitleMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: pageState.subtitleToggle()
                            }
                            Keys.onReturnPressed: pageState.subtitleToggle()
                            Keys.onEnterPressed: pageState.subtitleToggle()
                            Keys.onSpacePressed: pageState.subtitleToggle()
                            ToolTip.visible: subtitleMouse.containsMouse; ToolTip.text: Translations.texts["tip_subtitles_on_off"]; ToolTip.delay: 500
                        }
                        ControlButton {
                            objectName: "playerOptions"
                            visible: !page.live
                            icon: "ic_more.png"
                            iconSize: 23
                            onClicked: pageState.openOptions()
                            tip: Translations.texts["tip_quality_subtitles"]
                        }
                    }
                }

                // Bottom bar.
                Column {
                    id: bottomBar
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    anchors.bottomMargin: 8
                    spacing: 2

                    SeekBar {
                        objectName: "playerProgress"
                        width: parent.width
                        enabled: !page.live
                        duration: Math.max(pageState.liveDurationMs, 0)
                        position: pageState.livePositionMs
                        onSeekRequested: ms => pageState.seekTo(ms)
                        onHovering: pageState.pointerActivity()
                    }
                    Item {
                        id: bottomRow
                        width: parent.width
                        height: 41
                        FocusScope {
                            id: playPause
                            objectName: "playerPlayPause"
                            anchors.left: parent.left
                            width: 41; height: 41
                            activeFocusOnTab: true
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: playPause.activeFocus ? Qt.rgba(1, 1, 1, 0.5)
                                     : playMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                            }
                            AnimatedPlayPause {
                                anchors.centerIn: parent
                                width: 26; height: 26
                                playing: pageState.isVideoStarted
                            }
                            MouseArea {
                                id: playMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: pageState.playPauseButton()
                            }
                            Keys.onReturnPressed: pageState.playPauseButton()
                            Keys.onEnterPressed: pageState.playPauseButton()
                            Keys.onSpacePressed: pageState.playPauseButton()
                            ToolTip.visible: playMouse.containsMouse; ToolTip.text: Translations.texts["tip_play_pause"]; ToolTip.delay: 500
                        }
                        MyText {
                            objectName: "playerPosition"
                            anchors.left: playPause.right
                            anchors.leftMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: pageState.positionText
                            fontsize: 15
                            fontweight: Font.DemiBold
                        }
                        Row {
                            id: bottomRight
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            MyText {
                                objectName: "playerDuration"
                                visible: !page.live
                                anchors.verticalCenter: parent.verticalCenter
                                text: pageState.durationText
                                fontsize: 15
                                fontweight: Font.DemiBold
                            }
                            ControlButton {
                                objectName: "playerFit"
                                icon: PlayerProvider.boxFit === PlayerProvider.Contain ? "ic_screen_default.png" : "ic_screen_full.png"
                                iconSize: 22
                                rotation: PlayerProvider.boxFit === PlayerProvider.Fill ? 90 : 0
                                onClicked: pageState.changeFit()
                                tip: Translations.texts["tip_change_fit"]
                            }
                            ControlButton {
                                objectName: "playerSpeed"
                                visible: !page.live
                                icon: "ic_wave.png"
                                iconSize: 22
                                onClicked: pageState.openSpeedSheet()
                                tip: Translations.texts["tip_playback_speed"]
                            }
                        }
                    }
                }
            }

            // Subtitle of the moment: at the foot of the picture, above the bottom bar when it shows.
            Rectangle {
                objectName: "subtitleOverlay"
                visible: pageState.subtitleShown
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                // Above the bottom bar when it shows, and above the next-episode card when that shows.
                anchors.bottomMargin: pageState.showControls ? bottomBar.height + 20
                                    : card.visible ? card.height + card.anchors.margins + 10 : 24
                width: Math.min(subtitleText.implicitWidth, parent.width * 0.8) + 24
                height: subtitleText.implicitHeight + 10
                radius: 6
                color: "#96000000"
                MyText {
                    id: subtitleText
                    objectName: "subtitleText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, page.width * 0.8)
                    text: pageState.subtitleText
                    fontsize: 18
                    fontweight: Font.DemiBold
                    textalign: Text.AlignHCenter
                    maxline: 2
                    overflow: Text.ElideRight
                }
            }

            // A seek on its way: the picture moves on once it has reached its place.
            Item {
                objectName: "seekSpinner"
                anchors.centerIn: parent
                width: 70; height: 70
                visible: pageState.seekPending && !pageState.showLoadingView
                PageLoaderWithStroke { anchors.centerIn: parent }
            }

            // Seek popup: the step's text beside its arrow, on its side of the page.
            Row {
                objectName: "seekPopup"
                visible: PlayerProvider.showSeekPopup
                anchors.centerIn: parent
                width: parent.width * 0.7
                Item {
                    width: parent.width / 2; height: 45
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        visible: !PlayerProvider.seekForward
                        MyImage { width: 45; height: 45; name: "ic_seek_left.png"; color: "white"; fit: "contain" }
                        MyText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: PlayerProvider.seekText || ""
                            fontsize: 15; fontweight: Font.DemiBold; maxline: 1
                        }
                    }
                }
                Item {
                    width: parent.width / 2; height: 45
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        visible: PlayerProvider.seekForward
                        MyText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: PlayerProvider.seekText || ""
                            fontsize: 15; fontweight: Font.DemiBold; maxline: 1
                        }
                        MyImage { width: 45; height: 45; name: "ic_seek_right.png"; color: "white"; fit: "contain" }
                    }
                }
            }

            // Next-episode card, while the controls are hidden.
            Rectangle {
                id: card
                objectName: "nextEpisodeCard"
                visible: !pageState.showControls && pageState.countdownShown && pageState.hasEpisodeList
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 15
                width: page.width / 2
                height: 84
                radius: 10
                color: Qt.rgba(0, 0, 0, 0.8)
                opacity: pageState.countdownOpacity
                Behavior on opacity { enabled: card.visible; NumberAnimation { duration: 400 } }

                Row {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    MyNetworkImage {
                        width: 80; height: 60
                        anchors.verticalCenter: parent.verticalCenter
                        url: pageState.nextEpisode.landscape || ""
                        fit: "cover"
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: card.width - 80 - 2 * 41 - 4 * 10 - 24
                        spacing: 4
                        // The description arrives as simple HTML from the catalogue.
                        Text {
                            objectName: "nextEpisodeDescription"
                            width: parent.width
                            text: pageState.nextEpisode.description || ""
                            textFormat: Text.StyledText
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.bold: true
                            maximumLineCount: 1
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                        MyText {
                            objectName: "countdownText"
                            width: parent.width
                            text: Translations.texts["playing_in_sec"].arg(pageState.countdownSeconds)
                            fontsize: 12; maxline: 1
                        }
                        Item {
                            width: parent.width; height: 4
                            clip: true
                            Rectangle { anchors.fill: parent; radius: 2; color: Qt.rgba(1, 1, 1, 0.3) }
                            Rectangle {
                                height: 4; radius: 2
                                // The share of the countdown still to run, of the track's own width.
                                width: parent.width * pageState.countdownProgress
                                // Not the card's own layout at the start, which would run frames for a second.
                                Behavior on width { enabled: card.visible; NumberAnimation { duration: 900 } }
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop { position: 0; color: "red" }
                                    GradientStop { position: 1; color: "orange" }
                                }
                            }
                        }
                    }
                    IconButton {
                        objectName: "countdownPlay"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "ic_play.png"; iconSize: 22
                        onClicked: pageState.playNextEpisodeNow()
                    }
                    IconButton {
                        objectName: "countdownClose"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "ic_close.png"; iconSize: 18
                        onClicked: pageState.cancelNextEpisode()
                    }
                }
            }
        }
    }

    PlayerLoadingView {
        anchors.fill: parent
        visible: pageState.showLoadingView && (loadingDelay.elapsed || pageState.isDownload || pageState.failure !== "")
        isDownload: pageState.isDownload
        decryptProgress: PlayerProvider.decryptProgress
        failure: pageState.failure
        onExitRequested: pageState.backRequested()
        onRetryRequested: pageState.retry()
    }
    // A quick start shows no flash of the loading view.
    Timer {
        id: loadingDelay
        property bool elapsed: false
        interval: 300
        running: true
        onTriggered: elapsed = true
    }

    // Keys keep working when the controls hide with a focused button among them.
    Item {
        id: keySink
        focus: true
    }
    readonly property bool controlsShown: pageState.showControls
    onControlsShownChanged: if (!controlsShown) keySink.forceActiveFocus()

    // The navigator's back request: the page leaves by its own steps, never by a plain pop.
    function allowBack() {
        page.back()
        return false
    }

    function back() {
        const window = page.Window.window
        if (window && window.visibility === Window.FullScreen) {
            window.showNormal()
            return
        }
        pageState.backRequested()
    }

    function toggleFullScreen() {
        const window = page.Window.window
        if (window) window.visibility === Window.FullScreen ? window.showNormal() : window.showFullScreen()
    }

    Keys.onPressed: event => {
        pageState.pointerActivity()
        switch (event.key) {
        case Qt.Key_Escape:
        case Qt.Key_Back:
            page.back()
            break
        case Qt.Key_Space:
        case Qt.Key_K:
            pageState.playPausePlayer()
            break
        // The arrows follow the bar: right to left it runs from the right, so Left moves on.
        case Qt.Key_Left:
            pageState.keySeek(page.mirrored)
            break
        case Qt.Key_Right:
            pageState.keySeek(!page.mirrored)
            break
        case Qt.Key_Up:
            pageState.changeVolumeBy(0.1)
            break
        case Qt.Key_Down:
            pageState.changeVolumeBy(-0.1)
            break
        case Qt.Key_M:
            pageState.toggleMute()
            break
        case Qt.Key_F:
            page.toggleFullScreen()
            break
        default:
            return
        }
        event.accepted = true
    }

    Component.onCompleted: {
        pageState.videoSink = video.videoSink
        pageState.start()
        controlsLoader.active = true
    }

    // ---- Pieces of the controls ----

    component ControlButton: IconButton {
        property string tip
        HoverHandler { id: tipHover }
        ToolTip.visible: tipHover.hovered && tip !== ""
        ToolTip.text: tip
        ToolTip.delay: 500
    }

    // The brightness or volume bar: its icon (a click mutes or unmutes) over its level.
    component SideBar: Rectangle {
        id: bar
        property bool brightness: false
        property real level: 0
        signal muteToggled()
        width: 40
        height: 150
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.5)
        Item {
            id: barIcon
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24; height: 24
            BrightnessIcon { anchors.centerIn: parent; visible: bar.brightness }
            MyImage {
                anchors.fill: parent
                visible: !bar.brightness
                name: PlayerProvider.isMuted ? "ic_volume_off.png" : "ic_volume_up.png"
                color: "white"
                fit: "contain"
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.muteToggled()
            }
        }
        Rectangle {
            anchors.top: barIcon.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: 6
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.24)
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                radius: 3
                height: parent.height * Math.max(0, Math.min(1, bar.level))
                color: "white"
            }
        }
    }

    component BrightnessIcon: Item {
        width: 22; height: 22
        Repeater {
            model: 8
            Rectangle {
                required property int index
                x: 10; y: 0; width: 2; height: 22
                color: "transparent"
                rotation: index * 45
                Rectangle { width: 2; height: 4; radius: 1; color: "white" }
            }
        }
        Rectangle { anchors.centerIn: parent; width: 10; height: 10; radius: 5; color: "white" }
    }

    component SubtitleIcon: Item {
        property bool on: true
        width: 25; height: 25
        Rectangle {
            anchors.centerIn: parent
            width: 24; height: 17; radius: 3
            color: "transparent"
            border.color: "white"
            border.width: 2
            Text {
                anchors.centerIn: parent
                text: "CC"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.weight: Font.Bold
            }
        }
        Rectangle {
            visible: !parent.on
            anchors.centerIn: parent
            width: 30; height: 2.5; radius: 1
            rotation: -35
            color: "white"
        }
    }

    // The player's progress: played part in the accent colour, the rest grey; a click or a
    // drag seeks.
    component SeekBar: Item {
        id: seekBar
        height: 20
        property real duration: 0
        property real position: 0
        signal seekRequested(real ms)
        signal hovering()
        property real dragMs: -1
        readonly property real shownMs: dragMs >= 0 ? dragMs : position
        readonly property real fraction: duration > 0 ? Math.max(0, Math.min(1, shownMs / duration)) : 0
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: seekMouse.containsMouse || seekMouse.pressed ? 5 : 3
            radius: 2
            color: Qt.rgba(0.6, 0.6, 0.6, 0.6)
            Rectangle {
                objectName: "playerProgressPlayed"
                anchors.left: parent.left  // the start edge: right to left it fills from the right
                width: parent.width * seekBar.fraction
                height: parent.height
                radius: 2
                color: "#FFFAA134"
            }
        }
        Rectangle {
            objectName: "playerProgressKnob"
            visible: seekBar.enabled && (seekMouse.containsMouse || seekMouse.pressed)
            x: page.readingX(seekBar.width * seekBar.fraction, seekBar.width) - width / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 12; height: 12; radius: 6
            color: "#FFFAA134"
        }
        MouseArea {
            id: seekMouse
            anchors.fill: parent
            hoverEnabled: true
            enabled: seekBar.enabled && seekBar.duration > 0
            cursorShape: Qt.PointingHandCursor
            function msAt(x) { return Math.max(0, Math.min(1, page.readingX(x, width) / width)) * seekBar.duration }
            onPressed: mouse => seekBar.dragMs = msAt(mouse.x)
            onPositionChanged: mouse => {
                seekBar.hovering()
                if (pressed) seekBar.dragMs = msAt(mouse.x)
            }
            onReleased: mouse => {
                seekBar.seekRequested(Math.round(msAt(mouse.x)))
                seekBar.dragMs = -1
            }
            onCanceled: seekBar.dragMs = -1
        }
    }
}
