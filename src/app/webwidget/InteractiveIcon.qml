import QtQuick

// A clickable element that looks different while the pointer is over it: its content binds to
// `hovered`.
//
//   InteractiveIcon { id: badge; MyImage { anchors.fill: parent; anchors.margins: badge.hovered ? 3 : 0 } }
Item {
    id: root

    readonly property bool hovered: area.containsMouse
    default property alias content: holder.data
    signal clicked()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
