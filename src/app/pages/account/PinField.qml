import QtQuick
import Velmora

// Four cells for a numeric PIN. The digits are masked as they are typed; what is kept (digits
// only, at most four) is the owner's: the field shows `text` and reports each edit with
// `edited`, and Enter with `accepted`. Click a cell (or tab to the field) to type.
FocusScope {
    id: field
    objectName: "pinField"

    property string text: ""
    property bool readOnly: false
    property int length: 4
    signal edited(string text)
    signal accepted()

    implicitWidth: cells.implicitWidth
    implicitHeight: cells.implicitHeight
    activeFocusOnTab: true

    onTextChanged: if (input.text !== text) input.text = text

    TextInput {
        id: input
        objectName: "pinInput"
        // Takes the keys; the cells draw what it holds.
        width: 1
        height: 1
        opacity: 0
        focus: true
        readOnly: field.readOnly
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        onTextEdited: {
            field.edited(text)
            if (text !== field.text) text = field.text
        }
        onAccepted: field.accepted()
    }

    Row {
        id: cells
        spacing: 12
        Repeater {
            model: field.length
            delegate: Rectangle {
                id: cell
                required property int index
                readonly property bool filled: index < field.text.length
                readonly property bool current: field.activeFocus && !field.readOnly
                                                && index === Math.min(field.text.length, field.length - 1)
                objectName: "pinCell_" + index
                width: 45
                height: 45
                radius: 6
                color: "#FF2E2E2E"
                border.width: current ? 2 : 1
                border.color: current ? Theme.accent : Qt.rgba(0.98, 0.63, 0.2, 0.6)
                Rectangle {
                    objectName: "pinDot"
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    radius: 6
                    color: "white"
                    visible: cell.filled
                }
            }
        }
    }

    MouseArea {
        anchors.fill: cells
        cursorShape: field.readOnly ? Qt.ArrowCursor : Qt.IBeamCursor
        onClicked: input.forceActiveFocus()
    }
}
