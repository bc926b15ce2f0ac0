import QtQuick

// Holds the page shell's scroll view unchanged; the arrow keys scroll it through the view's own
// key handling.
Item {
    id: root

    // The scroll view this wrapper holds.
    property Flickable controller
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
}
