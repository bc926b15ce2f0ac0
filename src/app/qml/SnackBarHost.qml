import QtQuick
import Velmora

// Shows the messenger's snack bar fixed at the bottom of the window, across its whole width: the
// message in white on the colour of its kind.
Item {
    id: root

    readonly property var snack: Messenger.snackBar
    readonly property bool shown: snack.serial !== undefined
    // The bar is made with the first snack bar and then kept: its text would load the fonts
    // before the first picture, which has none.
    onShownChanged: if (shown) holder.active = true
    Component.onCompleted: if (shown) holder.active = true

    Loader {
        id: holder
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: false
        sourceComponent: barComponent
    }

    Component {
        id: barComponent

        Rectangle {
            id: bar
            objectName: "snackBar"
            visible: root.shown
            height: message.implicitHeight + 28
            color: visible ? root.snack.color : "transparent"

            // Each new snack bar rises into place.
            property real rise: 0
            transform: Translate { y: bar.rise }
            NumberAnimation { id: enter; target: bar; property: "rise"; from: 24; to: 0; duration: 200 }
            Connections {
                target: Messenger
                function onSnackBarChanged() { if (bar.visible) enter.restart() }
            }
            // The first snack bar made this one: it came before the bar could listen.
            Component.onCompleted: if (visible) enter.restart()

            MouseArea { anchors.fill: parent }

            MyText {
                id: message
                objectName: "snackBarText"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 16
                text: bar.visible ? root.snack.message : ""
                multilanguage: bar.visible && root.snack.translate
                color: "white"
                textalign: Text.AlignHCenter
                fontsize: 14
                maxline: 5
                overflow: Text.ElideRight
            }
        }
    }
}
