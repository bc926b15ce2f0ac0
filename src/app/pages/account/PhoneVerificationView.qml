import QtQuick
import QtWebEngine
import Velmora

// The hosted phone verification page, in a private profile that keeps nothing after it closes.
AppWebView {
    settings.playbackRequiresUserGesture: false
    profile: WebEngineProfile { offTheRecord: true }
}
