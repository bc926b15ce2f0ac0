import QtQuick
import Velmora

// A reload that got no usable reply while the screen still shows what it had: what failed and
// the same retry button as the error state, in a strip over the content, which stays in view.
Rectangle {
    id: root

    property string titleKey: "service_unreachable"
    signal retry()

    implicitHeight: Math.max(message.implicitHeight, retryButton.height) + 16
    color: "#F2202124"
    radius: 8
    border.width: 1
    border.color: "#FF3A3B3F"

    MyText {
        id: message
        objectName: "loadFailedMessage"
        anchors.left: parent.left
        anchors.right: retryButton.left
        anchors.leftMargin: 14
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.titleKey
        multilanguage: true
        color: "white"
        fontweight: Font.Medium
        fontsize: 14
        maxline: 2
        overflow: Text.ElideRight
    }
    ActionButton {
        id: retryButton
        objectName: "retryButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 110
        height: 36
        radius: 18
        fontSize: 14
        label: "retry"
        onClicked: root.retry()
    }
    // The content under the strip takes no clicks through it.
    MouseArea {
        z: -1
        anchors.fill: parent
    }
}
