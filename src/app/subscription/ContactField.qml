import QtQuick
import QtQuick.Controls.Basic
import Velmora

// A field of the contact form: its label as the hint, its validation text under it. `hint` is
// an interface-text key.
Column {
    id: root

    property string text
    property string hint
    readonly property string shownHint: Translations.texts[hint] ?? hint
    property string error
    property bool readOnly: false
    property bool multiline: false
    property string keyboard: "text"
    signal edited(string value)

    spacing: 4

    Item {
        width: parent.width
        height: root.multiline ? 6 * 20 + 24 : 48

        TextArea {
            id: area
            objectName: root.objectName + "Area"
            visible: root.multiline
            anchors.fill: parent
            text: root.text
            readOnly: root.readOnly
            wrapMode: TextEdit.Wrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            placeholderText: root.shownHint
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.6)
            selectByMouse: true
            activeFocusOnTab: root.multiline
            KeyNavigation.priority: KeyNavigation.BeforeItem
            Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus()
            onTextChanged: if (root.multiline && text !== root.text) root.edited(text)
            background: Rectangle {
                radius: 10
                color: "#FF1F1F1F"
                border.width: 1
                border.color: area.activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.15)
            }
        }
        TextField {
            id: input
            objectName: root.objectName + "Input"
            visible: !root.multiline
            anchors.fill: parent
            readOnly: root.readOnly
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            placeholderText: root.shownHint
            placeholderTextColor: Qt.rgba(1, 1, 1, 0.6)
            selectByMouse: true
            activeFocusOnTab: !root.multiline
            text: root.text
            inputMethodHints: root.keyboard === "email" ? Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase : Qt.ImhNone
            onTextEdited: root.edited(text)
            background: Rectangle {
                radius: 10
                color: "#FF1F1F1F"
                border.width: 1
                border.color: input.activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.15)
            }
        }
    }
    MyText {
        objectName: root.objectName + "Error"
        visible: root.error !== ""
        x: 14
        width: parent.width - 14
        text: root.error
        color: "#FFFF6B6B"
        fontsize: 12
    }
}
