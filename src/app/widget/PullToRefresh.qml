import QtQuick
import QtQuick.Controls.Basic
import Velmora

// Pull-to-refresh over a vertical list: dragging the list down past its top by more than the
// displacement, or F5, reports `pulled`; the spinner stays while `refreshing`. Put it over the
// list it serves, as a sibling, with `flickable` set; the list must allow dragging past its
// bounds (Flickable.DragOverBounds or DragAndOvershootBounds).
Item {
    id: root

    property Flickable flickable
    property bool refreshing: false
    property real displacement: 80
    signal pulled()

    // How far the list is dragged down past its top.
    readonly property real pull: flickable ? Math.max(0, flickable.originY - flickable.contentY) : 0

    height: 0
    anchors.left: parent.left
    anchors.right: parent.right

    Connections {
        target: root.flickable
        function onDraggingChanged() {
            if (!root.flickable.dragging && root.pull > root.displacement && !root.refreshing) root.pulled()
        }
    }

    // One shortcut only: the platform's refresh keys include F5, and two shortcuts on one key
    // make it ambiguous, which activates neither.
    Shortcut {
        sequence: "F5"
        enabled: root.visible && !root.refreshing
        onActivated: root.pulled()
    }

    Rectangle {
        id: spinner
        objectName: "refreshSpinner"
        width: 40
        height: 40
        radius: 20
        color: "white"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.refreshing ? root.displacement - height / 2 : Math.min(root.pull, root.displacement) - height
        visible: root.refreshing || root.pull > 4
        Behavior on y { enabled: root.refreshing; NumberAnimation { duration: 150 } }

        BusyIndicator {
            anchors.centerIn: parent
            width: 30
            height: 30
            running: spinner.visible
            palette.dark: Theme.accent
        }
    }
}
