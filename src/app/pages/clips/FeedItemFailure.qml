import QtQuick
import Velmora

// Over an item whose player broke down and would not start again: what happened and a retry,
// rather than a black picture that never moves.
Rectangle {
    id: root

    required property QtObject feedItem

    objectName: "feedItemFailure"
    color: Qt.rgba(0, 0, 0, 0.7)
    visible: root.feedItem.failed

    // Taps meant for the retry button do not reach the video's tap area below.
    MouseArea {
        anchors.fill: parent
    }
    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 360)
        spacing: 16
        MyText {
            objectName: "feedItemFailureText"
            width: parent.width
            text: "player_cannot_play"
            multilanguage: true
            textalign: Text.AlignHCenter
            fontsize: 15
        }
        ActionButton {
            objectName: "feedItemRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            radius: 22
            label: "retry"
            onClicked: root.feedItem.retryPlayer()
        }
    }
}
