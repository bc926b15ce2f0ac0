import QtQuick
import Velmora

// The black app bar with only a close button at its end, which has the keyboard focus when the
// page opens and makes the back request (the page may refuse it).
Rectangle {
    id: root

    implicitHeight: Theme.appBarHeight
    color: "black"

    IconButton {
        objectName: "appBarClose"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        icon: "ic_close.png"
        iconSize: 17
        focusColor: Qt.rgba(1, 1, 1, 0.4)
        focus: true
        onClicked: Navigator.requestBack()
        Component.onCompleted: forceActiveFocus()
    }
}
