import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The device-limit page: why the title cannot play here, the devices watching now, and a retry.
// It cannot be dismissed without an answer: Escape or the mouse's Back button answers false.
FocusScope {
    id: page
    objectName: "cannotWatch"

    signal closed(var result)

    function backRequested() { state.leave() }

    focus: true
    Keys.onEscapePressed: event => { event.accepted = true; state.leave() }
    Keys.onBackPressed: event => { event.accepted = true; state.leave() }

    CannotWatchState {
        id: state
        onClosed: result => page.closed(result)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.accent }
            GradientStop { position: 1; color: "black" }
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: state.leave()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            objectName: "cannotWatchColumn"
            width: state.columnWidth(page.width)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(24, (scroller.height - implicitHeight) / 2)

            MyText {
                objectName: "cannotWatchTitle"
                width: parent.width
                text: "device_limit_reached_title"
                multilanguage: true
                fontsize: 20
                fontweight: Font.Bold
                textalign: Text.AlignHCenter
                maxline: 5
            }
            Item { width: 1; height: 5 }
            MyText {
                width: parent.width
                text: "device_limit_reached_desc"
                multilanguage: true
                // Grey does not read on the orange top of the page.
                color: Qt.rgba(1, 1, 1, 0.9)
                fontsize: 14
                textalign: Text.AlignHCenter
                maxline: 25
            }
            Column {
                objectName: "cannotWatchDevices"
                width: parent.width
                visible: state.devices.length > 0
                topPadding: 20
                spacing: 8
                MyText {
                    text: "screen_"
                    multilanguage: true
                    fontsize: 16
                    maxline: 1
                }
                Repeater {
                    model: state.devices
                    MyText {
                        required property string modelData
                        objectName: "cannotWatchDevice"
                        width: parent.width
                        text: modelData
                        fontweight: Font.Bold
                        maxline: 1
                        overflow: Text.ElideRight
                    }
                }
            }
            Item { width: 1; height: 40 }
            FocusScope {
                id: retry
                objectName: "cannotWatchRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, Math.max(220, label.implicitWidth + 64))
                height: 45
                focus: true
                activeFocusOnTab: true
                Keys.onReturnPressed: state.retry()
                Keys.onEnterPressed: state.retry()
                Keys.onSpacePressed: state.retry()
                Decoration {
                    anchors.fill: parent
                    // An opaque fill under the gradient: Qt 6.4 draws no gradient on a transparent box.
                    box: {
                        const b = ViewUtils.setGradientBGWithCenter(Theme.accentDark, Theme.accent, 8)
                        b.fill = Theme.accent
                        return b
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: "transparent"
                    border.color: "white"
                    border.width: retry.activeFocus ? 2 : 0
                }
                MyText {
                    id: label
                    anchors.centerIn: parent
                    text: "retry"
                    multilanguage: true
                    fontsize: 16
                    fontweight: Font.Bold
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: state.retry()
                }
            }
        }
    }

    // A way out besides Escape: the same answer as the back request.
    IconButton {
        objectName: "cannotWatchClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        icon: "ic_close.png"
        iconSize: 18
        padding: 9
        onClicked: state.leave()
        Rectangle {
            z: -1
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.35)
        }
    }
}
