import QtQuick
import Velmora

// A title hosted on YouTube, in the embeddable YouTube player, centred in a 16:9 frame on black.
// Escape, Alt+Left and the back button leave by the page's own steps.
FocusScope {
    id: page
    objectName: "playerYoutube"

    required property var model

    focus: true

    PlayerYoutubeState {
        id: state
        objectName: "playerYoutubeState"
        model: page.model
    }
    Component.onCompleted: FirstFrame.after(page, () => state.start())

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    Item {
        id: frame
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height * 16 / 9)
        height: width * 9 / 16
        HostedPlayerView {
            objectName: "youtubeView"
            anchors.fill: parent
            bridge: state.bridge
            channel: state.channel
            visible: state.playerCreated
        }
    }
    HostedPlayerChrome {
        anchors.fill: parent
        busy: !state.playerCreated
        failure: state.failure
        onBackRequested: state.backRequested()
    }

    // The navigator's back request: the page leaves by its own steps, never by a plain pop.
    function allowBack() {
        state.backRequested()
        return false
    }
}
