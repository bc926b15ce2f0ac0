import QtQuick
import Velmora

// The back arrow of the players, without an action of its own.
Item {
    implicitWidth: 27
    implicitHeight: 27
    MyImage {
        anchors.centerIn: parent
        width: 17
        height: 17
        name: "back.png"
        mirrored: LayoutMirroring.enabled
        color: "white"
        fit: "contain"
    }
}
