import QtQuick

// Clips what it holds to a box with rounded corners.
Item {
    id: root

    property real radius: 6
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.radius > 0
        layer.effect: RoundedMask { radius: root.radius }
    }
}
