import QtQuick
import QtQuick.Controls.Basic
import Velmora

// One row of the settings page: an icon (a web address, or a packaged picture named without
// ".png"), the label on one line and, at the right end, the arrow or a switch. The whole row is
// one tap area; Enter and Space tap it from the keyboard.
FocusScope {
    id: row

    property string icon
    property string label
    property bool translate: true
    property bool showArrow: true
    property string arrow: "ic_right"
    property color arrowColor: "white"
    // A switch at the right end in place of the arrow.
    property bool hasSwitch: false
    property bool checked: false
    property bool divider: true

    signal tapped()

    implicitWidth: 320
    implicitHeight: 52 + (divider ? 1 : 0)
    activeFocusOnTab: true
    Keys.onReturnPressed: row.tapped()
    Keys.onEnterPressed: row.tapped()
    Keys.onSpacePressed: row.tapped()

    Rectangle {
        anchors { fill: parent; bottomMargin: row.divider ? 1 : 0 }
        color: area.containsMouse || row.activeFocus ? "#FF1A1A1A" : "transparent"
        radius: 6
    }

    Item {
        id: iconBox
        anchors { left: parent.left; leftMargin: 4; verticalCenter: content.verticalCenter }
        width: row.icon === "" ? 0 : 22
        height: 22
        MyNetworkImage {
            anchors.fill: parent
            visible: row.icon.indexOf("http") >= 0
            url: visible ? row.icon : ""
            fit: "contain"
        }
        MyImage {
            anchors.fill: parent
            visible: row.icon !== "" && row.icon.indexOf("http") < 0
            name: visible ? row.icon + ".png" : ""
            fit: "contain"
        }
    }

    Item {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 52
    }

    MyText {
        objectName: "settingsRowLabel"
        anchors {
            left: iconBox.right; leftMargin: row.icon === "" ? 4 : 16
            right: trailing.left; rightMargin: 12
            verticalCenter: content.verticalCenter
        }
        text: row.label
        multilanguage: row.translate
        fontsize: 15
        maxline: 1
        overflow: Text.ElideRight
    }

    Item {
        id: trailing
        anchors { right: parent.right; rightMargin: 4; verticalCenter: content.verticalCenter }
        width: row.hasSwitch ? toggle.implicitWidth : row.showArrow ? 16 : 0
        height: 22
        MyImage {
            anchors.fill: parent
            visible: row.showArrow && !row.hasSwitch
            name: visible ? row.arrow + ".png" : ""
            color: row.arrowColor
            mirrored: LayoutMirroring.enabled
            fit: "contain"
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
    }

    Switch {
        id: toggle
        objectName: "settingsRowSwitch"
        visible: row.hasSwitch
        anchors.centerIn: trailing
        checked: row.checked
        focusPolicy: Qt.NoFocus
        // The row decides: the switch shows what the page holds, a flick taps the row.
        onToggled: { checked = Qt.binding(() => row.checked); row.tapped() }
        indicator: Rectangle {
            implicitWidth: 44
            implicitHeight: 24
            x: toggle.leftPadding
            y: (toggle.height - height) / 2
            radius: 12
            color: toggle.checked ? Theme.accent : "#FF3A3A3A"
            Rectangle {
                objectName: "settingsRowSwitchKnob"
                // On is the knob at the right in every language: mirrored, an accent track with
                // its knob at the left read as a switch that is off.
                x: toggle.checked ? parent.width - width - 3 : 3
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: "white"
                // No animated slide: the knob is the switch's indicator, which can outlive the row's
                // page, and an animation left running on it wrote into it after it was deleted.
            }
        }
    }

    Rectangle {
        visible: row.divider
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: "#FF2A2A2A"
    }
}
