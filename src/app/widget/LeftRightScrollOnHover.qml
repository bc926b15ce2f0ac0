import QtQuick
import Velmora

// Wraps a horizontal row: while the pointer is over it, a left and a right arrow let a mouse
// scroll it, each only while there is more of the row on its side. With the keyboard focus the
// Left and Right keys do the same. The arrows call `leftAction` / `rightAction` when given, and
// otherwise move the row half a window's width over 800 milliseconds.
//
//   LeftRightScrollOnHover {
//       width: parent.width; arrowHeight: 180; itemWidth: 125; itemGap: 5
//       itemCount: related.count; scrollController: related
//       ListView { id: related; anchors.fill: parent; orientation: ListView.Horizontal; ... }
//   }
FocusScope {
    id: root

    // The wrapped row.
    default property alias child: holder.data
    property real arrowHeight: 180
    property real itemWidth: 125
    property int itemCount: 0
    property real itemGap: 5
    property Flickable scrollController
    // Functions without arguments; null for the default scroll.
    property var leftAction: null
    property var rightAction: null

    readonly property bool hovering: hover.hovered
    // Positions of the items at least partly in view.
    readonly property var visibleIndexes: scrollController
        ? ViewUtils.getVisibleIndexes(scrollController.contentX - scrollController.originX,
                                      scrollController.width, itemCount, itemWidth, itemGap)
        : []
    // Whether the row has more to show before / after what is in view.
    readonly property bool moreBefore: scrollController !== null && itemCount > 0
        && scrollController.contentX > scrollController.originX - scrollController.leftMargin + 0.5
    readonly property bool moreAfter: scrollController !== null && itemCount > 0
        && scrollController.contentX + scrollController.width
           < scrollController.originX + scrollController.contentWidth + scrollController.rightMargin - 0.5

    function scrollLeft() {
        if (leftAction) leftAction()
        else scroller.scroll(false)
    }
    function scrollRight() {
        if (rightAction) rightAction()
        else scroller.scroll(true)
    }

    implicitHeight: arrowHeight
    activeFocusOnTab: true
    Keys.onLeftPressed: event => { if (moreBefore) scrollLeft(); event.accepted = true }
    Keys.onRightPressed: event => { if (moreAfter) scrollRight(); event.accepted = true }

    ScrollContentView {
        id: scroller
        objectName: "rowScroller"
        flickable: root.scrollController
    }

    HoverHandler { id: hover }

    Item {
        id: holder
        anchors.fill: parent
    }

    component Arrow: MouseArea {
        id: arrow
        property bool pointsLeft: true
        // An arrow shows where more lies on screen, whichever way the text reads.
        LayoutMirroring.enabled: false
        width: 70
        anchors.verticalCenter: parent.verticalCenter
        cursorShape: Qt.PointingHandCursor

        // A gradient box needs an opaque colour to be drawn at all; the gradient covers it.
        Rectangle {
            anchors.fill: parent
            color: "black"
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: arrow.pointsLeft ? "black" : "transparent" }
                GradientStop { position: 0.2; color: Qt.rgba(0, 0, 0, arrow.pointsLeft ? 0.9 : 0.2) }
                GradientStop { position: 0.4; color: Qt.rgba(0, 0, 0, arrow.pointsLeft ? 0.8 : 0.7) }
                GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, arrow.pointsLeft ? 0.7 : 0.8) }
                GradientStop { position: 0.8; color: Qt.rgba(0, 0, 0, arrow.pointsLeft ? 0.2 : 0.9) }
                GradientStop { position: 1.0; color: arrow.pointsLeft ? "transparent" : "black" }
            }
        }
        MyImage {
            anchors.centerIn: parent
            width: 40
            height: 40
            name: arrow.pointsLeft ? "ic_left.png" : "ic_right2.png"
            color: "white"
            fit: "contain"
        }
    }

    Arrow {
        objectName: "scrollLeftArrow"
        anchors.left: parent.left
        height: root.arrowHeight
        pointsLeft: true
        visible: root.hovering && root.moreBefore
        onClicked: root.scrollLeft()
    }
    Arrow {
        objectName: "scrollRightArrow"
        anchors.right: parent.right
        height: root.arrowHeight
        pointsLeft: false
        visible: root.hovering && root.moreAfter
        onClicked: root.scrollRight()
    }
}
