import QtQuick
import Velmora

// The rent price on a store poster: on the accent colour, with a wide round corner at the bottom
// left and small ones elsewhere. Three plain rectangles make the shape, so a grid of posters
// draws no canvas.
Item {
    id: root

    property string text

    width: Math.max(30, label.implicitWidth + 10)
    height: Math.max(15, label.implicitHeight + 10)

    Rectangle { anchors.fill: parent; radius: 8; color: Theme.accent }
    Rectangle { x: parent.width / 2; width: parent.width / 2; height: parent.height; radius: 3; color: Theme.accent }
    Rectangle { width: parent.width; height: parent.height / 2; radius: 3; color: Theme.accent }

    MyText {
        id: label
        objectName: "rentPriceText"
        anchors.centerIn: parent
        text: root.text
        color: Theme.black
        fontweight: Font.DemiBold
        fontsize: 11
        maxline: 1
        textalign: Text.AlignHCenter
    }
}
