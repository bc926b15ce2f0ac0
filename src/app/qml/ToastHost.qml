import QtQuick
import Velmora

// Shows the messenger's toast near the top of the window: black text of size 16 on white.
Item {
    id: root

    readonly property var toast: Messenger.toast

    Rectangle {
        id: box
        objectName: "toast"
        visible: root.toast.serial !== undefined
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 48
        width: Math.min(text.implicitWidth + 32, parent.width - 48)
        height: text.implicitHeight + 20
        radius: height / 2
        color: "white"

        MyText {
            id: text
            objectName: "toastText"
            anchors.centerIn: parent
            width: parent.width - 32
            text: box.visible ? root.toast.message : ""
            color: "black"
            fontsize: 16
            textalign: Text.AlignHCenter
            maxline: 3
            overflow: Text.ElideRight
        }
    }
}
