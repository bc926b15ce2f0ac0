import QtQuick
import QtQuick.Window
import Velmora

// The web view of a hosted player: the host's page, kept on its origin by the bridge, answering
// the scripts its channel asks for, and taking the window full screen when the page's player
// asks for it.
AppWebView {
    id: view

    required property WebPlayerChannel channel

    settings.playbackRequiresUserGesture: false
    settings.fullScreenSupportEnabled: true
    backgroundColor: "black"

    Connections {
        target: view.channel
        function onScriptRequested(id, source) {
            view.runJavaScript(source, result => view.channel.answer(id, result))
        }
    }
    onFullScreenRequested: request => {
        request.accept()
        const window = view.Window.window
        if (!window) return
        if (request.toggleOn) window.showFullScreen()
        else window.showNormal()
    }
}
