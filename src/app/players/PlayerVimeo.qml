import QtQuick
import Velmora

// A title hosted on Vimeo, in Vimeo's embeddable player filling the page, with a progress ring
// while its page loads. Escape, Alt+Left and the back button leave by the page's own steps.
FocusScope {
    id: page
    objectName: "playerVimeo"

    required property var model

    focus: true

    PlayerVimeoState {
        id: state
        objectName: "playerVimeoState"
        model: page.model
        Component.onCompleted: start()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    HostedPlayerView {
        objectName: "vimeoView"
        anchors.fill: parent
        bridge: state.bridge
        channel: state.channel
        visible: state.playerUrl.toString() !== ""
    }
    HostedPlayerChrome {
        anchors.fill: parent
        busy: state.isLoading
        failure: state.failure
        onBackRequested: state.backRequested()
    }

    function allowBack() {
        state.backRequested()
        return false
    }
}
