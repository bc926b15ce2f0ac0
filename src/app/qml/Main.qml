import QtQuick

// The root item the host shows; screens are added under it.
Item {
    id: root
    objectName: "appRoot"
    width: 1280
    height: 720

    Rectangle {
        anchors.fill: parent
        color: "#0b0b12"
    }
}
