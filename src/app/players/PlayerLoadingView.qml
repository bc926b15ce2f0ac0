import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The player's still picture of its controls while nothing plays yet: only the exit arrow acts.
// A downloaded title shows how far its playable copy has come; a failure shows its line.
Item {
    id: root
    objectName: "playerLoadingView"

    property bool isDownload: false
    property real decryptProgress: 0
    // An interface-text key; empty while nothing failed.
    property string failure

    signal exitRequested()
    signal retryRequested()

    // A failure hides whatever picture the broken player left behind.
    Rectangle {
        anchors.fill: parent
        visible: root.failure !== ""
        color: "black"
    }

    IconButton {
        id: exit
        objectName: "playerExit"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 16
        icon: "back.png"
        iconSize: 17
        onClicked: root.exitRequested()
        HoverHandler { id: exitHover }
        ToolTip.visible: exitHover.hovered
        ToolTip.text: Translations.texts["tip_exit_player"]
        ToolTip.delay: 500
    }

    Row {
        anchors.centerIn: parent
        spacing: 48
        MyImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 36; height: 36; name: "ic_seek_left.png"; color: "white"; fit: "contain"
            HoverHandler { id: backHover }
            ToolTip.visible: backHover.hovered; ToolTip.text: Translations.texts["tip_backward_10"]; ToolTip.delay: 500
        }
        Column {
            id: block
            objectName: "playerLoadingBlock"
            anchors.verticalCenter: parent.verticalCenter
            width: 140
            HoverHandler { id: blockHover }
            ToolTip.visible: blockHover.hovered; ToolTip.text: Translations.texts["tip_play_pause"]; ToolTip.delay: 500
            Item {
                visible: root.isDownload
                anchors.horizontalCenter: parent.horizontalCenter
                width: 70; height: 70
                ProgressWithPercentage { anchors.centerIn: parent; fraction: root.decryptProgress }
            }
            Item {
                objectName: "playerSpinner"
                visible: root.failure === ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: 70; height: 70
                PageLoaderWithStroke { anchors.centerIn: parent }
            }
            Item { visible: root.isDownload; width: 1; height: 20 }
            MyText {
                visible: root.isDownload
                anchors.horizontalCenter: parent.horizontalCenter
                text: Translations.text("loading") + " " + ViewUtils.shownDigits((root.decryptProgress * 100).toFixed(2)) + "%"
                maxline: 1
            }
        }
        MyImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 36; height: 36; name: "ic_seek_right.png"; color: "white"; fit: "contain"
            HoverHandler { id: forwardHover }
            ToolTip.visible: forwardHover.hovered; ToolTip.text: Translations.texts["tip_forward_10"]; ToolTip.delay: 500
        }
    }

    MyText {
        objectName: "playerFailure"
        visible: root.failure !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: 56
        width: Math.min(implicitWidth, parent.width - 48)
        text: root.failure
        multilanguage: true
        fontsize: 16
        textalign: Text.AlignHCenter
        maxline: 3
    }

    // What the viewer can do about a failure: try again, or leave.
    Row {
        objectName: "playerFailureActions"
        visible: root.failure !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: 120
        spacing: 16
        Repeater {
            model: [{ name: "playerRetry", key: "retry", localised: true, filled: true },
                    { name: "playerClose", key: "close", localised: true, filled: false }]
            delegate: Rectangle {
                required property var modelData
                objectName: modelData.name
                width: 140
                height: 44
                radius: 22
                color: modelData.filled ? Theme.accent : "transparent"
                border.width: activeFocus ? 2 : 1
                border.color: "white"
                activeFocusOnTab: true
                function act() {
                    if (modelData.filled) root.retryRequested()
                    else root.exitRequested()
                }
                Keys.onReturnPressed: act()
                Keys.onEnterPressed: act()
                Keys.onSpacePressed: act()
                MyText {
                    anchors.centerIn: parent
                    text: modelData.key
                    multilanguage: modelData.localised
                    color: modelData.filled ? "black" : "white"
                    fontweight: Font.Bold
                    fontsize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.act()
                }
            }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        Rectangle { width: parent.width; height: 3; radius: 1.5; color: Qt.rgba(1, 1, 1, 0.3) }
        Row {
            width: parent.width
            spacing: 12
            MyImage {
                width: 24; height: 24; name: "ic_play.png"; color: "white"; fit: "contain"
                HoverHandler { id: playHover }
                ToolTip.visible: playHover.hovered; ToolTip.text: Translations.texts["tip_play_pause"]; ToolTip.delay: 500
            }
            MyText { anchors.verticalCenter: parent.verticalCenter; text: "00:00:00" }
            Item { width: parent.width - 24 * 3 - 2 * 70 - 12 * 5; height: 1 }
            MyText { anchors.verticalCenter: parent.verticalCenter; text: "00:00:00" }
            MyImage {
                width: 24; height: 24; name: "ic_screen_default.png"; color: "white"; fit: "contain"
                HoverHandler { id: fitHover }
                ToolTip.visible: fitHover.hovered; ToolTip.text: Translations.texts["tip_change_fit"]; ToolTip.delay: 500
            }
            MyImage {
                width: 24; height: 24; name: "ic_wave.png"; color: "white"; fit: "contain"
                HoverHandler { id: speedHover }
                ToolTip.visible: speedHover.hovered; ToolTip.text: Translations.texts["tip_playback_speed"]; ToolTip.delay: 500
            }
        }
    }
}
