import QtQuick
import Velmora

// The busy view: a transparent page that covers everything, with a circle of dots turning once
// every 1200 milliseconds in its centre. It takes every tap and key while it shows.
FocusScope {
    id: root
    objectName: "loadingUi"

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }
    Keys.onPressed: event => event.accepted = true

    Item {
        id: spinner
        width: 60
        height: 60
        anchors.centerIn: parent

        property real phase: 0
        NumberAnimation on phase {
            from: 0
            to: 1
            duration: 1200
            loops: Animation.Infinite
            running: root.visible
        }

        Repeater {
            model: 12
            Rectangle {
                required property int index
                readonly property real angle: index / 12 * 2 * Math.PI
                // Each dot swells as the wave passes it.
                readonly property real wave: {
                    const d = (spinner.phase - index / 12 + 1) % 1
                    return d < 0.5 ? 1 - d * 2 : 0
                }
                width: 60 * 0.15
                height: width
                radius: width / 2
                color: "#FFEC2B4E"
                scale: 0.3 + 0.7 * wave
                x: 30 + Math.sin(angle) * 25 - width / 2
                y: 30 - Math.cos(angle) * 25 - height / 2
            }
        }
    }
}
