import QtQuick
import Velmora

// A full-width button of a browser-layout panel: on the accent gradient, or white with a
// picture before its text.
Rectangle {
    id: button

    // An interface-text key.
    property string text
    property bool white: false
    property string icon
    signal clicked()

    height: 50
    radius: 8
    activeFocusOnTab: true
    color: white ? (area.containsMouse ? "#FFEDEDED" : "white") : Theme.accent
    gradient: white ? null : accentGradient
    opacity: area.pressed ? 0.85 : 1
    border.width: activeFocus ? 2 : 0
    border.color: white ? Theme.accent : "white"
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()

    Gradient {
        id: accentGradient
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.accent }
        GradientStop { position: 1; color: Theme.accentDark }
    }
    Row {
        anchors.centerIn: parent
        spacing: 12
        MyImage {
            visible: button.icon !== ""
            width: 22
            height: 22
            name: button.icon
            fit: "contain"
            anchors.verticalCenter: parent.verticalCenter
        }
        MyText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            multilanguage: true
            color: button.white ? "black" : "white"
            fontsize: 16
            fontweight: Font.Bold
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
