import QtQuick
import Velmora

// One button of a detail page's action row: an icon over a label of up to two lines. Active
// buttons are drawn in the accent red, the others in white and grey.
FocusScope {
    id: root

    property string icon
    property string label
    // The label is an interface-text key unless said otherwise.
    property bool labelIsKey: true
    property bool active: false
    property real minWidth: 70

    signal tapped()

    implicitWidth: Math.max(minWidth, labelText.implicitWidth + 8)
    implicitHeight: 26 + 6 + 36
    activeFocusOnTab: true

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "white"
        opacity: mouse.containsMouse || root.activeFocus ? 0.08 : 0
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        spacing: 6
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: 22
            MyImage {
                id: iconImage
                anchors.fill: parent
                name: root.icon
                color: root.active ? Theme.pinkRed : "white"
                fit: "contain"
            }
        }
        MyText {
            id: labelText
            objectName: "featureLabel"
            width: Math.max(root.minWidth, implicitWidth)
            text: root.label
            multilanguage: root.labelIsKey
            textalign: Text.AlignHCenter
            color: root.active ? Theme.pinkRed : Theme.grey
            fontsize: 12
            maxline: 2
            overflow: Text.ElideRight
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    // The faint fill alone is lost on the page's black.
    FocusMark {
        outset: 0
        radius: 6
    }
}
