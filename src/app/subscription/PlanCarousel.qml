import QtQuick
import Velmora

// The plans as cards side by side, snapping to whole cards. They move by dragging, with the arrow
// keys, with the arrows shown while the pointer is over them, with a sideways or Shift+wheel
// (a plain vertical wheel scrolls the page), and a click on a card beside the centred one brings
// it to the middle. With two plans or more it wraps around and the centred card is the largest;
// a single plan just sits in the middle.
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

    HoverHandler { id: hover }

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
        // The cards beside the centred one show only their edge, cut by the carousel's: their
        // words fade out on the way there, so no word is cut in half and the arrows over those
        // edges cover none.
        path: Path {
            startX: view.cx - 1.5 * view.cw
            startY: view.height / 2
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
            PathAttribute { name: "cardWords"; value: 0 }
            PathLine { x: view.cx - view.cw; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
            PathAttribute { name: "cardWords"; value: 0 }
            PathLine { x: view.cx; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 }
            PathAttribute { name: "cardWords"; value: 1 }
            PathLine { x: view.cx + view.cw; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
            PathAttribute { name: "cardWords"; value: 0 }
            PathLine { x: view.cx + 1.5 * view.cw; y: view.height / 2 }
            PathAttribute { name: "cardScale"; value: 1 - root.enlargeFactor }
            PathAttribute { name: "cardWords"; value: 0 }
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
            wordsOpacity: PathView.cardWords !== undefined ? PathView.cardWords : 1
            z: PathView.isCurrentItem ? 1 : 0
            onChosen: root.chosen(index)

            // A card beside the centred one is brought to the middle, not bought.
            MouseArea {
                objectName: "planPeek" + card.index
                anchors.fill: parent
                enabled: !card.PathView.isCurrentItem
                cursorShape: Qt.PointingHandCursor
                onClicked: view.currentIndex = card.index
            }
        }
    }

    // One card per wheel notch, sideways or with Shift; a plain vertical wheel goes on to the page.
    MouseArea {
        anchors.fill: parent
        visible: root.count > 1
        acceptedButtons: Qt.NoButton
        property real pending: 0
        onWheel: wheel => {
            const sideways = (wheel.modifiers & Qt.ShiftModifier) || wheel.angleDelta.x !== 0
            if (!sideways) {
                wheel.accepted = false
                return
            }
            pending += wheel.angleDelta.x !== 0 ? wheel.angleDelta.x : wheel.angleDelta.y
            while (pending <= -120) { view.incrementCurrentIndex(); pending += 120 }
            while (pending >= 120) { view.decrementCurrentIndex(); pending -= 120 }
        }
    }

    component Arrow: MouseArea {
        id: arrow
        property bool pointsLeft: true
        // An arrow shows where more lies on screen, whichever way the text reads.
        LayoutMirroring.enabled: false
        width: 48
        height: 48
        anchors.verticalCenter: parent.verticalCenter
        visible: root.count > 1 && hover.hovered
        cursorShape: Qt.PointingHandCursor
        z: 2
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.6)
        }
        MyImage {
            anchors.centerIn: parent
            width: 28
            height: 28
            name: arrow.pointsLeft ? "ic_left.png" : "ic_right2.png"
            color: "white"
            fit: "contain"
        }
    }
    Arrow {
        objectName: "planLeftArrow"
        anchors.left: parent.left
        anchors.leftMargin: 8
        pointsLeft: true
        onClicked: view.decrementCurrentIndex()
    }
    Arrow {
        objectName: "planRightArrow"
        anchors.right: parent.right
        anchors.rightMargin: 8
        pointsLeft: false
        onClicked: view.incrementCurrentIndex()
    }
}
