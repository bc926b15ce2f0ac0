import QtQuick
import Velmora

// A code typed into a row of boxes, over one hidden line of input, so typing, deleting and
// pasting behave as in any text field. `code` is what the state holds; every edit is offered
// to it through `edited`.
Item {
    id: field

    property int length: 4
    property string code
    property real boxSize: 45
    property real spacing: 12
    signal edited(string text)
    signal accepted()

    function focusInput() { input.forceActiveFocus() }

    implicitWidth: boxes.width
    implicitHeight: boxSize
    width: implicitWidth
    height: implicitHeight

    onCodeChanged: if (input.text !== code) input.text = code

    TextInput {
        id: input
        objectName: "codeInput"
        anchors.fill: parent
        opacity: 0
        focus: true
        cursorVisible: false
        inputMethodHints: Qt.ImhDigitsOnly
        maximumLength: field.length
        text: field.code
        onTextEdited: {
            field.edited(text)
            if (text !== field.code) text = field.code
        }
        onAccepted: field.accepted()
    }
    Row {
        id: boxes
        spacing: field.spacing
        LayoutMirroring.enabled: false
        Repeater {
            model: field.length
            delegate: Rectangle {
                id: box
                required property int index
                objectName: "codeBox" + index
                width: field.boxSize
                height: field.boxSize
                radius: 5
                color: "#FF424242"
                border.width: input.activeFocus && index === Math.min(field.code.length, field.length - 1) ? 2 : 1
                border.color: Theme.accent
                Text {
                    anchors.centerIn: parent
                    text: field.code.charAt(box.index)
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.ExtraBold
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onClicked: input.forceActiveFocus()
    }
}
