import QtQuick
import Velmora

// A gateway's hosted checkout in the in-app web view, under an app bar titled "Payment".
Rectangle {
    id: page
    objectName: "paymentWebView"
    color: "black"

    required property string url
    property string successMarker: "payment-success"
    property string cancelMarker: "payment-cancel"

    PaymentWebViewState {
        id: pageState
        url: page.url
        successMarker: page.successMarker
        cancelMarker: page.cancelMarker
        Component.onCompleted: start()
    }

    MyAppBarWithBack {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Translations.texts["payment"]
        z: 1
    }
    Item {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        AppWebView {
            objectName: "paymentWeb"
            anchors.fill: parent
            bridge: pageState.web
            visible: !pageState.failed
        }
        Rectangle {
            objectName: "paymentProgress"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 4
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.3)
            visible: pageState.progressShown
            Rectangle {
                anchors.left: parent.left  // the start edge: right to left it fills from the right
                width: parent.width * pageState.web.progress / 100
                height: parent.height
                color: Theme.accent
            }
        }
        // The gateway's answer is being confirmed: nothing on the page is to be touched.
        Rectangle {
            objectName: "paymentConfirming"
            anchors.fill: parent
            visible: pageState.confirming
            color: Qt.rgba(0, 0, 0, 0.6)
            MouseArea { anchors.fill: parent; hoverEnabled: true }
            Column {
                anchors.centerIn: parent
                spacing: 16
                PageLoaderWithStroke { anchors.horizontalCenter: parent.horizontalCenter }
                MyText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "payment_confirming"
                    multilanguage: true
                    fontsize: 15
                }
            }
        }
        Column {
            objectName: "paymentFailed"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 16
            visible: pageState.failed
            NoData {
                width: parent.width
                height: 320
                titleKey: "page_load_failed"
                subtitleKey: "page_load_failed_desc"
            }
            Rectangle {
                objectName: "paymentRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160
                height: 44
                radius: 22
                color: Theme.accent
                activeFocusOnTab: true
                border.width: activeFocus ? 2 : 0
                border.color: "white"
                Keys.onReturnPressed: pageState.retry()
                Keys.onSpacePressed: pageState.retry()
                MyText {
                    anchors.centerIn: parent
                    text: "retry"
                    multilanguage: true
                    color: "black"
                    fontweight: Font.Bold
                    fontsize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: pageState.retry()
                }
            }
        }
    }
}
