import QtQuick
import Velmora

// The comment dialog of the browser-layout short-series page: the comment sheet's lists and
// inputs for the series, in a box at most 600 by 600 that keeps 100 from the window's sides and
// 50 from its top and bottom. A tap beside it closes it.
Item {
    id: dialog
    objectName: "webClipsCommentDialog"

    readonly property real windowWidth: Window.window ? Window.window.width : 1280
    readonly property real windowHeight: Window.window ? Window.window.height : 720

    implicitWidth: Math.max(0, Math.min(600, windowWidth - 200))
    implicitHeight: Math.max(0, Math.min(600, windowHeight - 100))

    ClipCommentSheet {
        anchors.fill: parent
        index: -1
        series: true
    }
}
