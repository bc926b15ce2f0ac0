import QtQuick
import Velmora

// Asks before a comment of the clip comment sheet is deleted: closes with true for "delete" and
// with nothing for "cancel" or a tap beside it. It sits at the middle of the window's right side.
FocusScope {
    id: dialog
    objectName: "clipCommentDeleteDialog"

    readonly property real windowWidth: Window.window ? Window.window.width : 1280
    readonly property real windowHeight: Window.window ? Window.window.height : 720
    // The navigator keeps a dialog 24 from the window's edges; the box keeps its own distance.
    readonly property real inset: (windowWidth > 900 ? 50 : 30) - 24

    implicitWidth: windowWidth
    implicitHeight: windowHeight
    focus: true

    Keys.onReturnPressed: Navigator.popRouteOf(dialog, true)
    Keys.onEnterPressed: Navigator.popRouteOf(dialog, true)

    MouseArea {
        anchors.fill: parent
        onClicked: Navigator.popRouteOf(dialog)
    }

    Rectangle {
        id: box
        objectName: "deleteDialogBox"
        anchors.right: parent.right
        anchors.rightMargin: dialog.inset
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(380, dialog.width - 2 * dialog.inset)
        height: content.implicitHeight + 40
        radius: 8
        color: Theme.sheetBackground
        border.width: 0.7
        border.color: "#FFA9AAAC"

        MouseArea { anchors.fill: parent }

        Column {
            id: content
            anchors.fill: parent
            anchors.margins: 20
            spacing: 24

            MyText {
                objectName: "deleteDialogMessage"
                width: parent.width
                text: "confirm_delete_msg"
                multilanguage: true
                fontsize: 14
                fontweight: Font.Medium
                maxline: 5
                label.wrapMode: Text.WordWrap
            }
            Row {
                anchors.right: parent.right
                spacing: 20
                DialogButton {
                    objectName: "deleteDialogCancel"
                    key: "cancel"
                    onClicked: Navigator.popRouteOf(dialog)
                }
                DialogButton {
                    objectName: "deleteDialogDelete"
                    key: "delete"
                    filled: true
                    onClicked: Navigator.popRouteOf(dialog, true)
                }
            }
        }
    }

    component DialogButton: Rectangle {
        id: button
        property string key
        property bool filled: false
        signal clicked()

        width: Math.max(75, label.implicitWidth + 24)
        height: 36
        radius: 5
        color: filled ? (hover.hovered ? Qt.lighter("#FFEC2B4E", 1.15) : "#FFEC2B4E")
                      : (hover.hovered ? Qt.rgba(1, 1, 1, 0.08) : "#00000000")
        border.width: filled ? 0 : 0.5
        border.color: "grey"
        MyText {
            id: label
            anchors.centerIn: parent
            text: button.key
            multilanguage: true
            fontsize: 14
            fontweight: Font.Medium
        }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: button.clicked() }
    }
}
