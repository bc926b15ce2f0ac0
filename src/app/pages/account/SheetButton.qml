import QtQuick
import Velmora

// A button of the settings sheets: filled (orange, black text) or outlined (grey border, white
// text); the label is an interface-text key.
Rectangle {
    id: button

    property string label
    property bool filled: false
    property bool enabled: true

    signal tapped()

    implicitWidth: Math.max(96, text.implicitWidth + 36)
    implicitHeight: 44
    radius: 8
    color: filled ? Theme.accent : "transparent"
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? "white" : filled ? Theme.accent : Theme.grey
    opacity: enabled ? (area.pressed ? 0.8 : 1) : 0.5
    activeFocusOnTab: true

    function tap() { if (button.enabled) button.tapped() }
    Keys.onReturnPressed: tap()
    Keys.onEnterPressed: tap()
    Keys.onSpacePressed: tap()

    MyText {
        id: text
        anchors.centerIn: parent
        text: button.label
        multilanguage: true
        color: button.filled ? "black" : "white"
        fontsize: 15
        fontweight: Font.DemiBold
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tap()
    }
}
