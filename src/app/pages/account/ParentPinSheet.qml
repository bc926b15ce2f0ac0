import QtQuick
import Velmora

// Asks for the parental PIN before the kids profile is left. Only the switch that opened it
// (its `profileSwitch`) holds the digits; a tap beside the sheet does not close it, Escape and
// the close button do, also while a check waits (the switch then lets the check go).
FocusScope {
    id: sheet
    objectName: "parentPinSheet"

    required property ProfileSwitch profileSwitch

    // The switch may go before its sheet when the whole stack is replaced.
    readonly property bool busy: profileSwitch ? profileSwitch.busy : false
    readonly property bool complete: profileSwitch ? profileSwitch.pinComplete : false

    implicitHeight: column.implicitHeight + 48
    focus: true

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 20
        color: Theme.sheetBackground
    }

    // The back request (Escape) closes the sheet at any time: a check that waits on a backend
    // that hangs never keeps the viewer here.
    function allowBack() { return true }

    IconButton {
        objectName: "pinSheetClose"
        anchors { top: parent.top; right: parent.right; topMargin: 12; rightMargin: 12 }
        z: 1
        icon: "ic_close.png"
        iconSize: 15
        onClicked: Navigator.requestBack()
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 8

        MyText {
            objectName: "pinTitle"
            width: parent.width
            text: "parental_lock"
            multilanguage: true
            fontsize: 18
            fontweight: Font.Bold
            textalign: Text.AlignHCenter
        }
        MyText {
            width: parent.width
            text: "enter_pin"
            multilanguage: true
            color: Theme.greyText
            fontsize: 14
            textalign: Text.AlignHCenter
        }
        Item { width: 1; height: 12 }
        PinField {
            id: pinField
            anchors.horizontalCenter: parent.horizontalCenter
            focus: true
            text: sheet.profileSwitch ? sheet.profileSwitch.pin : ""
            readOnly: sheet.busy
            onEdited: (value) => { if (sheet.profileSwitch) sheet.profileSwitch.pin = value }
            onAccepted: if (sheet.complete) sheet.profileSwitch.submitPin()
        }
        Item { width: 1; height: 16 }
        Item {
            objectName: "pinSubmitArea"
            width: parent.width
            height: 50
            PageLoaderWithStroke {
                objectName: "pinSpinner"
                anchors.centerIn: parent
                visible: sheet.complete && sheet.busy
            }
            Rectangle {
                id: submit
                objectName: "pinSubmit"
                anchors.centerIn: parent
                visible: sheet.complete && !sheet.busy
                width: Math.max(75, label.implicitWidth + 48)
                height: 50
                radius: 8
                color: area.containsMouse ? Theme.accentDark : Theme.accent
                MyText {
                    id: label
                    anchors.centerIn: parent
                    text: "submit"
                    multilanguage: true
                    color: "black"
                    fontsize: 16
                    fontweight: Font.Bold
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (sheet.profileSwitch) sheet.profileSwitch.submitPin()
                }
            }
        }
    }
}
