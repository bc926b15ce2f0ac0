import QtQuick
import QtQuick.Controls.Basic
import Velmora

// The frame of the browser layout's sign-in and TV panels: the sign-in picture over the whole
// window and, on a page that scrolls, the panel centred on it.
FocusScope {
    id: frame

    default property alias content: column.data
    // The panel's padding column, for sizing what it holds.
    readonly property alias column: column
    readonly property alias panel: panel

    focus: true

    // The navigator's back request (Escape, Alt+Left, the mouse's Back button) closes the panel.
    function backRequested() { if (Navigator.canPop()) Navigator.popRouteOf(frame) }

    WebPanelState { id: measures }

    MyImage {
        objectName: "panelBackground"
        anchors.fill: parent
        name: frame.width > frame.height ? "login_bg_land.png" : "login_bg_port.png"
        fit: "fill"
    }

    Flickable {
        id: scroller
        objectName: "panelScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, panel.height + 40)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: panel
            objectName: "panel"
            width: measures.panelWidth(frame.width)
            height: column.implicitHeight + 50
            x: (scroller.width - width) / 2
            y: Math.max(20, (scroller.height - height) / 2)
            color: "#99000000"
            radius: width < frame.width ? 12 : 0

            Column {
                id: column
                x: 25
                y: 25
                width: panel.width - 50
            }
        }
    }
}
