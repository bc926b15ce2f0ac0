import QtQuick
import Velmora

// Shows the messenger's toast near the top of the window: black text of size 16 on white, and
// under it, when the toast has one, a detail line of size 14 in grey in the interface language.
// While a sheet or a dialog is open the toast shows just above it, where the viewer is looking
// (a wrong PIN is told beside the PIN).
Item {
    id: root

    readonly property var toast: Messenger.toast
    // The navigator's routes, one frame each, the top one highest.
    property Item routes
    property Item topRoute: null
    readonly property real modalTop: topRoute && topRoute.modal ? topRoute.contentTop : -1

    function findTopRoute() {
        let top = null
        const frames = routes ? routes.children : []
        for (let i = 0; i < frames.length; ++i)
            if (frames[i].visible && (!top || frames[i].z >= top.z)) top = frames[i]
        topRoute = top
    }
    Connections {
        target: Navigator
        function onStackChanged() { root.findTopRoute() }
    }
    onRoutesChanged: findTopRoute()

    readonly property bool shown: toast.serial !== undefined
    // The box is made with the first toast and then kept: its text would load the fonts before
    // the first picture, which has none.
    onShownChanged: if (shown) holder.active = true
    Component.onCompleted: if (shown) holder.active = true

    Loader {
        id: holder
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.modalTop > 0 ? Math.max(48, root.modalTop - height - 16) : 48
        active: false
        sourceComponent: boxComponent
    }

    Component {
        id: boxComponent

        Rectangle {
            id: box
            objectName: "toast"
            visible: root.shown
            readonly property string detail: box.visible && root.toast.detail ? root.toast.detail : ""
            width: Math.min(Math.max(text.implicitWidth, detailText.visible ? detailText.implicitWidth : 0) + 32,
                            root.width - 48)
            height: lines.implicitHeight + 20
            radius: detailText.visible ? 16 : height / 2
            color: "white"

            Column {
                id: lines
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 2

                MyText {
                    id: text
                    objectName: "toastText"
                    width: parent.width
                    text: box.visible ? root.toast.message : ""
                    color: "black"
                    fontsize: 16
                    textalign: Text.AlignHCenter
                    maxline: 3
                    overflow: Text.ElideRight
                }
                MyText {
                    id: detailText
                    objectName: "toastDetail"
                    visible: box.detail !== ""
                    width: parent.width
                    text: box.detail
                    multilanguage: true
                    color: "#555555"
                    fontsize: 14
                    textalign: Text.AlignHCenter
                    maxline: 3
                    overflow: Text.ElideRight
                }
            }
        }
    }
}
