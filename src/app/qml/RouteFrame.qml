import QtQuick
import Velmora

// One route of the root navigator. A page fills the window; a bottom sheet rises from the
// bottom edge and a dialog sits in the middle, each over a dimmed barrier that closes it when
// tapped (when dismissible). The navigator places the route's content in `content`.
// Escape, Alt+Left and the Back key that nothing inside the route took are the back request.
FocusScope {
    id: frame

    property string kind: "page"
    property bool animated: false
    property bool dismissible: true
    // How a dialog comes in: "fade", "slideUp" (from one full height of its own below) or "none".
    property string entrance: "fade"
    property Item content: null
    // True while the opening transition runs.
    property bool entering: animated
    property real progress: animated ? 0 : 1

    signal dismissRequested()
    signal backRequested()
    signal entered()

    readonly property bool modal: kind !== "page"
    // Where the sheet or dialog begins, from the top of the window (the toast shows above it).
    readonly property real contentTop: area.y

    anchors.fill: parent
    focus: true

    Rectangle {
        id: barrier
        objectName: "routeBarrier"
        anchors.fill: parent
        visible: frame.modal
        color: "#000000"
        opacity: 0.54 * frame.progress

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: if (frame.dismissible) frame.dismissRequested()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Item {
        id: area
        objectName: "routeContent"

        readonly property real contentWidth: frame.content ? frame.content.implicitWidth : 0
        readonly property real contentHeight: frame.content ? frame.content.implicitHeight : 0

        width: frame.kind === "dialog" ? Math.min(contentWidth, frame.width - 48) : frame.width
        height: frame.kind === "page" ? frame.height
              : frame.kind === "sheet" ? Math.min(contentHeight, frame.height * 0.9)
              : Math.min(contentHeight, frame.height - 48)
        x: (frame.width - width) / 2
        y: frame.kind === "page" ? (1 - frame.progress) * 24
         : frame.kind === "sheet" ? frame.height - height * frame.progress
         : (frame.height - height) / 2 + (frame.entrance === "slideUp" ? (1 - frame.progress) * height : 0)
        opacity: frame.kind === "sheet" || frame.entrance === "slideUp" ? 1 : frame.progress

        // An entering page fades in over the one it covers; once in, the page below is hidden
        // and the window's own background shows behind the page, so nothing repaints it.
        Rectangle {
            anchors.fill: parent
            visible: frame.kind === "page" && frame.entering
            color: Theme.background
        }

        // Taps on the content never reach the barrier below it.
        MouseArea {
            anchors.fill: parent
            visible: frame.modal
            acceptedButtons: Qt.AllButtons
        }
    }

    onContentChanged: {
        if (!content) return
        content.parent = area
        content.anchors.fill = area
    }

    Keys.onPressed: event => {
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        if ((event.key === Qt.Key_Escape && modifiers === Qt.NoModifier)
                || (event.key === Qt.Key_Left && modifiers === Qt.AltModifier)
                || event.key === Qt.Key_Back) {
            frame.backRequested()
            event.accepted = true
        }
    }

    NumberAnimation {
        id: opening
        target: frame
        property: "progress"
        from: 0
        to: 1
        duration: frame.kind === "dialog" && frame.entrance !== "slideUp" ? 150 : 250
        easing.type: frame.entrance === "slideUp" ? Easing.InOutCubic : Easing.OutCubic
        onFinished: {
            frame.entering = false
            frame.entered()
        }
    }

    Component.onCompleted: {
        if (animated) opening.start()
        else entered()
    }
}
