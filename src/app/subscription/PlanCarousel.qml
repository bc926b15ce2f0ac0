import QtQuick
import Velmora

// The plans as cards side by side, moved by dragging or with the arrow keys and snapping to
// whole cards. With two plans or more it wraps around and the centred card is the largest; a
// single plan just sits in the middle.
FocusScope {
    id: root

    property var plans: []
    signal chosen(int index)

    readonly property int count: plans ? plans.length : 0
    readonly property real cardWidth: width * (count === 1 ? 0.9 : 0.8)
    // How much smaller the cards beside the centred one are.
    readonly property real enlargeFactor: 0.18
    readonly property int currentIndex: count === 1 ? 0 : view.currentIndex

    activeFocusOnTab: true

    // Plain arrows only: Alt+Left is the back request and goes on to the page.
    Keys.onLeftPressed: event => {
        event.accepted = event.modifiers === Qt.NoModifier
        if (event.accepted && count > 1) view.decrementCurrentIndex()
    }
    Keys.onRightPressed: event => {
        event.accepted = event.modifiers === Qt.NoModifier
        if (event.accepted && count > 1) view.incrementCurrentIndex()
    }
    Keys.onReturnPressed: if (count > 0) root.chosen(root.currentIndex)

    PlanCard {
        objectName: "planCard0"
        visible: root.count === 1
        anchors.centerIn: parent
        width: root.cardWidth
        height: root.height
        plan: root.count === 1 ? root.plans[0] : ({})
        planIndex: 0
        onChosen: root.chosen(0)
    }

    PathView {
        id: view
        objectName: "planPath"
        anchors.fill: parent
        visible: root.count > 1
        model: root.count > 1 ? root.plans : []
        pathItemCount: 3
        snapMode: PathView.SnapOneItem
        highlightRangeMode: PathView.StrictlyEnforceRange
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightMoveDuration: 250
        dragMargin: height
        clip: true

        readonly property real cx: width / 2
        readonly property real cw: root.cardWidth
        path: Path {
            startX: view.cx - 1.5 * view.cw
            startY: view.height / 2
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
            PathLine { x: view.cx - view.cw; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
            PathLine { x: view.cx; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 }
            PathLine { x: view.cx + view.cw; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
            PathLine { x: view.cx + 1.5 * view.cw; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
        }
        delegate: PlanCard {
            id: card
            required property var modelData
            required property int index
            objectName: "planCard" + index
            plan: modelData
            planIndex: index
            width: root.cardWidth
            height: view.height
            scale: PathView.cardScale !== undefined ? PathView.cardScale : 1
            z: PathView.isCurrentItem ? 1 : 0
            onChosen: root.chosen(index)
        }
    }
}
