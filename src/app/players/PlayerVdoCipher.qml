import QtQuick
import Velmora

// A title protected by the DRM video service: its player in a box as wide as the page, 16:9, or
// over the whole page in full screen. Where protected titles cannot play, a line says so.
// The back button leaves full screen first; Escape and Alt+Left leave the page.
FocusScope {
    id: page
    objectName: "playerVdoCipher"

    required property var model

    focus: true

    PlayerVdoCipherState {
        id: state
        objectName: "playerVdoCipherState"
        model: page.model
    }
    Component.onCompleted: FirstFrame.after(page, () => state.start())

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    Item {
        objectName: "drmPlayerBox"
        anchors.centerIn: parent
        width: parent.width
        height: state.fullScreen ? parent.height : Math.min(parent.height, parent.width * 9 / 16)
        HostedPlayerView {
            objectName: "drmView"
            anchors.fill: parent
            bridge: state.bridge
            channel: state.channel
            visible: state.described
        }
    }
    HostedPlayerChrome {
        anchors.fill: parent
        busy: state.supported && !state.described
        failure: state.failure
        onBackRequested: state.backButton()
    }

    function allowBack() {
        state.backRequested()
        return false
    }
}
