import QtQuick
import QtQuick.Window
import QtMultimedia
import Velmora

// The client's own full-screen player. `model` is the PlayerModel of the play. Keys: Escape and
// the mouse's Back button leave (Escape leaves full screen first), Space plays or pauses, the
// arrows seek and change the volume, M mutes, F toggles full screen.
FocusScope {
    id: page
    objectName: "playerVideo"

    required property var model

    focus: true

    PlayerVideoState {
        id: state
        objectName: "playerVideoState"
        model: page.model
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    VideoOutput {
        id: video
        objectName: "playerVideoOutput"
        anchors.fill: parent
        visible: state.contentStarted && state.initialized
        fillMode: PlayerProvider.boxFit === PlayerProvider.Cover ? VideoOutput.PreserveAspectCrop
                : PlayerProvider.boxFit === PlayerProvider.Fill ? VideoOutput.Stretch
                : VideoOutput.PreserveAspectFit
    }

    // Mouse: movement shows the controls, leaving the page lets them hide.
    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.BackButton
        onPositionChanged: state.pointerActivity()
        onEntered: state.pointerActivity()
        onExited: state.pointerLeft()
        onClicked: mouse => {
            if (mouse.button === Qt.BackButton) page.back()
            else state.pointerActivity()
        }
    }

    // The player's controls, options sheets and next-episode card go here.
    Item {
        id: controlsSlot
        objectName: "playerControlsSlot"
        anchors.fill: parent
        visible: state.contentStarted && state.initialized && !state.showLoadingView
    }

    PlayerLoadingView {
        anchors.fill: parent
        visible: state.showLoadingView && (loadingDelay.elapsed || state.isDownload || state.failure !== "")
        isDownload: state.isDownload
        decryptProgress: PlayerProvider.decryptProgress
        failure: state.failure
        onExitRequested: state.backRequested()
    }
    // A quick start shows no flash of the loading view.
    Timer {
        id: loadingDelay
        property bool elapsed: false
        interval: 300
        running: true
        onTriggered: elapsed = true
    }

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
        state.backRequested()
    }

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Escape:
        case Qt.Key_Back:
            page.back()
            break
        case Qt.Key_Space:
            state.playPausePlayer()
            break
        case Qt.Key_Left:
            state.seekBy(-10)
            break
        case Qt.Key_Right:
            state.seekBy(10)
            break
        case Qt.Key_Up:
            state.changeVolumeBy(0.1)
            break
        case Qt.Key_Down:
            state.changeVolumeBy(-0.1)
            break
        case Qt.Key_M:
            state.toggleMute()
            break
        case Qt.Key_F: {
            const window = page.Window.window
            if (window) window.visibility === Window.FullScreen ? window.showNormal() : window.showFullScreen()
            break
        }
        default:
            return
        }
        event.accepted = true
        state.pointerActivity()
    }

    Component.onCompleted: {
        state.videoSink = video.videoSink
        state.start()
    }
}
