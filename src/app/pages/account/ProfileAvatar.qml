import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The service's avatars; a tap picks one and closes the page with it.
Rectangle {
    id: page
    objectName: "profileAvatar"
    color: "black"

    function allowBack() {
        avatarState.onBackPressed()
        return false
    }

    ProfileAvatarState {
        id: avatarState
        Component.onCompleted: FirstFrame.after(page, () => avatarState.start())
    }

    MyAppBarWithBack {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "changeprofileimage"
        translate: true
        z: 1
    }

    GridView {
        id: grid
        objectName: "avatarGrid"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom; leftMargin: 20; rightMargin: 20; topMargin: 16 }
        readonly property real spacing: 8
        // The view fits floor(width / cellWidth) columns, so four must fit whole.
        cellWidth: Math.floor(width / 4)
        cellHeight: 77 + spacing
        // Always draggable, so a short list can still be pulled down.
        boundsBehavior: Flickable.DragOverBounds
        visible: !avatarState.loading && !avatarState.failed && avatarState.avatars.length > 0
        model: avatarState.avatars
        reuseItems: true
        cacheBuffer: 400
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            objectName: "avatar" + index
            width: grid.cellWidth - grid.spacing
            height: 77
            Item { id: disc; anchors.centerIn: parent; width: Math.min(parent.width, parent.height); height: width }
            Rectangle {
                anchors.centerIn: parent
                width: disc.width + 4
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Theme.accent
                visible: area.containsMouse || cell.activeFocus
            }
            MyUserNetworkImage {
                anchors.centerIn: parent
                width: disc.width
                height: disc.height
                url: cell.modelData.image
                fit: "cover"
                layer.enabled: true
                layer.effect: RoundedMask { radius: width / 2 }
            }
            activeFocusOnTab: true
            Keys.onReturnPressed: avatarState.choose(index)
            Keys.onSpacePressed: avatarState.choose(index)
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: avatarState.choose(cell.index)
            }
        }
    }

    // Loading, a failure, or no avatars: the grid's place, still pullable.
    Flickable {
        id: placeholder
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: parent.bottom }
        visible: !grid.visible
        contentHeight: height
        boundsBehavior: Flickable.DragOverBounds
        AvatarGridShimmer {
            objectName: "avatarShimmer"
            anchors.fill: parent
            anchors.topMargin: 16
            visible: avatarState.loading
        }
        NoData {
            objectName: "avatarNoData"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 400)
            visible: !avatarState.loading
            titleKey: ""
            subtitleKey: avatarState.failed ? "avatar_load_failed" : ""
        }
    }

    PullToRefresh {
        anchors.top: appBar.bottom
        flickable: grid.visible ? grid : placeholder
        refreshing: avatarState.refreshing
        onPulled: avatarState.refresh()
    }
}
