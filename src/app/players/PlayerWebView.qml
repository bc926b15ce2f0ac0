import QtQuick
import Velmora

// The backend's web player page of a title with an embedded web player, over the whole page,
// with a progress ring while it loads. Escape, Alt+Left and the back button leave.
FocusScope {
    id: page
    objectName: "playerWebView"

    required property string url

    focus: true

    PlayerWebViewState {
        id: state
        objectName: "playerWebViewState"
        url: page.url
        Component.onCompleted: start()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }
    HostedPlayerView {
        objectName: "webPlayerView"
        anchors.fill: parent
        bridge: state.controller
        channel: null
        visible: state.failure === ""
    }
    HostedPlayerChrome {
        anchors.fill: parent
        busy: state.loading
        failure: state.failure
        onBackRequested: state.leave()
    }

    function allowBack() {
        state.leave()
        return false
    }
}
