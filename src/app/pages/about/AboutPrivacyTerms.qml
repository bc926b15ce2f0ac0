import QtQuick
import Velmora

// A web page of the service (about, privacy, terms) under an app bar with its title.
Rectangle {
    id: page
    objectName: "aboutPrivacyTerms"
    color: "black"

    required property string title
    required property string url

    AboutPrivacyTermsState {
        id: state
        url: page.url
        title: page.title
        Component.onCompleted: start()
    }

    // A click into the page hands the keys to the web engine, which keeps those the page does not
    // use: Escape and Alt+Left stay the way back, as on every other page.
    Shortcut {
        objectName: "aboutBackKeys"
        sequences: [StandardKey.Cancel, "Alt+Left"]
        enabled: webView.activeFocus
        onActivated: Navigator.requestBack()
    }

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: state.shownTitle
        z: 1
    }
    ShowBannerAd {
        id: banner
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }
    Item {
        id: content
        anchors.top: banner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AppWebView {
            id: webView
            objectName: "aboutWebView"
            anchors.fill: parent
            bridge: state.web
            visible: !state.failed
        }
        Rectangle {
            objectName: "aboutProgress"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 4
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3)
            visible: state.progressShown
            Rectangle {
                anchors.left: parent.left  // the start edge: right to left it fills from the right
                width: parent.width * state.web.progress / 100
                height: parent.height
                color: Theme.accent
            }
        }
        Column {
            objectName: "aboutFailed"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16
            visible: state.failed
            NoData {
                width: parent.width
                height: contentHeight
                titleKey: "page_load_failed"
                subtitleKey: "page_load_failed_desc"
            }
            Rectangle {
                id: retryButton
                objectName: "aboutRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 44
                radius: 22
                color: Theme.accent
                activeFocusOnTab: true
                border.width: activeFocus ? 2 : 0
                border.color: "white"
                Keys.onReturnPressed: state.retry()
                Keys.onSpacePressed: state.retry()
                MyText {
                    anchors.centerIn: parent
                    text: "retry"
                    multilanguage: true
                    fontweight: Font.Bold
                    fontsize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: state.retry()
                }
            }
        }
    }
}
