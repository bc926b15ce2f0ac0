import QtQuick
import Velmora

// Where the keyboard focus is: an accent ring between two dark edges, so that it reads over a
// light picture, a dark page, a moving video and the accent colour alike. Put it inside the
// control whose focus it shows, last, so that it is drawn over the control's content.
//
//   Item { activeFocusOnTab: true; ...; FocusMark { radius: 6 } }
Rectangle {
    id: mark

    // The control whose keyboard focus it shows.
    property Item control: parent
    // How far the ring's outer edge lies outside the control; negative draws it inside (a row
    // that clips its tiles, tiles with little room between them).
    property real outset: 3

    anchors.fill: parent
    anchors.margins: -outset
    visible: control !== null && control.activeFocus
    z: 100
    color: "transparent"
    border.width: 1
    border.color: Qt.rgba(0, 0, 0, 0.85)

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: Math.max(0, mark.radius - 1)
        color: "transparent"
        border.width: 2
        border.color: Theme.accent

        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: Math.max(0, parent.radius - 2)
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.85)
        }
    }
}
