import QtQuick
import Velmora

// The large watch button of a detail page: a white bar with the play icon and its label, and
// along its bottom how far the viewer got. A channel original shows its trailer button instead.
FocusScope {
    id: root
    objectName: trailerOnly ? "watchTrailerButton" : "watchNowButton"

    required property DetailPageState pageState
    // The trailer button of a channel original.
    property bool trailerOnly: false
    property color labelColor: "black"

    readonly property string label: trailerOnly ? "watch_trailer" : pageState.watchLabel
    readonly property bool labelIsKey: trailerOnly || pageState.watchLabelIsKey
    readonly property real progress: trailerOnly ? -1 : pageState.watchProgress

    // Sized to its label, not to the window: pages give it at least `minWidth` up to their column.
    readonly property real minWidth: 320
    implicitWidth: Math.max(minWidth, content.implicitWidth + 64)
    implicitHeight: 46
    activeFocusOnTab: true

    function activate() {
        if (root.trailerOnly) root.pageState.playTrailer()
        else root.pageState.watch()
    }

    Rectangle {
        id: box
        anchors.fill: parent
        radius: 6
        color: mouse.pressed ? "#FFE0E0E0" : "white"
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.accent
        clip: true

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 10
            MyImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                name: "ic_play.png"
                color: "black"
                fit: "contain"
            }
            MyText {
                objectName: "watchLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                multilanguage: root.labelIsKey
                color: root.labelColor
                fontweight: Font.DemiBold
                fontsize: 15
                maxline: 1
            }
        }

        // How far the viewer got.
        Rectangle {
            objectName: "watchProgress"
            visible: root.progress >= 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            color: "#FFBDBDBD"
            Rectangle {
                anchors.left: parent.left  // the start edge: right to left it fills from the right
                width: parent.width * Math.max(0, Math.min(1, root.progress))
                height: parent.height
                color: Theme.pinkRed
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
    Keys.onSpacePressed: root.activate()
}
