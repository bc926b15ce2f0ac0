import QtQuick
import QtQuick.Controls.Basic
import Velmora

// A labelled button of the payment pages: a filled or outlined box with an interface-text key
// (or a plain text) that Enter, Space or a click presses. While `busy` it shows a small spinner
// in place of its label and cannot be pressed.
Rectangle {
    id: root

    property string label
    property bool translate: true
    property color fill: Theme.accent
    property color textColor: "black"
    property color outline: "transparent"
    property real fontSize: 15
    property bool busy: false
    property bool enabledButton: true

    signal clicked()

    implicitWidth: Math.max(120, text.implicitWidth + 32)
    implicitHeight: 45
    radius: 5
    color: fill
    border.width: activeFocus ? 2 : (outline.a > 0 ? 1 : 0)
    border.color: activeFocus ? "white" : outline
    opacity: enabledButton ? 1 : 0.6
    activeFocusOnTab: true

    function press() { if (root.enabledButton && !root.busy) root.clicked() }

    Keys.onReturnPressed: press()
    Keys.onEnterPressed: press()
    Keys.onSpacePressed: press()

    MyText {
        id: text
        objectName: root.objectName + "Label"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 12)
        visible: !root.busy
        text: root.label
        multilanguage: root.translate
        color: root.textColor
        fontweight: Font.DemiBold
        fontsize: root.fontSize
        maxline: 1
        overflow: Text.ElideRight
        textalign: Text.AlignHCenter
    }
    BusyIndicator {
        objectName: root.objectName + "Spinner"
        anchors.centerIn: parent
        width: 20
        height: 20
        running: root.busy
        visible: root.busy
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.enabledButton && !root.busy ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            root.forceActiveFocus()
            root.press()
        }
    }
}
