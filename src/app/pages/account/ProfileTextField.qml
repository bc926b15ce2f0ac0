import QtQuick
import QtQuick.Controls.Basic
import Velmora

// A one-line outlined field of the profile editor with its label (an interface-text key) above.
FocusScope {
    id: root

    property string label
    property string text
    property bool digitsOnly: false
    signal edited(string value)
    signal submitted()

    implicitHeight: labelText.implicitHeight + 6 + 50

    MyText {
        id: labelText
        objectName: root.objectName + "Label"
        // Across the field, so that the label starts at the reading edge.
        anchors { left: parent.left; right: parent.right }
        text: root.label
        multilanguage: true
        color: Theme.grey
        fontsize: 13
    }
    TextField {
        id: input
        objectName: root.objectName + "Input"
        anchors { left: parent.left; right: parent.right; top: labelText.bottom; topMargin: 6 }
        height: 50
        focus: true
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 16
        leftPadding: 14
        rightPadding: 14
        text: root.text
        inputMethodHints: root.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNone
        validator: root.digitsOnly ? digits : null
        background: Rectangle {
            radius: 8
            color: "#FF1A1A1A"
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? Theme.accent : "#FF424242"
        }
        onTextEdited: root.edited(text)
        onAccepted: root.submitted()
        RegularExpressionValidator { id: digits; regularExpression: /[0-9+ -]*/ }
    }
}
