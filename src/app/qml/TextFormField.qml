import QtQuick
import QtQuick.Controls.Basic
import Velmora

// A one-line text field outlined in the accent colour (stronger while focused), labelled with an
// interface-text key. Enter moves on to the next field.
TextField {
    id: field

    property string labelKey
    // "name", "email", "number" or "text": which characters the field expects.
    property string keyboard: "text"

    implicitHeight: 52
    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: 15
    leftPadding: 14
    rightPadding: 14
    topPadding: 18
    selectByMouse: true
    placeholderTextColor: Theme.grey
    inputMethodHints: keyboard === "email" ? Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    : keyboard === "number" ? Qt.ImhDialableCharactersOnly : Qt.ImhNone
    validator: keyboard === "number" ? dialable : null
    onAccepted: nextItemInFocusChain().forceActiveFocus()

    RegularExpressionValidator { id: dialable; regularExpression: /[0-9+ ()-]*/ }

    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.accent : Qt.rgba(0xFA / 255, 0xA1 / 255, 0x34 / 255, 0.5)
        MyText {
            objectName: "fieldLabel"
            // At the reading edge, mirrored with the layout.
            anchors { left: parent.left; leftMargin: 14; top: parent.top; topMargin: 4 }
            text: field.labelKey
            multilanguage: true
            color: field.activeFocus ? Theme.accent : Theme.grey
            fontsize: 11
            maxline: 1
        }
    }
}
