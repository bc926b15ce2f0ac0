import QtQuick
import QtQuick.Controls.Basic
import QtWebEngine
import Velmora

// The window of a sign-in with an outside provider: a bar that names the site being shown (so the
// viewer can see where a password would go), and the provider's page in a view that keeps nothing
// on disk.
Window {
    id: window
    objectName: "oauthWindow"

    required property WebViewBridge bridge

    title: "Authenticate"
    width: 1280
    height: 720
    color: "white"
    modality: Qt.ApplicationModal

    function siteOf(address) {
        try {
            const url = new URL(address.toString())
            return (url.protocol === "https:" ? "https://" : "http://") + url.host
        } catch (error) {
            return ""
        }
    }

    Rectangle {
        id: bar
        objectName: "oauthBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 40
        color: "#FF1F1F1F"
        Text {
            objectName: "oauthHost"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
            text: window.siteOf(window.bridge.url)
            color: "white"
            elide: Text.ElideRight
            font.pixelSize: 14
        }
        Rectangle {
            anchors { left: parent.left; bottom: parent.bottom }
            height: 2
            width: parent.width * window.bridge.progress / 100
            visible: window.bridge.loading
            color: "#FFFAA134"
        }
    }
    AppWebView {
        objectName: "oauthWebView"
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        bridge: window.bridge
        profile: WebEngineProfile { offTheRecord: true }
    }
}
